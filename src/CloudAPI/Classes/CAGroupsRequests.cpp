// Facade operations, block requests and task registrations for group spaces: finding groups, their
// information and settings, and creating, joining, leaving and dissolving them.
#include "CAFacadeGroups.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskListGroupSpace, "CATaskListGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskNewListGroupSpace, "CATaskNewListGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSearchGroupSpace, "CATaskSearchGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskHotGroupSpaceBlock, "CATaskHotGroupSpaceBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskgetGroupSpaceInfo, "CATaskgetGroupSpaceInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateGroupSpaceInfo, "CATaskUpdateGroupSpaceInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetNewGroupSpaceInfo, "CATaskGetNewGroupSpaceInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSetGroupSpaceInfo, "CATaskSetGroupSpaceInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCreateGroupSpace, "CATaskCreateGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskNewCreateGroupSpace, "CATaskNewCreateGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskJoinGroupSpace, "CATaskJoinGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskNewJoinGroupSpace, "CATaskNewJoinGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetGroupSpaceJoinUrl, "CATaskGetGroupSpaceJoinUrl", "CloudAPITask");
CV_REGISTER_CLASS(CATaskExitGroupSpace, "CATaskExitGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCancelGroupSpace, "CATaskCancelGroupSpace", "CloudAPITask");
CV_REGISTER_CLASS(CATaskNewCancelGroupSpace, "CATaskNewCancelGroupSpace", "CATaskCancelGroupSpace");

namespace {

constexpr std::int32_t kCreateGroupSpace = 10002;
constexpr std::int32_t kListGroupSpace = 10003;
constexpr std::int32_t kGetGroupSpaceInfo = 10004;
constexpr std::int32_t kUpdateGroupSpaceInfo = 10005;
constexpr std::int32_t kCancelGroupSpace = 10006;
constexpr std::int32_t kExitGroupSpace = 10007;
constexpr std::int32_t kGetGroupSpaceJoinUrl = 10008;
constexpr std::int32_t kJoinGroupSpace = 10009;
constexpr std::int32_t kNewCreateGroupSpace = 10033;
constexpr std::int32_t kNewListGroupSpace = 10034;
constexpr std::int32_t kSearchGroupSpace = 10035;
constexpr std::int32_t kGetNewGroupSpaceInfo = 10036;
constexpr std::int32_t kSetGroupSpaceInfo = 10037;
constexpr std::int32_t kNewJoinGroupSpace = 10043;
constexpr std::int32_t kNewCancelGroupSpace = 10047;
constexpr std::int32_t kHotGroupSpace = 10058;

bool blank(const std::optional<std::string>& text) { return APIUtil::isEmptyStr(text); }

}  // namespace

std::span<const CATaskRegistration> groupTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kCreateGroupSpace, "CATaskCreateGroupSpace"},
        {kListGroupSpace, "CATaskListGroupSpace"},
        {kGetGroupSpaceInfo, "CATaskgetGroupSpaceInfo"},
        {kUpdateGroupSpaceInfo, "CATaskUpdateGroupSpaceInfo"},
        {kCancelGroupSpace, "CATaskCancelGroupSpace"},
        {kExitGroupSpace, "CATaskExitGroupSpace"},
        {kGetGroupSpaceJoinUrl, "CATaskGetGroupSpaceJoinUrl"},
        {kJoinGroupSpace, "CATaskJoinGroupSpace"},
        {kNewCreateGroupSpace, "CATaskNewCreateGroupSpace"},
        {kNewListGroupSpace, "CATaskNewListGroupSpace"},
        {kSearchGroupSpace, "CATaskSearchGroupSpace"},
        {kGetNewGroupSpaceInfo, "CATaskGetNewGroupSpaceInfo"},
        {kSetGroupSpaceInfo, "CATaskSetGroupSpaceInfo"},
        {kNewJoinGroupSpace, "CATaskNewJoinGroupSpace"},
        {kNewCancelGroupSpace, "CATaskNewCancelGroupSpace"},
        {kHotGroupSpace, "CATaskHotGroupSpaceBlock"},
    };
    return kTasks;
}

// --- Finding groups

