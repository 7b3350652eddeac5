/*
 * Turns user actions and transfers into records and hands them to a shared collector. Public calls
 * take the time on the caller's thread, then queue a step that does the rest, so a waiting queue
 * doesn't shift the reported moment. Plays and transfers stay open in maps between their start and
 * end calls; the other reports are built in one step. The maps and the period start have no lock
 * and rely on being touched only from queued steps, which must not overlap. The flow counters are
 * atomic and are added to directly.
 */
#include "report/ActionReporters.h"

#include <map>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/net/url_parts.h"
#include "report/UserActionReport.h"

namespace {

// Returns before the step has run. Steps therefore capture their arguments by value, and whatever
// they capture by pointer or reference has to outlive them.
void onQueue(std::function<void()> step) { ActionDataQueue::instance().workQueue()->async(std::move(step)); }

// 1 means success and 0 failure: no error or error code 0 gives 1, error code 7 gives 0.
std::int64_t resultOf(const ReportedError& error) { return !error || *error == 0 ? 1 : 0; }

struct QosProbe {
    std::mutex mutex;
    std::function<bool()> probe;
};

QosProbe& qosProbe() {
    // Left alive on purpose, because a queued step may still ask for it while static objects are
    // being destroyed at exit.
    static QosProbe* const probe = new QosProbe();   // never destroyed
    return *probe;
}

// False when no probe is set. The probe runs with the mutex held, so it must not call setQosProbe,
// which would wait for the same mutex.
bool isQosStarted() {
    auto& qos = qosProbe();
    std::lock_guard lock(qos.mutex);
    return qos.probe && qos.probe();
}

using AddRecord = bool (UserActionReportManager::*)(std::shared_ptr<UAJsonModel>, ActionTime);
using TransferKey = std::shared_ptr<const void>;
// The map orders its keys by pointer, so a transfer is found by the identity of its object, not by
// content. Holding the shared pointer also keeps the object alive while its transfer is open, so
// its address can't pass to another one.
template <class Info>
using TransferRecords = std::map<TransferKey, std::shared_ptr<Info>>;

// The fields every transfer record reports about the network it went over.
template <class Info>
void fillNetwork(Info& record) {
    record.networkAccessMode = APIUtil::getNetworkAccessMode();
    record.telecomsOperator = APIUtil::getTelecomsOperator();
}

// A null object is ignored, as there would be nothing to find the transfer by later. The map is
// captured by reference, so the reporter that owns it has to outlive the step.
template <class Info>
void startTransfer(TransferRecords<Info>& records, TransferKey object, std::int64_t fileSize, std::int64_t opType) {
    if (!object) return;
    onQueue([&records, object, fileSize, opType] {
        // Indexing adds an empty pointer for a new key, filled on the next line. A second start
        // for the same object keeps the record and overwrites its size and type.
        auto& record = records[object];
        if (!record) record = std::make_shared<Info>();
        record->fileSize = fileSize;
        record->opType = opType;
    });
}

// Serves uploads and downloads alike: the member pointers say which field takes the file id and
// which collector method takes the record.
template <class Info>
void endTransfer(UserActionReportManager* collector, TransferRecords<Info>& records, std::int64_t Info::*fileId,
                 AddRecord add, TransferKey object, const TransferFacts& facts, ReportedError error) {
    if (!object) return;
    const platform::Date now = platform::currentDate();
    onQueue([collector, &records, fileId, add, object, facts, error, now] {
        const auto open = records.find(object);
        // Nothing is reported for a transfer that was not started, was cleared, or has already
        // ended, so one start gives at most one record.
        if (open == records.end()) return;
        // The pointer is copied out before the erase, which makes the iterator unusable.
        auto record = open->second;
        records.erase(open);
        (*record).*fileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->mediaType = facts.mediaType;
        record->result = resultOf(error);
        fillNetwork(*record);
        (collector->*add)(record, now);
    });
}

// Needs no earlier start: the record is built from the arguments alone, and an open transfer of
// the same file is left as it is.
template <class Info>
void reportTransferError(UserActionReportManager* collector, std::int64_t Info::*fileId, AddRecord add,
                         std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts) {
    const platform::Date now = platform::currentDate();
    onQueue([collector, fileId, add, errorCode, httpCode, facts, now] {
        auto record = std::make_shared<Info>();
        (*record).*fileId = facts.fileId;
        record->serverHost = hostOfAddress(facts.address);
        record->statusCode = httpCode;
        record->errorCode = errorCode;
        fillNetwork(*record);
        (collector->*add)(record, now);
    });
}

// On the queue: a flow record of the bytes moved in the period, when any moved.
template <class Info>
void reportFlow(UserActionReportManager* collector, std::int64_t bytes, std::int64_t interval, AddRecord add,
                platform::Date now) {
    // A period without traffic in this direction gives no record, and the probe is not asked
    // either.
    if (bytes <= 0) return;
    auto flow = std::make_shared<Info>();
    flow->totalSize = bytes;
    flow->totalTime = interval;
    flow->isQos = isQosStarted();
    fillNetwork(*flow);
    (collector->*add)(flow, now);
}

}  // namespace

