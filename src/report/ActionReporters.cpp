#include "report/ActionReporters.h"

#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "report/UserActionReport.h"

namespace {

void onQueue(std::function<void()> step) { ActionDataQueue::instance().workQueue()->async(std::move(step)); }

UserActionReportManager& collector() { return UserActionReportManager::instance(); }

std::int64_t resultOf(const ReportedError& error) { return !error || *error == 0 ? 1 : 0; }

struct QosProbe {
    std::mutex mutex;
    std::function<bool()> probe;
};

QosProbe& qosProbe() {
    static QosProbe* const probe = new QosProbe();   // never destroyed
    return *probe;
}

bool isQosStarted() {
    auto& qos = qosProbe();
    std::lock_guard lock(qos.mutex);
    return qos.probe && qos.probe();
}

}  // namespace

std::string hostOfAddress(const std::string& address) {
    const auto scheme = address.find("://");
    if (scheme == std::string::npos) return {};
    std::string rest = address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

// --- VideoPlayActionReport

void VideoPlayActionReport::startPlay(const std::string& address, std::int64_t modeType) {
    if (address.empty()) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, address, modeType, now] {
        auto info = std::make_shared<UAPlayVideoInfo>();
        info->videoMode = modeType;
        actionDict_[address] = Data{std::move(info), now};
    });
}

void VideoPlayActionReport::finishLoad(const std::string& address) {
    if (address.empty()) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, address, now] {
        const auto open = actionDict_.find(address);
        if (open == actionDict_.end()) return;
        open->second.videoInfo->loadTime =
            static_cast<std::int64_t>(now.secondsSince1970 - open->second.startDate.secondsSince1970);
    });
}

void VideoPlayActionReport::bufferEmpty(const std::string& address) {
    if (address.empty()) return;
    onQueue([this, address] {
        const auto open = actionDict_.find(address);
        if (open != actionDict_.end()) ++open->second.videoInfo->stuckTimes;
    });
}

void VideoPlayActionReport::endPlay(const std::string& address, ReportedError error) {
    if (address.empty()) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, address, error, now] {
        const auto open = actionDict_.find(address);
        if (open == actionDict_.end()) return;
        auto info = open->second.videoInfo;
        actionDict_.erase(open);
        info->result = resultOf(error);
        collector().addPlayVideoInfo(info, now);
    });
}

void VideoPlayActionReport::clearActionData() {
    onQueue([this] { actionDict_.clear(); });
}

// --- UploadActionReport and DownloadActionReport

void UploadActionReport::startUpload(Key object, std::int64_t fileSize, std::int64_t opType) {
    if (!object) return;
    onQueue([this, object, fileSize, opType] {
        auto& record = actionDataMap_[object];
        if (!record) record = std::make_shared<UAUploadFileInfo>();
        record->fileSize = fileSize;
        record->opType = opType;
    });
}

void UploadActionReport::endUpload(Key object, const TransferFacts& facts, ReportedError error) {
    if (!object) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, object, facts, error, now] {
        const auto open = actionDataMap_.find(object);
        if (open == actionDataMap_.end()) return;
        auto record = open->second;
        actionDataMap_.erase(open);
        record->uploadFileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->mediaType = facts.mediaType;
        record->result = resultOf(error);
        record->networkAccessMode = APIUtil::getNetworkAccessMode();
        record->telecomsOperator = APIUtil::getTelecomsOperator();
        collector().addUploadFileInfo(record, now);
    });
}

void UploadActionReport::clearActionData() {
    onQueue([this] { actionDataMap_.clear(); });
}

void DownloadActionReport::startDownload(Key object, std::int64_t fileSize, std::int64_t opType) {
    if (!object) return;
    onQueue([this, object, fileSize, opType] {
        auto& record = actionDataMap_[object];
        if (!record) record = std::make_shared<UADownloadFileInfo>();
        record->fileSize = fileSize;
        record->opType = opType;
    });
}

void DownloadActionReport::endUpload(Key object, const TransferFacts& facts, ReportedError error) {
    if (!object) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, object, facts, error, now] {
        const auto open = actionDataMap_.find(object);
        if (open == actionDataMap_.end()) return;
        auto record = open->second;
        actionDataMap_.erase(open);
        record->fileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->mediaType = facts.mediaType;
        record->result = resultOf(error);
        record->networkAccessMode = APIUtil::getNetworkAccessMode();
        record->telecomsOperator = APIUtil::getTelecomsOperator();
        collector().addDownloadFileInfo(record, now);
    });
}

void DownloadActionReport::clearActionData() {
    onQueue([this] { actionDataMap_.clear(); });
}

// --- TransferFlowReport

void TransferFlowReport::setQosProbe(std::function<bool()> probe) {
    auto& qos = qosProbe();
    std::lock_guard lock(qos.mutex);
    qos.probe = std::move(probe);
}

void TransferFlowReport::initTransferFlowReport() {
    const platform::Date now = platform::currentDate();
    onQueue([this, now] {
        if (!startDate_) startDate_ = now;
    });
}

void TransferFlowReport::onUploadFlow(std::int64_t bytes) { totalUploadSize_.fetch_add(bytes, std::memory_order_relaxed); }

void TransferFlowReport::onDownloadFlow(std::int64_t bytes) {
    totalDownloadSize_.fetch_add(bytes, std::memory_order_relaxed);
}

