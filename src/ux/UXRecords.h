// The agent's five record kinds. Every field is a text that may be unset; description() renders
// the record as one TAB-separated line in the collector's fixed column order, each value cleaned
// with "-" as default, with the constant columns of the format.
#pragma once

#include <string>

#include "ux/Utilities/UXStringUtil.h"

// Fields every kind but the custom event shares.
struct UXDeviceFields {
    UXText operaTime, appChannel, productId, imeiMac, userId, apmid, createTime, sessionId, osType, osVersion,
        appVersion, imei, mac, phoneNum, imsi, brand, deviceName, screenResolution, screenSize, netType, _operator,
        country, province, city, county, coordinate, longitude, latitude, processCpu, totalCpu, processMemory,
        totalMemory, freeMemory, pageMark, pageName, eVeltocnAppKey, eVeltocnUserName, eVeltocnUserId, eVeltocnOpenId,
        status;
};

// A page visit (47 columns).
struct UserBehavior : UXDeviceFields {
    UXText totalTime, prePageMark, prePageName, enterTime, leaveTime, battery;
    std::string description() const;
};

// A user event (42 columns); nothing in this client builds one.
struct UserEvent : UXDeviceFields {
    UXText ip, tagXY;
    std::string description() const;
};

// A custom event (14 columns and a closing TAB).
struct CustomEvent {
    UXText productId, osType, version, channel, apmid, sid, eventId, startTime, endTime, eventTime, paraList, mac,
        imei, createTime;
    std::string description() const;
};

// An application exception (46 columns).
struct AppException : UXDeviceFields {
    UXText stackTrace, exceptionMsg, errorTimes, exceptionLine, author;
    std::string description() const;
};

// An HTTP exchange (38 columns); beginTime is never rendered.
struct UXHttpModel : UXDeviceFields {
    UXText url, httpBodyLength, httpMethod, timeoutInterval, statusCode, responseHeader, responseBodyLength, error,
        totalTime, ip;
    double beginTime = 0;
    std::string description() const;
};
