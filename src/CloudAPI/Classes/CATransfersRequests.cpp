// Facade operations and task registrations for uploads, downloads, network acceleration and transfer reports.
#include "CAFacadeTransfers.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskCreateUploadFile, "CATaskCreateUploadFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetUploadFileStatus, "CATaskGetUploadFileStatus", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUploadFileData, "CATaskUploadFileData", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCommitUploadFile, "CATaskCommitUploadFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetFileDownloadUrl, "CATaskGetFileDownloadUrl", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDownloadFileData, "CATaskDownloadFileData", "CloudAPITask");
CV_REGISTER_CLASS(CATaskEndFileDownloadUrl, "CATaskEndFileDownloadUrl", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCheckQosAbility, "CATaskCheckQosAbility", "CloudAPITask");
CV_REGISTER_CLASS(CATaskStartQos, "CATaskStartQos", "CloudAPITask");
CV_REGISTER_CLASS(CATaskHeartbeatQos, "CATaskHeartbeatQos", "CloudAPITask");
CV_REGISTER_CLASS(CATaskStopQos, "CATaskStopQos", "CloudAPITask");
CV_REGISTER_CLASS(CATaskTransferReport, "CATaskTransferReport", "CloudAPITask");
CV_REGISTER_CLASS(CARespUploadFile, "CARespUploadFile", "NSObject");
CV_REGISTER_CLASS(CARespUploadFileStatus, "CARespUploadFileStatus", "CARespUploadFile");
CV_REGISTER_CLASS(CAReqCommitUploadFile, "CAReqCommitUploadFile", "CARespUploadFile");

namespace {

constexpr std::int32_t kGetFileDownloadUrl = 14;
constexpr std::int32_t kDownloadFileData = 15;
constexpr std::int32_t kCreateUploadFile = 17;
constexpr std::int32_t kGetUploadFileStatus = 18;
constexpr std::int32_t kUploadFileData = 19;
constexpr std::int32_t kCommitUploadFile = 20;
constexpr std::int32_t kTransferReport = 62;
constexpr std::int32_t kCheckQosAbility = 10025;
constexpr std::int32_t kStartQos = 10026;
constexpr std::int32_t kHeartbeatQos = 10027;
constexpr std::int32_t kStopQos = 10028;
constexpr std::int32_t kEndFileDownloadUrl = 10099;

platform::Dictionary qosParams(const CAReqHeartbeatQosData& request) {
    return {{"qosSn", request.qosSn}, {"uploadFlow", request.uploadFlow}, {"downloadFlow", request.downloadFlow}};
}

}  // namespace

std::span<const CATaskRegistration> transferTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kGetFileDownloadUrl, "CATaskGetFileDownloadUrl"}, {kDownloadFileData, "CATaskDownloadFileData"},
        {kCreateUploadFile, "CATaskCreateUploadFile"},     {kGetUploadFileStatus, "CATaskGetUploadFileStatus"},
        {kUploadFileData, "CATaskUploadFileData"},         {kCommitUploadFile, "CATaskCommitUploadFile"},
        {kTransferReport, "CATaskTransferReport"},         {kCheckQosAbility, "CATaskCheckQosAbility"},
        {kStartQos, "CATaskStartQos"},                     {kHeartbeatQos, "CATaskHeartbeatQos"},
        {kStopQos, "CATaskStopQos"},                       {kEndFileDownloadUrl, "CATaskEndFileDownloadUrl"},
    };
    return kTasks;
}

// --- Uploads

