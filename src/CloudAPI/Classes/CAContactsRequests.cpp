// Facade operations and task registrations for contacts backup, restore and search.
#include "CAFacadeContacts.h"

#include <cstdio>
#include <optional>

#include "CAContactsTasks.h"
#include "CAParamList.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskBackupContactInfo, "CATaskBackupContactInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSearchContactInfo, "CATaskSearchContactInfo", "CATaskBackupContactInfo");
CV_REGISTER_CLASS(CATaskRecoverContactInfo, "CATaskRecoverContactInfo", "CATaskBackupContactInfo");
CV_REGISTER_CLASS(CATaskGetContactsSummary, "CATaskGetContactsSummary", "CloudAPITask");
CV_REGISTER_CLASS(CATaskContactsCommit, "CATaskContactsCommit", "CloudAPITask");
CV_REGISTER_CLASS(CAResContactInfo, "CAResContactInfo", "NSObject");
CV_REGISTER_CLASS(CARespContactsSummary, "CARespContactsSummary", "NSObject");

namespace {

constexpr std::int32_t kGetContactsSummary = 46;
constexpr std::int32_t kContactsCommit = 47;
constexpr std::int32_t kBackupContactInfo = 56;
constexpr std::int32_t kSearchContactInfo = 57;
constexpr std::int32_t kRecoverContactInfo = 58;

// The fields every contacts-interface request starts with, up to "s".
CAParamList& addHead(CAParamList& params, const CAReqContactInfo& request) {
    return params.add("type", request.type)
        .add("source", request.source)
        .add("app", request.appMark)
        .add("s", request.account);
}

platform::Dictionary searchParams(const CAReqContactInfo& request) {
    CAParamList params;
    addHead(params, request).add("enc", request.enc);
    return params.take();
}

}  // namespace

std::span<const CATaskRegistration> contactsTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kGetContactsSummary, "CATaskGetContactsSummary"},
        {kContactsCommit, "CATaskContactsCommit"},
        {kBackupContactInfo, "CATaskBackupContactInfo"},
        {kSearchContactInfo, "CATaskSearchContactInfo"},
        {kRecoverContactInfo, "CATaskRecoverContactInfo"},
    };
    return kTasks;
}

CATaskPtr CAFacadeContacts::backupContactInfo(const CAReqContactInfo& request,
                                              std::shared_ptr<CADelegateContactBackupInfo> delegate) {
    std::fprintf(stderr, "CloudAPI backupContactInfo\n");
    std::optional<platform::Value> vcards;
    if (request.vcards) vcards = platform::Value(request.vcards);
    CAParamList params;
    addHead(params, request)
        .add("count", request.vcardCount)
        .add("enc", request.enc)
        .add("vcardslength", request.vcardsLength)
        .add("vcards", vcards);
    return caQueueTask(kBackupContactInfo, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeContacts::searchContactInfo(const CAReqContactInfo& request,
                                              std::shared_ptr<CADelegateContactSearchInfo> delegate) {
    std::fprintf(stderr, "CloudAPI searchContactInfo\n");
    return caQueueTask(kSearchContactInfo, searchParams(request), std::move(delegate));
}

CATaskPtr CAFacadeContacts::recoveryContactInfo(const CAReqContactInfo& request,
                                                std::shared_ptr<CADelegateContactRecoverInfo> delegate) {
    std::fprintf(stderr, "CloudAPI recoveryContactInfo\n");
    return caQueueTask(kRecoverContactInfo, searchParams(request), std::move(delegate));
}

CATaskPtr CAFacadeContacts::getContactsSummary(std::shared_ptr<CADelegateGetContactsSummary> delegate) {
    return caQueueTask(kGetContactsSummary, {}, std::move(delegate));
}

CATaskPtr CAFacadeContacts::contactsCommit(const std::string& commitMode, std::int64_t fileId,
                                           std::shared_ptr<CADelegateContactsCommit> delegate) {
    CAParamList params;
    params.add("commitMode", commitMode).add("fileId", fileId);
    return caQueueTask(kContactsCommit, params.take(), std::move(delegate));
}
