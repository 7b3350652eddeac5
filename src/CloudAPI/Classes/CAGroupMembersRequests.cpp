// Facade operations, block requests and task registrations for group space members, audit, group
// files and activity.
#include "CAFacadeGroupMembers.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAGroupMemberTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskGetGroupSpaceMember, "CATaskGetGroupSpaceMember", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateGroupMember, "CATaskUpdateGroupMember", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateMemberRole, "CATaskUpdateMemberRole", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateMemberInfoBlock, "CATaskUpdateMemberInfoBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskAuditGroupMemberList, "CATaskAuditGroupMemberList", "CloudAPITask");
CV_REGISTER_CLASS(CATaskAuditGroupMember, "CATaskAuditGroupMember", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetGroupSpaceListFiles, "CATaskGetGroupSpaceListFiles", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskGetGroupSpaceListFilesBlock, "CATaskGetGroupSpaceListFilesBlock", "CATaskListFilesBlock");
CV_REGISTER_CLASS(CATaskSearchGroupFileBlock, "CATaskSearchGroupFileBlock", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskGroupBatchSaveFileBlock, "CATaskGroupBatchSaveFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskTransGroupSpaceFile, "CATaskTransGroupSpaceFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListGroupTopBlock, "CATaskListGroupTopBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateGroupTopFileBlock, "CATaskUpdateGroupTopFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRptOpGroupFile, "CATaskRptOpGroupFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetAllGroupSpaceInfo, "CATaskGetAllGroupSpaceInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskNewGetAllGroupSpaceInfo, "CATaskNewGetAllGroupSpaceInfo", "CATaskGetAllGroupSpaceInfo");
CV_REGISTER_CLASS(CATaskGetGroupSpaceDynimac, "CATaskGetGroupSpaceDynimac", "CATaskGetAllGroupSpaceInfo");
CV_REGISTER_CLASS(CATaskNewGetOneGroupSpaceDynimac, "CATaskNewGetOneGroupSpaceDynimac", "CATaskGetGroupSpaceDynimac");
CV_REGISTER_CLASS(CATaskListCloudDynamic, "CATaskListCloudDynamic", "CATaskGetAllGroupSpaceInfo");

CV_REGISTER_CLASS(GroupSpaceFile, "GroupSpaceFile", "CARespFile");
CV_REGISTER_CLASS(CAResGroupSpaceRecode, "CAResGroupSpaceRecode", "NSObject");
CV_REGISTER_CLASS(CAResNewGroupSpaceRecode, "CAResNewGroupSpaceRecode", "NSObject");
CV_REGISTER_CLASS(CAResGroupSpaceFiles, "CAResGroupSpaceFiles", "NSObject");
CV_REGISTER_CLASS(CARespGetGroupSpaceDynimac, "CARespGetGroupSpaceDynimac", "CAResGroupSpaceFiles");
CV_REGISTER_CLASS(CARespTopFile, "CARespTopFile", "CARespFile");
CV_REGISTER_CLASS(ListTopFiles, "ListTopFiles", "NSObject");

namespace {

constexpr std::int32_t kGetAllGroupSpaceInfo = 61;
constexpr std::int32_t kGetGroupSpaceDynimac = 10010;
constexpr std::int32_t kTransGroupSpaceFile = 10011;
constexpr std::int32_t kListCloudDynamic = 10012;
constexpr std::int32_t kGetGroupSpaceMember = 10038;
constexpr std::int32_t kAuditGroupMemberList = 10039;
constexpr std::int32_t kAuditGroupMember = 10040;
constexpr std::int32_t kUpdateGroupMember = 10041;
constexpr std::int32_t kUpdateMemberRole = 10042;
constexpr std::int32_t kNewGetAllGroupSpaceInfo = 10044;
constexpr std::int32_t kNewGetOneGroupSpaceDynimac = 10045;
constexpr std::int32_t kGetGroupSpaceListFiles = 10046;
constexpr std::int32_t kRptOpGroupFile = 10048;
constexpr std::int32_t kUpdateGroupTopFile = 10056;
constexpr std::int32_t kListGroupTop = 10057;
constexpr std::int32_t kUpdateMemberInfo = 10060;
constexpr std::int32_t kGroupBatchSaveFile = 10062;
constexpr std::int32_t kSearchGroupFile = 10067;
constexpr std::int32_t kGetGroupSpaceListFilesBlock = 10071;

constexpr std::int64_t kAuditPageSize = 100;   // one page holds every waiting request the screens show

const char* truthText(bool value) { return value ? "true" : "false"; }

bool isPresent(const std::optional<std::string>& text) { return text && !text->empty(); }

platform::Value accountArray(const std::vector<std::string>& accounts) {
    platform::Array array;
    array.reserve(accounts.size());
    for (const std::string& account : accounts) array.emplace_back(account);
    return platform::Value(std::move(array));
}

// The folder and filter parameters both group listings start with.
CAParamList groupListParams(const CAReqGroupspaceListFile& request) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("groupSpaceId", request.groupSpaceId)
        .add("recursive", request.recursive)
        .add("fileType", request.fileType)
        .add("iconOption", request.iconOption)
        .add("mediaType", static_cast<std::int32_t>(request.mediaType))
        .add("mediaAttr", request.mediaAttr);
    return params;
}