// An address that can't be parsed gives an empty host, so the record still goes out.
std::string hostOfAddress(const std::string& address) {
    const auto parts = platform::url::parse(address);
    return parts ? parts->host : std::string();
}

// --- VideoPlayActionReport

void VideoPlayActionReport::startPlay(const std::string& address, std::int64_t modeType) {
    if (address.empty()) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, address, modeType, now] {
        auto info = std::make_shared<UAPlayVideoInfo>();
        info->videoMode = modeType;
        // The address is the key, so starting the same one again replaces the open play, with a
        // new start time and zeroed counts.
        actionDict_[address] = Data{std::move(info), now};
    });
}

void VideoPlayActionReport::finishLoad(const std::string& address) {
    if (address.empty()) return;
    const platform::Date now = platform::currentDate();
    onQueue([this, address, now] {
        const auto open = actionDict_.find(address);
        if (open == actionDict_.end()) return;
        // Whole seconds, with the fraction cut off: a start at 100.2 and a finish at 102.9 give 2.
        // The play stays open, and a repeated call overwrites the value.
        open->second.videoInfo->loadTime =
            static_cast<std::int64_t>(now.secondsSince1970 - open->second.startDate.secondsSince1970);
    });
}

// Counts one stall for an open play; without one the call has no effect. No time is taken, since
// only the number is reported.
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
        // This copy keeps the record alive once its map entry is erased.
        auto info = open->second.videoInfo;
        actionDict_.erase(open);
        info->result = resultOf(error);
        collector_->addPlayVideoInfo(info, now);
    });
}

// Queued like the other steps, because clearing the map here directly could collide with one that
// is using it. Open plays are dropped without a report.
void VideoPlayActionReport::clearActionData() {
    onQueue([this] { actionDict_.clear(); });
}

// --- UploadActionReport and DownloadActionReport

void UploadActionReport::startUpload(Key object, std::int64_t fileSize, std::int64_t opType) {
    startTransfer(actionDataMap_, std::move(object), fileSize, opType);
}

// The upload record names its id field uploadFileId, where the download record uses fileId; hence
// the member pointer.
void UploadActionReport::endUpload(Key object, const TransferFacts& facts, ReportedError error) {
    endTransfer(collector_, actionDataMap_, &UAUploadFileInfo::uploadFileId, &UserActionReportManager::addUploadFileInfo,
                std::move(object), facts, error);
}

void UploadActionReport::clearActionData() {
    onQueue([this] { actionDataMap_.clear(); });
}

void DownloadActionReport::startDownload(Key object, std::int64_t fileSize, std::int64_t opType) {
    startTransfer(actionDataMap_, std::move(object), fileSize, opType);
}

// Ends a download, in spite of its name: it looks in the download map and adds a download record.
void DownloadActionReport::endUpload(Key object, const TransferFacts& facts, ReportedError error) {
    endTransfer(collector_, actionDataMap_, &UADownloadFileInfo::fileId, &UserActionReportManager::addDownloadFileInfo,
                std::move(object), facts, error);
}

void DownloadActionReport::clearActionData() {
    onQueue([this] { actionDataMap_.clear(); });
}

// --- TransferFlowReport

void TransferFlowReport::setQosProbe(std::function<bool()> probe) {
    // Takes the lock that isQosStarted holds while it runs the probe, so the old probe is not
    // replaced in the middle of a call.
    auto& qos = qosProbe();
    std::lock_guard lock(qos.mutex);
    qos.probe = std::move(probe);
}

// Opens the first period. A start that is already set is kept, so calling this again doesn't
// shorten the running period.
void TransferFlowReport::initTransferFlowReport() {
    const platform::Date now = platform::currentDate();
    onQueue([this, now] {
        if (!startDate_) startDate_ = now;
    });
}

// Goes straight to the atomic counter, without the queue, so frequent calls stay cheap. Relaxed
// order is enough because no other data depends on the total.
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
        // The exchange reads and zeroes the counter in one step. Bytes added at the same time land
        // either in this record or in the next, and are neither lost nor counted twice.
        reportFlow<UAUploadFlowInfo>(collector_, totalUploadSize_.exchange(0), interval,
                                     &UserActionReportManager::addUploadFlowInfo, now);
        reportFlow<UADownloadFlowInfo>(collector_, totalDownloadSize_.exchange(0), interval,
                                       &UserActionReportManager::addDownloadFlowInfo, now);
        // The next period begins where this one ended, even when no bytes moved. With updates at
        // 100 and 160, the second reports 60 seconds.
        startDate_ = now;
    });
}

