// The agent's process-wide session state: the installation identity, the collector session (id,
// 3DES key, upload strategy), the facade's page fields and touch trail, the user id and the
// custom-event begin times. Every field is guarded; read and write from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ux/Utilities/UXStringUtil.h"

class UedApplicationData {
public:
    // The agent's; a new one holds nothing.
    static UedApplicationData& getInstance();
    UedApplicationData() = default;
    // Takes every field of the other (each side under its own lock, one after the other).
    UedApplicationData& operator=(const UedApplicationData& other);
    UedApplicationData(const UedApplicationData&) = delete;

#define UX_SESSION_FIELD(name, setter)                    \
    UXText name() const {                                 \
        std::lock_guard lock(mutex_);                     \
        return fields_.name;                              \
    }                                                     \
    void setter(UXText value) {                           \
        std::lock_guard lock(mutex_);                     \
        fields_.name = std::move(value);                  \
    }
    UX_SESSION_FIELD(imei, setImei)
    UX_SESSION_FIELD(mac, setMac)
    UX_SESSION_FIELD(apmid, setApmid)
    UX_SESSION_FIELD(createTime, setCreateTime)
    UX_SESSION_FIELD(sessionId, setSessionId)
    UX_SESSION_FIELD(key, setKey)
    UX_SESSION_FIELD(dataUploadStrategy, setDataUploadStrategy)
    UX_SESSION_FIELD(pageMark, setPageMark)
    UX_SESSION_FIELD(pageName, setPageName)
    UX_SESSION_FIELD(prePageMark, setPrePageMark)
    UX_SESSION_FIELD(prePageName, setPrePageName)
    UX_SESSION_FIELD(enterTime, setEnterTime)
    UX_SESSION_FIELD(leaveTime, setLeaveTime)
    UX_SESSION_FIELD(iscutmachine, setIscutmachine)
    UX_SESSION_FIELD(tagXY, setTagXY)
    UX_SESSION_FIELD(userId, setUserId)
#undef UX_SESSION_FIELD

    // A session exists while the session id is not blank.
    bool hasSession() const { return !UXStringUtil::isBlank(sessionId()); }

    // Custom-event begin times by event id.
    UXText beginTime(const std::string& eventId) const;
    void setBeginTime(const std::string& eventId, std::string time);

private:
    struct Fields {
        UXText imei, mac, apmid, createTime, sessionId, key, dataUploadStrategy, pageMark, pageName, prePageMark,
            prePageName, enterTime, leaveTime, iscutmachine, tagXY, userId;
        std::map<std::string, std::string> beginTimes;
    };
    mutable std::mutex mutex_;
    Fields fields_;
};