// The parameters of the feeds of all groups and of the user's own activity.
platform::Dictionary feedParams(const CAReqAllGroupSpaceInfoFile& request) {
    CAParamList params;
    params.add("timeStamp", request.timeStamp).add("loadType", request.loadType).add("pageSize", request.pageSize);
    return params.take();
}

CABlockBase::Completion memberErrorBlock(std::function<void(const CloudAPIError&)> block) {
    if (!block) return {};
    return [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
}

}  // namespace

std::span<const CATaskRegistration> groupMemberTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kGetAllGroupSpaceInfo, "CATaskGetAllGroupSpaceInfo"},
        {kGetGroupSpaceDynimac, "CATaskGetGroupSpaceDynimac"},
        {kTransGroupSpaceFile, "CATaskTransGroupSpaceFile"},
        {kListCloudDynamic, "CATaskListCloudDynamic"},
        {kGetGroupSpaceMember, "CATaskGetGroupSpaceMember"},
        {kAuditGroupMemberList, "CATaskAuditGroupMemberList"},
        {kAuditGroupMember, "CATaskAuditGroupMember"},
        {kUpdateGroupMember, "CATaskUpdateGroupMember"},
        {kUpdateMemberRole, "CATaskUpdateMemberRole"},
        {kNewGetAllGroupSpaceInfo, "CATaskNewGetAllGroupSpaceInfo"},
        {kNewGetOneGroupSpaceDynimac, "CATaskNewGetOneGroupSpaceDynimac"},
        {kGetGroupSpaceListFiles, "CATaskGetGroupSpaceListFiles"},
        {kRptOpGroupFile, "CATaskRptOpGroupFile"},
        {kUpdateGroupTopFile, "CATaskUpdateGroupTopFileBlock"},
        {kListGroupTop, "CATaskListGroupTopBlock"},
        {kUpdateMemberInfo, "CATaskUpdateMemberInfoBlock"},
        {kGroupBatchSaveFile, "CATaskGroupBatchSaveFileBlock"},
        {kSearchGroupFile, "CATaskSearchGroupFileBlock"},
        {kGetGroupSpaceListFilesBlock, "CATaskGetGroupSpaceListFilesBlock"},
    };
    return kTasks;
}

// --- Members and join requests