// The counters are zeroed when the step runs, so bytes added between this call and that moment are
// dropped too. Without a start date, the next period opens with initTransferFlowReport or the next
// update.
void TransferFlowReport::clearActionData() {
    onQueue([this] {
        startDate_.reset();
        totalUploadSize_ = 0;
        totalDownloadSize_ = 0;
    });
}

// --- TransferErrorReport

void TransferErrorReport::onUploadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts) {
    // The two codes stay apart: httpCode becomes statusCode, while errorCode is passed on as
    // given.
    reportTransferError(collector_, &UAUploadFileErrorInfo::uploadFileId, &UserActionReportManager::addUploadFileErrorInfo,
                        errorCode, httpCode, facts);
}

void TransferErrorReport::onDownloadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts) {
    reportTransferError(collector_, &UADownloadFileErrorInfo::fileId, &UserActionReportManager::addDownloadFileErrorInfo,
                        errorCode, httpCode, facts);
}

// --- Stateless reporters

void ShareActivityReport::ShareActivity(const std::string& activityId, const std::string& shareType) {
    const platform::Date now = platform::currentDate();
    // Copies the collector pointer instead of capturing this, so the reporter itself may be gone
    // when the step runs; the collector may not.
    onQueue([collector = collector_, activityId, shareType, now] {
        auto record = std::make_shared<UAShareActivity>();
        record->activityId = activityId;
        record->shareType = shareType;
        collector->addShareActivityInfo(record, now);
    });
}

void CloudAlbumReport::uploadCloudPhoto(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, now] {
        auto record = std::make_shared<UAUploadPhotoAlbum>();
        record->fileCount = count;
        collector->uploadCloudPhotoInfo(record, now);
    });
}

void CloudAlbumReport::downloadCloudPhoto(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, now] {
        auto record = std::make_shared<UADownloadAlbumPhoto>();
        record->fileCount = count;
        collector->downloadCloudPhotoInfo(record, now);
    });
}

// The result goes into the record as the caller gave it, without the conversion resultOf does for
// transfers and plays.
void CloudAlbumReport::deleteCloudPhotos(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, result, now] {
        auto record = std::make_shared<UADeleteAlbumPhoto>();
        record->fileCount = count;
        record->result = result;
        collector->deleteCloudPhotos(record, now);
    });
}

// The caller builds this record, and only the pointer is captured, so changes made to it after the
// call can still reach the report.
void CloudAlbumReport::shareFile(std::shared_ptr<UAShareFile> record) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, record, now] {
        // A missing record or a file id of 0 is dropped without a report.
        if (record && record->fileId != 0) collector->shareFile(record, now);
    });
}

void CloudAlbumReport::renameAlbum(std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, result, now] {
        auto record = std::make_shared<UARenameAlbum>();
        record->result = result;
        collector->renameAlbum(record, now);
    });
}

void CloudAlbumReport::modifyAlbumMemo(std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, result, now] {
        auto record = std::make_shared<UAModifyAlbumMemo>();
        record->result = result;
        collector->modifyAlbumMemo(record, now);
    });
}

// Carries no details, so the collector gets just the time and no record is made; the year switch
// and the album click work the same way.
void CloudAlbumReport::switchToMonthPhotos() {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, now] { collector->switchToMonthPhotos(now); });
}

void CloudAlbumReport::switchToYearPhotos() {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, now] { collector->switchToYearPhotos(now); });
}

void CloudAlbumReport::clickCloudAlbum() {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, now] { collector->clickCloudAlbum(now); });
}

// One record covers the whole batch: moving 12 files gives a single record with fileCount 12, not
// twelve.
void MoveFileToGroupReport::moveFileToGroupWithFileCount(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, result, now] {
        auto record = std::make_shared<UAMoveFileToGroup>();
        record->fileCount = count;
        record->result = result;
        collector->addMoveFileToGroupInfo(record, now);
    });
}

// Takes a count but no result, so the record says how many files were involved and not whether
// they arrived.
void UploadToGroupReport::uploadFileToGroupWithFileCount(std::int64_t count) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, now] {
        auto record = std::make_shared<UAUploadToGroup>();
        record->fileCount = count;
        collector->addUploadToGroupInfo(record, now);
    });
}

void DeleteFileFromGroupReport::deleteFileFromGroupWithFileCount(std::int64_t count, std::int64_t result) {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, count, result, now] {
        auto record = std::make_shared<UADeleteFileFromGroup>();
        record->fileCount = count;
        record->result = result;
        collector->addDeleteFileFromGroupInfo(record, now);
    });
}

// The time is the whole report here too, taken before the step is queued.
void LoginCloudMainListReport::loginCloudMainList() {
    const platform::Date now = platform::currentDate();
    onQueue([collector = collector_, now] { collector->LoginCloudMainList(now); });
}