CATaskPtr CAFacadeGroups::listGroupSpace(const CAReqListGroupSpace& request,
                                         std::shared_ptr<CADelegateListGroupSpace> delegate, bool isMsg) {
    platform::Dictionary params{{"groupSpaceType", request.groupSpaceType},
                                {"pageNum", request.pageNum},
                                {"pageSize", request.pageSize},
                                {"Key_GroupSpace_isMsg", isMsg ? 1 : 0}};
    return caQueueTask(kListGroupSpace, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroups::getNewListGroupSpace(const CAReqNewListGroupSpace& request,
                                               std::shared_ptr<CADelegateNewListGroupSpace> delegate, bool isMsg) {
    platform::Dictionary params{
        {"groupSpaceType", request.groupSpaceType}, {"pageNum", request.pageNum}, {"pageSize", request.pageSize}};
    platform::Dictionary context{
        {"pageNum", request.pageNum}, {"pageSize", request.pageSize}, {"Key_GroupSpace_isMsg", isMsg}};
    return caQueueTask(kNewListGroupSpace, std::move(params), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeGroups::searchGroupSpace(const CAReqSearchGroupSpace& request,
                                           std::shared_ptr<CADelegateSearchGroupSpace> delegate) {
    CAParamList params;
    params.add("searchKey", request.searchKey).add("pageNum", request.pageNum).add("pageSize", request.pageSize);
    platform::Dictionary context{{"pageNum", request.pageNum}, {"pageSize", request.pageSize}};
    return caQueueTask(kSearchGroupSpace, params.take(), std::move(delegate), std::move(context));
}

CABlockBase::TaskPtr CAHotGroupSpaceBlock::hotGroupSpaceApi(const HotGroupSpaceRequest& request, Block block) {
    platform::Dictionary params;
    if (request.pageNum > 0) params.set("pageNum", request.pageNum);
    if (request.pageSize > 0) params.set("pageSize", request.pageSize);
    return getTask(kHotGroupSpace, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListGroupSpaceBlock::parkedTask() const {
    std::lock_guard lock(mutex_);
    return task_;
}

void CAListGroupSpaceBlock::parkTask(TaskPtr task) {
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
}

CABlockBase::TaskPtr CAListGroupSpaceBlock::listGroupSpace(const CAReqNewListGroupSpace& request, Block block) {
    this->block = std::move(block);
    return CloudAPI::instance().getNewListGroupSpace(request, shared_from_this(), false);
}

void CAListGroupSpaceBlock::newListGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespNewListGroupSpace> folder,
                                                      const CloudAPIError& error) {
    if (block) {
        std::optional<CAList<CARespGetNewGroupSpaceInfo>> groups;
        if (folder && folder->groupSpaces) groups = folder->groupSpacesAs<CARespGetNewGroupSpaceInfo>();
        block(groups, error);
    }
    parkTask(nullptr);
}

// --- Group information and settings

CATaskPtr CAFacadeGroups::getGroupSpaceInfoRequest(const CAReqgetGroupSpaceInfo& request,
                                                   std::shared_ptr<CADelegategetGroupSpaceInfo> delegate) {
    return caQueueTask(kGetGroupSpaceInfo, {{"groupSpaceId", request.groupSpaceId}}, std::move(delegate));
}

CATaskPtr CAFacadeGroups::updateGroupSpaceInfoRequest(const CARequpdateGroupSpaceInfo& request,
                                                      std::shared_ptr<CADelegateUpdateGroupSpaceInfo> delegate) {
    platform::Dictionary params{{"groupSpaceId", request.groupSpaceId}};
    if (!blank(request.memberAddList)) params.set("memberAddList", *request.memberAddList);
    if (!blank(request.modifyList)) params.set("modifyList", *request.modifyList);
    if (!blank(request.memberDelList)) params.set("memberDelList", *request.memberDelList);
    params.set("reminder", request.reminder.value_or(""));
    if (request.quote >= 0) params.set("quota", request.quote);
    return caQueueTask(kUpdateGroupSpaceInfo, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroups::getNewGroupSpaceInfoRequest(const CAReqGetNewGroupSpaceInfo& request,
                                                      std::shared_ptr<CADelegateGetNewGroupSpaceInfo> delegate) {
    platform::Dictionary params;
    if (request.groupNumber && !request.groupNumber->empty())
        params.set("groupNumber", *request.groupNumber);
    else
        params.set("groupSpaceId", request.groupSpaceId);
    if (request.needRole) params.set("roleFlag", 1);
    platform::Dictionary context{{"Key_GroupSpace_SpaceId", request.groupSpaceId}};
    return caQueueTask(kGetNewGroupSpaceInfo, std::move(params), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeGroups::setGroupSpaceInfoRequest(const CAReqSetGroupSpaceInfo& request,
                                                   std::shared_ptr<CADelegateSetGroupSpaceInfo> delegate, bool popMsg) {
    platform::Dictionary params{{"groupSpaceId", request.groupSpaceId}};
    if (!blank(request.groupName)) params.set("groupName", *request.groupName);
    if (request.memo) params.set("memo", *request.memo);
    if (request.groupIconId != 0) params.set("groupIconId", request.groupIconId);
    if (request.rejectGroupNotice != 0) params.set("rejectGroupNotice", request.rejectGroupNotice);
    if (request.isPublic != 0) params.set("publicLevel", request.isPublic);
    if (request.joinWay != 0) params.set("enterLevel", request.joinWay);
    return caQueueTask(kSetGroupSpaceInfo, std::move(params), std::move(delegate), platform::Dictionary{{"MSG", popMsg}});
}

// --- Create, join, exit, dissolve

CATaskPtr CAFacadeGroups::createGroupSpace(const CAReqCreateGroupSpace& request,
                                           std::shared_ptr<CADelegateCreateGroupSpace> delegate) {
    CAParamList params;
    if (request.folderId != 0)
        params.add("folderId", request.folderId);
    else if (!blank(request.folderName))
        params.add("folderName", *request.folderName);
    else
        return caQueueTask(kCreateGroupSpace, {}, std::move(delegate));
    params.add("memberList", request.memberList)
        .add("rights", request.rights)
        .add("quota", request.quote)
        .add("reminder", request.reminder);
    return caQueueTask(kCreateGroupSpace, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeGroups::groupSpaceCreateNew(const CAReqNewCreateGroupSpace& request,
                                              std::shared_ptr<CADelegateNewCreateGroupSpace> delegate) {
    platform::Dictionary params;
    if (request.folderId != 0)
        params.set("folderId", request.folderId);
    else if (!blank(request.groupName))
        params.set("groupName", *request.groupName);
    if (!params.empty()) {
        params.set("rejectGroupNotice", request.rejectGroupNotice);
        params.set("publicLevel", request.isPublic);
        params.set("enterLevel", request.joinWay);
        params.set("groupIconId", request.groupIconId);
        if (request.memo) params.set("memo", *request.memo);
    }
    return caQueueTask(kNewCreateGroupSpace, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroups::joinGroupSpaceRequest(const CAReqJoinGroupSpace& request,
                                                std::shared_ptr<CADelegateJoinGroupSpace> delegate) {
    CAParamList params;
    params.add("token", request.token);
    return caQueueTask(kJoinGroupSpace, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeGroups::newJoinGroupSpace(const CAReqNewJoinGroupSpace& request,
                                            std::shared_ptr<CADelegateNewJoinGroupSpace> delegate) {
    platform::Dictionary params{{"groupSpaceId", request.groupSpaceId}};
    if (request.joinMsg && !request.joinMsg->empty()) params.set("joinMsg", *request.joinMsg);
    return caQueueTask(kNewJoinGroupSpace, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroups::getGroupSpaceJoinUrlRequest(const CAReqGetGroupSpaceJoinUrl& request,
                                                      std::shared_ptr<CADelegateGetGroupSpaceJoinUrl> delegate) {
    CAParamList params;
    params.add("groupSpaceId", request.groupSpaceId).add("rights", request.rights);
    return caQueueTask(kGetGroupSpaceJoinUrl, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeGroups::exitGroupSpaceRequest(const CAReqExitGroupSpace& request,
                                                std::shared_ptr<CADelegateExitGroupSpace> delegate) {
    return caQueueTask(kExitGroupSpace, {{"groupSpaceId", request.groupSpaceId}}, std::move(delegate));
}

CATaskPtr CAFacadeGroups::newExitGroupSpaceRequest(const CAReqExitGroupSpace& request,
                                                   std::shared_ptr<CADelegateExitGroupSpace> delegate) {
    return exitGroupSpaceRequest(request, std::move(delegate));
}

CATaskPtr CAFacadeGroups::cancelGroupSpaceRequest(const CAReqCancelGroupSpace& request, std::int64_t fileId,
                                                  std::shared_ptr<CADelegateCancelGroupSpace> delegate) {
    platform::Dictionary context{{"fileId", fileId}, {"groupSpaceId", request.groupSpaceId}};
    return caQueueTask(kNewCancelGroupSpace, {{"groupSpaceId", request.groupSpaceId}}, std::move(delegate),
                       std::move(context));
}

CATaskPtr CAFacadeGroups::newCancelGroupSpaceRequest(const CAReqCancelGroupSpace& request, std::int64_t fileId,
                                                     std::shared_ptr<CADelegateCancelGroupSpace> delegate) {
    return cancelGroupSpaceRequest(request, fileId, std::move(delegate));
}