CATaskPtr CAFacadeGroupMembers::getGroupSpaceMemberList(const CAReqGetGroupSpaceMember& request,
                                                        std::shared_ptr<CADelegateGetGroupSpaceMember> delegate) {
    platform::Dictionary params{{"groupSpaceId", request.groupSpaceId}};
    platform::Dictionary context = params;
    return caQueueTask(kGetGroupSpaceMember, std::move(params), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeGroupMembers::updateGroupMember(const CAReqUpdateGroupMember& request, AccountList addMembers,
                                                  AccountList deleteMembers,
                                                  std::shared_ptr<CADelegateUpdateGroupMember> delegate) {
    CAParamList params;
    params.add("groupSpaceId", request.groupSpaceId)
        .add("addMemberList", request.addMemberList)
        .add("delMemberList", request.delMemberList);
    platform::Dictionary context{{"groupSpaceId", request.groupSpaceId}};
    if (addMembers) context.set("addMemberList", accountArray(*addMembers));
    if (deleteMembers) context.set("delMemberList", accountArray(*deleteMembers));
    return caQueueTask(kUpdateGroupMember, params.take(), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeGroupMembers::updateMemberRole(const CAReqUpdateMemberRole& request,
                                                 std::shared_ptr<CADelegateUpdateMemberRole> delegate) {
    CAParamList list;
    list.add("groupSpaceId", request.groupSpaceId).add("userAccount", request.userAccount).add("role", request.role);
    platform::Dictionary params = list.take();
    platform::Dictionary context = params;
    return caQueueTask(kUpdateMemberRole, std::move(params), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeGroupMembers::getAuditGroupMemberList(const CAReqAuditGroupMemberList& request,
                                                        std::shared_ptr<CADelegateAuditGroupSpaceMemberList> delegate) {
    platform::Dictionary params{{"groupSpaceId", request.groupSpaceId}, {"pageNum", 1}, {"pageSize", kAuditPageSize}};
    return caQueueTask(kAuditGroupMemberList, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::auditGroupMember(const CAReqAuditGroupMember& request,
                                                 std::shared_ptr<CADelegateAuditGroupMember> delegate) {
    CAParamList params;
    params.add("groupSpaceId", request.groupSpaceId).add("taskId", request.taskId).add("status", request.status);
    return caQueueTask(kAuditGroupMember, params.take(), std::move(delegate));
}

CABlockBase::TaskPtr CAUpdateMemberInfoBlock::updateMemberInfoApi(const UpdateMemberInfoRequest& request, Block block) {
    CAParamList params;
    if (request.groupSpaceId > 0) params.add("groupSpaceId", request.groupSpaceId);
    if (request.role > 0) params.add("role", request.role);
    if (!APIUtil::isEmptyStr(request.userAccount)) params.add("userAccount", *request.userAccount);
    if (!APIUtil::isEmptyStr(request.userName)) params.add("userName", *request.userName);
    return getTask(kUpdateMemberInfo, params.take(), memberErrorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAAuditMemberListBlock::getAuditGroupSpaceMemberList(const CAReqAuditGroupMemberList& request,
                                                                          CAAuditMemberListBlockType done) {
    block = std::move(done);
    return CloudAPI::instance().getAuditGroupMemberList(request, shared_from_this());
}

void CAAuditMemberListBlock::AuditGroupSpaceMemberList(CloudAPITask&, std::shared_ptr<CARespAuditGroupMemberList> folder,
                                                       const CloudAPIError& error) {
    if (block) block(std::move(folder), error);
}

CABlockBase::TaskPtr CAAuditMemberBlock::auditGroupMember(const CAReqAuditGroupMember& request,
                                                          CAAuditMemberBlockType done) {
    block = std::move(done);
    return CloudAPI::instance().auditGroupMember(request, shared_from_this());
}

void CAAuditMemberBlock::auditGroupMember(CloudAPITask&, const CloudAPIError& error) {
    if (block) block(error);
}

// --- Group files

CATaskPtr CAFacadeGroupMembers::listGroupSpaceFiles(const CAReqGroupspaceListFile& request,
                                                    std::shared_ptr<CADelegateListFiles> delegate) {
    CAParamList params = groupListParams(request);
    if (request.pageSize != 0) {
        params.add("pageSize", request.pageSize)
            .add("pageNum", request.pageNum)
            .add("orderBy", request.orderBy)
            .add("descending", truthText(request.descending));
    }
    platform::Dictionary context{{"pageNum", request.pageNum}, {"mediaType", request.mediaType}};
    return caQueueTask(kGetGroupSpaceListFiles, params.take(), std::move(delegate), std::move(context),
                       CATaskPriority::High);
}

CATaskPtr CAFacadeGroupMembers::transGroupSpaceFileOut(const CAReqTransGroupSpaceFile& request,
                                                       std::shared_ptr<CADelegateTransGroupSpaceFile> delegate) {
    platform::Dictionary params;
    if (request.dstGroupSpaceId == -1) params.set("fileId", request.fileId);
    return caQueueTask(kTransGroupSpaceFile, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::transGroupSpaceFileIn(const CAReqTransGroupSpaceFile& request,
                                                      std::shared_ptr<CADelegateTransGroupSpaceFile> delegate) {
    platform::Dictionary params;
    if (request.dstParentFolderId == -1) {
        params.set("fileId", request.fileId);
        params.set("dstGroupSpaceId", request.dstGroupSpaceId);
    }
    return caQueueTask(kTransGroupSpaceFile, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::rptOpGroupFile(const CAReqRptOpGroupFile& request,
                                               std::shared_ptr<CADelegateRptOpGroupFile> delegate) {
    platform::Dictionary params{
        {"groupSpaceId", request.groupSpaceId}, {"fileId", request.fileId}, {"opType", request.opType}};
    platform::Dictionary context = params;
    return caQueueTask(kRptOpGroupFile, std::move(params), std::move(delegate), std::move(context));
}

CABlockBase::TaskPtr CAGetGroupSpaceListFilesBlock::getGroupSpaceListFilesApi(const CAReqGroupspaceListFile& request,
                                                                              Block block) {
    CAParamList params = groupListParams(request);
    if (request.pageSize > 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    if (isPresent(request.orderBy)) params.add("orderBy", *request.orderBy);
    params.add("descending", truthText(request.descending));
    return getHighPriorityTask(kGetGroupSpaceListFilesBlock, params.take(), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CASearchGroupFileBlock::searchGroupFileReportApi(const CAReqSearchGroupFile& request, Block block) {
    CAParamList params;
    params.add("groupSpaceId", request.groupSpaceId);
    if (isPresent(request.likeFileName)) params.add("likeFileName", *request.likeFileName);
    if (isPresent(request.orderBy)) params.add("orderBy", *request.orderBy);
    params.add("descending", truthText(request.descending));
    if (request.pageSize > 0) params.add("pageNum", request.pageNum).add("pageSize", request.pageSize);
    Completion completion;
    if (block) {
        completion = [block = std::move(block), groupSpaceId = request.groupSpaceId](const platform::Value& result,
                                                                                     const CloudAPIError& error) {
            block(groupSpaceId, result.asObject<CARespListFiles>(), error);
        };
    }
    return getTask(kSearchGroupFile, params.take(), std::move(completion));
}

CABlockBase::TaskPtr CAGroupBatchSaveFileBlock::groupBatchSaveFileApi(const GroupBatchSaveFileRequest& request,
                                                                      Block block) {
    CAParamList params;
    if (isPresent(request.fileIdList)) params.add("fileIdList", *request.fileIdList);
    if (request.destParentFolderId) params.add("destParentFolderId", *request.destParentFolderId);
    return getTask(kGroupBatchSaveFile, params.take(), memberErrorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListGroupTopBlock::listGroupTopApi(const ListGroupTopRequest& request, Block block) {
    CAParamList params;
    if (request.groupSpaceId > 0) params.add("groupSpaceId", request.groupSpaceId);
    if (request.pageNum > 0) params.add("pageNum", request.pageNum);
    if (request.pageSize > 0) params.add("pageSize", request.pageSize);
    return getTask(kListGroupTop, params.take(), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAUpdateGroupTopFileBlock::updateGroupTopFileApi(const UpdateGroupTopFileRequest& request,
                                                                      Block block) {
    CAParamList params;
    if (request.groupSpaceId > 0) params.add("groupSpaceId", request.groupSpaceId);
    if (request.fileId > 0) params.add("fileId", request.fileId);
    if (request.opType > 0) params.add("opType", request.opType);
    return getTask(kUpdateGroupTopFile, params.take(), memberErrorBlock(std::move(block)));
}

// --- Activity

CATaskPtr CAFacadeGroupMembers::getAllGroupSpaceInfo(const CAReqAllGroupSpaceInfoFile& request,
                                                     std::shared_ptr<CADelegateGetAllGroupSpaceFile> delegate) {
    return caQueueTask(kGetAllGroupSpaceInfo, feedParams(request), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::newGetAllGroupSpaceInfo(const CAReqAllGroupSpaceInfoFile& request,
                                                        std::shared_ptr<CADelegateGetAllGroupSpaceFile> delegate) {
    return caQueueTask(kNewGetAllGroupSpaceInfo, feedParams(request), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::listCloudDynamic(const CAReqListCloudDynimac& request,
                                                 std::shared_ptr<CADelegateListCloudDynamic> delegate) {
    return caQueueTask(kListCloudDynamic, feedParams(request), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::getGroupSpaceDynimac(const CAReqGetGroupSpaceDynimac& request,
                                                     std::shared_ptr<CADelegateGetGroupSpaceDynimac> delegate) {
    CAParamList params;
    params.add("groupSpaceId", request.groupSpaceId)
        .add("timeStamp", request.timeStamp)
        .add("loadType", request.loadType)
        .add("pageSize", request.pageSize);
    return caQueueTask(kGetGroupSpaceDynimac, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeGroupMembers::newGetOneGroupSpaceDynimac(const CAReqGetGroupSpaceDynimac& request,
                                                           std::shared_ptr<CADelegateGetGroupSpaceDynimac> delegate) {
    platform::Dictionary params{
        {"groupSpaceId", request.groupSpaceId}, {"pageNum", request.pageNum}, {"pageSize", request.pageSize}};
    if (request.dynamicType != 0) params.set("dynamicType", request.dynamicType);
    platform::Dictionary context = params;
    return caQueueTask(kNewGetOneGroupSpaceDynimac, std::move(params), std::move(delegate), std::move(context));
}