void TransferFlowReport::updateTransferFlowReport() {
    const platform::Date now = platform::currentDate();
    onQueue([this, now] {
        // Bytes counted without a period start (after a clear) are reported over no time.
        const auto interval =
            startDate_ ? static_cast<std::int64_t>(now.secondsSince1970 - startDate_->secondsSince1970) : 0;
        if (const std::int64_t uploaded = totalUploadSize_.exchange(0); uploaded > 0) {
            auto flow = std::make_shared<UAUploadFlowInfo>();
            flow->totalSize = uploaded;
            flow->totalTime = interval;
            flow->isQos = isQosStarted();
            flow->networkAccessMode = APIUtil::getNetworkAccessMode();
            flow->telecomsOperator = APIUtil::getTelecomsOperator();
            collector().addUploadFlowInfo(flow, now);
        }
        if (const std::int64_t downloaded = totalDownloadSize_.exchange(0); downloaded > 0) {
            auto flow = std::make_shared<UADownloadFlowInfo>();
            flow->totalSize = downloaded;
            flow->totalTime = interval;
            flow->isQos = isQosStarted();
            flow->networkAccessMode = APIUtil::getNetworkAccessMode();
            flow->telecomsOperator = APIUtil::getTelecomsOperator();
            collector().addDownloadFlowInfo(flow, now);
        }
        startDate_ = now;
    });
}

void TransferFlowReport::clearActionData() {
    onQueue([this] {
        startDate_.reset();
        totalUploadSize_ = 0;
        totalDownloadSize_ = 0;
    });
}

// --- TransferErrorReport

void TransferErrorReport::onUploadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts) {
    const platform::Date now = platform::currentDate();
    onQueue([errorCode, httpCode, facts, now] {
        auto record = std::make_shared<UAUploadFileErrorInfo>();
        record->uploadFileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->statusCode = httpCode;
        record->errorCode = errorCode;
        record->networkAccessMode = APIUtil::getNetworkAccessMode();
        record->telecomsOperator = APIUtil::getTelecomsOperator();
        collector().addUploadFileErrorInfo(record, now);
    });
}

void TransferErrorReport::onDownloadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts) {
    const platform::Date now = platform::currentDate();
    onQueue([errorCode, httpCode, facts, now] {
        auto record = std::make_shared<UADownloadFileErrorInfo>();
        record->fileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->statusCode = httpCode;
        record->errorCode = errorCode;
        record->networkAccessMode = APIUtil::getNetworkAccessMode();
        record->telecomsOperator = APIUtil::getTelecomsOperator();
        collector().addDownloadFileErrorInfo(record, now);
    });
}

// --- Stateless reporters

void ShareActivityReport::ShareActivity(const std::string& activityId, const std::string& shareType) {
    const platform::Date now = platform::currentDate();
    onQueue([activityId, shareType, now] {
        auto record = std::make_shared<UAShareActivity>();
        record->activityId = activityId;
        record->shareType = shareType;
        collector().addShareActivityInfo(record, now);
    });
}

void CloudAlbumReport::uploadCloudPhoto(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([count, now] {
        auto record = std::make_shared<UAUploadPhotoAlbum>();
        record->fileCount = count;
        collector().uploadCloudPhotoInfo(record, now);
    });
}

void CloudAlbumReport::downloadCloudPhoto(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([count, now] {
        auto record = std::make_shared<UADownloadAlbumPhoto>();
        record->fileCount = count;
        collector().downloadCloudPhotoInfo(record, now);
    });
}

void CloudAlbumReport::deleteCloudPhotos(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([count, result, now] {
        auto record = std::make_shared<UADeleteAlbumPhoto>();
        record->fileCount = count;
        record->result = result;
        collector().deleteCloudPhotos(record, now);
    });
}

void CloudAlbumReport::shareFile(std::shared_ptr<UAShareFile> record) {
    const platform::Date now = platform::currentDate();
    onQueue([record, now] {
        if (record && record->fileId != 0) collector().shareFile(record, now);
    });
}

void CloudAlbumReport::renameAlbum(std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([result, now] {
        auto record = std::make_shared<UARenameAlbum>();
        record->result = result;
        collector().renameAlbum(record, now);
    });
}

void CloudAlbumReport::modifyAlbumMemo(std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([result, now] {
        auto record = std::make_shared<UAModifyAlbumMemo>();
        record->result = result;
        collector().modifyAlbumMemo(record, now);
    });
}

void CloudAlbumReport::switchToMonthPhotos() {
    const platform::Date now = platform::currentDate();
    onQueue([now] { collector().switchToMonthPhotos(now); });
}

void CloudAlbumReport::switchToYearPhotos() {
    const platform::Date now = platform::currentDate();
    onQueue([now] { collector().switchToYearPhotos(now); });
}

void CloudAlbumReport::clickCloudAlbum() {
    const platform::Date now = platform::currentDate();
    onQueue([now] { collector().clickCloudAlbum(now); });
}

void MoveFileToGroupReport::moveFileToGroupWithFileCount(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([count, result, now] {
        auto record = std::make_shared<UAMoveFileToGroup>();
        record->fileCount = count;
        record->result = result;
        collector().addMoveFileToGroupInfo(record, now);
    });
}

void UploadToGroupReport::uploadFileToGroupWithFileCount(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([count, now] {
        auto record = std::make_shared<UAUploadToGroup>();
        record->fileCount = count;
        collector().addUploadToGroupInfo(record, now);
    });
}

void DeleteFileFromGroupReport::deleteFileFromGroupWithFileCount(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([count, result, now] {
        auto record = std::make_shared<UADeleteFileFromGroup>();
        record->fileCount = count;
        record->result = result;
        collector().addDeleteFileFromGroupInfo(record, now);
    });
}

void LoginCloudMainListReport::loginCloudMainList() {
    const platform::Date now = platform::currentDate();
    onQueue([now] { collector().LoginCloudMainList(now); });
}