CATaskPtr CAFacadeTransfers::createUploadFile(const CAReqUploadFile& request,
                                              std::shared_ptr<CADelegateCreateUploadFile> delegate) {
    CAParamList params;
    params.add("parentFolderId", request.parentFolderId)
        .add("baseFileId", request.baseFileId != 0 ? std::to_string(request.baseFileId) : std::string())
        .add("fileName", request.fileName.value_or(""))
        .add("size", request.size)
        .add("md5", request.md5.value_or(""))
        .add("lastWrite", APIUtil::stringFromDate(request.lastWrite))
        .add("localPath", request.localPath.value_or(""))
        .add("opertype", request.opertype)
        .add("flag", 1);
    return caQueueTask(kCreateUploadFile, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeTransfers::getUploadFileStatus(std::int64_t uploadFileId,
                                                 std::shared_ptr<CADelegateGetUploadFileStatus> delegate) {
    return caQueueTask(kGetUploadFileStatus, platform::Dictionary{{"uploadFileId", uploadFileId}}, std::move(delegate));
}

CATaskPtr CAFacadeTransfers::uploadFileData(const CAReqUploadFileData& request,
                                            std::shared_ptr<CADelegateUploadFileData> delegate) {
    platform::Dictionary params{
        {"Aurindrive-UploadFileId", std::to_string(request.uploadFileId)},
        {"Content-Length", std::to_string(request.contentLength)},
        {"Aurindrive-UploadFileRange", "bytes=" + std::to_string(request.startOffset) + "-"},
        {"inputStream", std::make_shared<CAUploadBody>(request.inputStream)},
        {"fileUploadUrl", request.fileUploadUrl},
    };
    return caQueueTask(kUploadFileData, std::move(params), std::move(delegate), {}, CATaskPriority::Normal,
                       &CloudUploadTaskManager::instance());
}

CATaskPtr CAFacadeTransfers::commitUploadFile(const CAReqCommitUploadFile& request,
                                              std::shared_ptr<CADelegateCommitUploadFile> delegate) {
    platform::Dictionary params{{"uploadFileId", request.uploadFileId},
                                {"opertype", request.opertype},
                                {"fileCommitUrl", request.fileCommitUrl()}};
    return caQueueTask(kCommitUploadFile, std::move(params), std::move(delegate));
}

// --- Downloads

CATaskPtr CAFacadeTransfers::getFileDownloadUrl(const CAReqGetFileDownLoadUrl& request,
                                                std::shared_ptr<CADelegateGetFileDownloadUrl> delegate) {
    platform::Dictionary params{{"flag", 1},
                                {"fileId", request.fileId},
                                {"dt", request.dt},
                                {"short", request.bShort ? "true" : "false"}};
    if (request.dt == 2) params.set("groupSpaceId", request.groupSpaceId);
    if (request.dt == 1) params.set("shareId", request.shareId);
    return caQueueTask(kGetFileDownloadUrl, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeTransfers::downloadFileData(const std::string& downloadUrl, std::int64_t startOffset,
                                              std::shared_ptr<CADelegateDownloadFileData> delegate) {
    platform::Dictionary params{{"downloadUrl", downloadUrl}, {"Range", "bytes=" + std::to_string(startOffset) + "-"}};
    return caQueueTask(kDownloadFileData, std::move(params), std::move(delegate), {}, CATaskPriority::Normal,
                       &CloudDownloadTaskManager::instance());
}

CATaskPtr CAFacadeTransfers::endFileDownloadUrl(const std::string& downloadUrl) {
    return caQueueTask(kEndFileDownloadUrl, platform::Dictionary{{"fileDownloadUrl", downloadUrl}}, nullptr);
}

// --- Network acceleration and transfer reports

CATaskPtr CAFacadeTransfers::checkQosAbility(std::shared_ptr<CADelegateCheckQosAbility> delegate) {
    return caQueueTask(kCheckQosAbility, {}, std::move(delegate));
}

CATaskPtr CAFacadeTransfers::startQos(std::shared_ptr<CADelegateStartQos> delegate) {
    return caQueueTask(kStartQos, {}, std::move(delegate));
}

CATaskPtr CAFacadeTransfers::heartbeatQos(const CAReqHeartbeatQosData& request,
                                          std::shared_ptr<CADelegateHeartbeatQos> delegate, platform::Value context) {
    return caQueueTask(kHeartbeatQos, qosParams(request), std::move(delegate), std::move(context));
}

CATaskPtr CAFacadeTransfers::stopQos(const CAReqHeartbeatQosData& request, std::shared_ptr<CADelegateStopQos> delegate) {
    return caQueueTask(kStopQos, qosParams(request), std::move(delegate));
}

CATaskPtr CAFacadeTransfers::transferReport(const CAReqTransferReport& request,
                                            std::shared_ptr<CADelegateTransferReport> delegate) {
    CAParamList params;
    params.add("transferMode", request.transferMode)
        .add("beginTime", request.beginTime)
        .add("timespan", request.timespan)
        .add("uploadDataflow", request.uploadDataflow)
        .add("downloadDataflow", request.downloadDataflow)
        .add("peakRate", request.peakRate)
        .add("averageRate", request.averageRate)
        .add("qosFlag", request.qosFlag);
    return caQueueTask(kTransferReport, params.take(), std::move(delegate));
}
