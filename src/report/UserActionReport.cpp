#include "report/UserActionReport.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "account/UserManagerNotifications.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "report/ActionReporters.h"
#include "report/ReportBodyStream.h"

namespace {

constexpr std::int64_t kDefaultReportInterval = 600;
constexpr std::int64_t kDefaultSpeedSampleInterval = 30;
constexpr std::int64_t kDefaultLimit = 100;
constexpr std::int64_t kDefaultReportSwitch = 1;

bool isSpeedSampleKey(const std::string& key) { return key == "uploadFlow" || key == "downloadFlow"; }
bool isTransferErrorKey(const std::string& key) { return key == "uploadFileError" || key == "DownloadFileError"; }

}  // namespace

// --- UserActionReportManager

UserActionReportManager& UserActionReportManager::instance() {
    static UserActionReportManager* const manager = new UserActionReportManager();   // never destroyed
    return *manager;
}

UserActionReportManager::UserActionReportManager()
    : workingQueue_(platform::DispatchQueue::serial("UserActionReportManager")),
      userActionReportInfo_(std::make_shared<UAUserActionReportInfo>()) {}

void UserActionReportManager::updateClientInfo(std::shared_ptr<UAClientInfo> client) {
    workingQueue_->async([this, client] { userActionReportInfo_->client = client; });
}

bool UserActionReportManager::addActionReport(const std::shared_ptr<UAJsonModel>& record, ActionTime actionTime,
                                              const std::string& actionKey) {
    if (!record || actionKey.empty()) return false;
    auto action = std::make_shared<UAActionObject>();
    action->actionKey = actionKey;
    action->actionTime = actionTime ? *actionTime : platform::currentDate();
    action->actionInfo = record->toJSONDictionary();
    workingQueue_->async([this, action] { userActionReportInfo_->actionInformations.push_back(action); });
    return true;
}

bool UserActionReportManager::addActionReport(ActionTime actionTime, const std::string& actionKey) {
    if (!actionTime || actionKey.empty()) return false;
    auto action = std::make_shared<UAActionObject>();
    action->actionKey = actionKey;
    action->actionTime = *actionTime;
    workingQueue_->async([this, action] { userActionReportInfo_->actionInformations.push_back(action); });
    return true;
}

bool UserActionReportManager::addLimited(const std::shared_ptr<UAJsonModel>& info, ActionTime time, const char* key,
                                         bool speedSample) {
    if (speedSample ? !canAddSpeedSampleData() : !canAddTransferErrorData()) return false;
    if (info) {
        std::lock_guard lock(lock_);
        ++(speedSample ? speedSampleDataCount_ : transferErrorDataCount_);
    }
    return addActionReport(info, time, key);
}

bool UserActionReportManager::addPlayVideoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "playVideo");
}
bool UserActionReportManager::addUploadFileInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "uploadFile");
}
bool UserActionReportManager::addUploadFileErrorInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addLimited(info, time, "uploadFileError", false);
}
bool UserActionReportManager::addUploadFlowInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addLimited(info, time, "uploadFlow", true);
}
bool UserActionReportManager::addDownloadFileInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "downloadFile");
}
bool UserActionReportManager::addDownloadFileErrorInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addLimited(info, time, "DownloadFileError", false);
}
bool UserActionReportManager::addDownloadFlowInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addLimited(info, time, "downloadFlow", true);
}
bool UserActionReportManager::addUploadToGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "uploadfileToGroup");
}
bool UserActionReportManager::addMoveFileToGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "movefileToGroup");
}
bool UserActionReportManager::addDeleteFileFromGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "deleteGroupFile");
}
bool UserActionReportManager::addShareActivityInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "ShareActivity");
}
bool UserActionReportManager::uploadCloudPhotoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "UploadCloudPhotoActivity");
}
bool UserActionReportManager::downloadCloudPhotoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "DownloadCloudPhotoActivity");
}
bool UserActionReportManager::shareFile(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "ShareFileActivity");
}
bool UserActionReportManager::deleteCloudPhotos(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "DeleteCloudPhotosActivity");
}
bool UserActionReportManager::renameAlbum(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "RenameAlbumActivity");
}
bool UserActionReportManager::modifyAlbumMemo(std::shared_ptr<UAJsonModel> info, ActionTime time) {
    return addActionReport(info, time, "ModifyAlbumMemoActivity");
}
bool UserActionReportManager::switchToMonthPhotos(ActionTime time) {
    return addActionReport(time, "SwitchToMonthPhotosActivity");
}
bool UserActionReportManager::switchToYearPhotos(ActionTime time) {
    return addActionReport(time, "SwitchToYearPhotosActivity");
}
bool UserActionReportManager::clickCloudAlbum(ActionTime time) { return addActionReport(time, "ClickCloudAlbumActivity"); }
bool UserActionReportManager::LoginCloudMainList(ActionTime time) {
    return addActionReport(time, "LoginCloudMainListActivity");
}

bool UserActionReportManager::canAddSpeedSampleData() {
    std::lock_guard lock(lock_);
    const std::int64_t limit = curRespUserAction_ ? curRespUserAction_->speedSampleDataLimit : kDefaultLimit;
    return speedSampleDataCount_ < limit;
}

bool UserActionReportManager::canAddTransferErrorData() {
    std::lock_guard lock(lock_);
    const std::int64_t limit = curRespUserAction_ ? curRespUserAction_->transferErrorDataLimit : kDefaultLimit;
    return transferErrorDataCount_ < limit;
}

void UserActionReportManager::report(ReportBlock block, Session session) {
    workingQueue_->async([this, block = std::move(block), session = std::move(session)] {
        auto& actions = userActionReportInfo_->actionInformations;
        if (actions.empty()) return;
        std::string body = userActionReportInfo_->toJSONString();
        if (body.empty()) return;
        auto sent = std::move(actions);
        actions.clear();
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(lock_);
            speedSampleDataCount_ = 0;
            transferErrorDataCount_ = 0;
            generation = generation_;
        }
        const auto size = static_cast<std::int64_t>(body.size());
        UserActionReportRequest request{std::make_shared<ReportBodyStream>(std::move(body)), size, session};
        CAUserActionReportBlock().userActionReportApi(
            request, [this, block, sent = std::move(sent), generation](std::shared_ptr<CARespUserAction> reply,
                                                                       const CloudAPIError& error) {
                workingQueue_->async([this, reply, failed = error.code != 0, sent, generation] {
                    std::lock_guard lock(lock_);
                    if (reply) curRespUserAction_ = reply;
                    // A failed send keeps its actions for the next report, unless the report was
                    // cleared meanwhile (sign-out).
                    if (!failed || generation != generation_) return;
                    auto& actions = userActionReportInfo_->actionInformations;
                    actions.insert(actions.begin(), sent.begin(), sent.end());
                    for (const auto& action : sent) {
                        if (isSpeedSampleKey(action->actionKey)) ++speedSampleDataCount_;
                        if (isTransferErrorKey(action->actionKey)) ++transferErrorDataCount_;
                    }
                });
                if (block) block(reply, error);
            });
    });
}

void UserActionReportManager::clearReport() {
    workingQueue_->async([this] {
        userActionReportInfo_->actionInformations.clear();
        std::lock_guard lock(lock_);
        speedSampleDataCount_ = 0;
        transferErrorDataCount_ = 0;
        ++generation_;
    });
}

std::vector<std::shared_ptr<UAActionObject>> UserActionReportManager::pendingActions() {
    std::vector<std::shared_ptr<UAActionObject>> copy;
    workingQueue_->sync([&] { copy = userActionReportInfo_->actionInformations; });
    return copy;
}

std::shared_ptr<CARespUserAction> UserActionReportManager::curRespUserAction() {
    std::lock_guard lock(lock_);
    return curRespUserAction_;
}

void UserActionReportManager::resetForTests() {
    workingQueue_->sync([this] {
        userActionReportInfo_ = std::make_shared<UAUserActionReportInfo>();
        std::lock_guard lock(lock_);
        curRespUserAction_.reset();
        speedSampleDataCount_ = 0;
        transferErrorDataCount_ = 0;
        ++generation_;
    });
}

// --- ActionDataQueue

ActionDataQueue& ActionDataQueue::instance() {
    static ActionDataQueue* const queue = new ActionDataQueue();   // never destroyed
    return *queue;
}

ActionDataQueue::ActionDataQueue() : workingQueue_(platform::DispatchQueue::serial("ActionDataQueue")) {}

void ActionDataQueue::drain() {
    if (!workingQueue_->isCurrent()) workingQueue_->sync([] {});
}

// --- UserActionReportCenter

UserActionReportCenter& UserActionReportCenter::instance() {
    static UserActionReportCenter* const center = new UserActionReportCenter();   // never destroyed
    return *center;
}

UserActionReportCenter::UserActionReportCenter()
    : workThread_(std::make_unique<CLWorkingThread>(std::string("UserActionReportCenter"))) {}

bool UserActionReportCenter::onWorker(std::function<void()> fn) { return workThread_->perform(std::move(fn), false); }

void UserActionReportCenter::start() {
    if (onWorker([this] { start(); })) return;
    // A second start while running only renews the client block.
    if (!logoutToken_)
        logoutToken_ = platform::NotificationCenter::defaultCenter().observe(
            UMUserLogoutDidFinishedNotification, nullptr, [this](const platform::Notification&) { stop(); });
    updateAcitonClient();
    if (!speedSampleTimer_) scheduleSpeedSampleTimer();
    if (!reportTimer_) scheduleReportTimer();
}

void UserActionReportCenter::stop() {
    UserActionReportManager::Session session;
    if (auto key = APIUtil::getSessionKey(), secret = APIUtil::getSessionSecret(); key && secret)
        session.emplace(std::move(*key), std::move(*secret));
    stopWithSession(std::move(session));
}

void UserActionReportCenter::stopWithSession(UserActionReportManager::Session session) {
    if (onWorker([this, session] { stopWithSession(session); })) return;
    const bool running = logoutToken_ != nullptr;
    if (logoutToken_) platform::NotificationCenter::defaultCenter().remove(logoutToken_);
    logoutToken_.reset();
    if (reportTimer_) reportTimer_->invalidate();
    if (speedSampleTimer_) speedSampleTimer_->invalidate();
    reportTimer_.reset();
    speedSampleTimer_.reset();
    if (!running) return;   // one last report per sign-out
    reportData(true, std::move(session));
    clearReportData();
}

void UserActionReportCenter::updateAcitonClient() {
    const auto device = platform::Device::profile();
    auto client = std::make_shared<UAClientInfo>();
    client->clientId = CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier());
    client->osVersion = CmnFunc::URLEncode(device.systemVersion);
    client->clientModel = CmnFunc::URLEncode(device.model);
    client->clientType = CmnFunc::URLEncode(APIUtil::getClientType());
    client->clientVersion = CmnFunc::URLEncode(APIUtil::getAppVersion());
    if (const auto user = APIUtil::getUserInfo()) client->userAccount = user->loginName;
    UserActionReportManager::instance().updateClientInfo(std::move(client));
}

void UserActionReportCenter::scheduleReportTimer() {
    const auto interval = static_cast<double>(getDataReportingInterval());
    reportDeadline_ = platform::Clock::later(platform::Clock::current().monotonicNanos(), interval);
    reportTimer_ = workThread_->thread()->runLoop().postDelayed(interval, [this] { processReportTimer(); });
}

void UserActionReportCenter::scheduleSpeedSampleTimer() {
    const auto interval = static_cast<double>(getSeedSampleInterval());
    speedDeadline_ = platform::Clock::later(platform::Clock::current().monotonicNanos(), interval);
    speedSampleTimer_ = workThread_->thread()->runLoop().postDelayed(interval, [this] { processSpeedSampleTimer(); });
}

void UserActionReportCenter::processReportTimer() {
    if (reportTimer_) reportTimer_->invalidate();
    reportData(false);
    scheduleReportTimer();
}

void UserActionReportCenter::processSpeedSampleTimer() {
    if (speedSampleTimer_) speedSampleTimer_->invalidate();
    std::shared_ptr<TransferFlowReport> flow;
    {
        std::lock_guard lock(reportersLock_);
        flow = transferFlow_;
    }
    if (flow) flow->updateTransferFlowReport();
    scheduleSpeedSampleTimer();
}

void UserActionReportCenter::reportData(bool isStop, UserActionReportManager::Session session) {
    std::shared_ptr<TransferFlowReport> flow;
    {
        std::lock_guard lock(reportersLock_);
        flow = transferFlow_;
    }
    if (flow) {
        flow->updateTransferFlowReport();
        // The sample reaches the collector before the report is built.
        ActionDataQueue::instance().drain();
    }
    UserActionReportManager::instance().report(
        [this, isStop](std::shared_ptr<CARespUserAction> reply, const CloudAPIError& error) {
            if (!isStop && reply && error.code == 0) processReport(reply);
        },
        std::move(session));
}

void UserActionReportCenter::processReport(std::shared_ptr<CARespUserAction> reply) {
    if (onWorker([this, reply] { processReport(reply); })) return;
    std::lock_guard lock(replyLock_);
    curRespUserAction_ = std::move(reply);
}

void UserActionReportCenter::clearReportData() {
    std::lock_guard lock(reportersLock_);
    if (transferFlow_) transferFlow_->clearActionData();
    if (videoPlay_) videoPlay_->clearActionData();
    if (upload_) upload_->clearActionData();
    if (download_) download_->clearActionData();
    UserActionReportManager::instance().clearReport();
}

// Intervals the server gives that are not positive would run the timers without pause: the
// defaults apply instead.
std::int64_t UserActionReportCenter::getDataReportingInterval() {
    std::lock_guard lock(replyLock_);
    return curRespUserAction_ && curRespUserAction_->dataReportingInterval > 0 ? curRespUserAction_->dataReportingInterval
                                                                               : kDefaultReportInterval;
}

std::int64_t UserActionReportCenter::getSeedSampleInterval() {
    std::lock_guard lock(replyLock_);
    return curRespUserAction_ && curRespUserAction_->speedSampleInterval > 0 ? curRespUserAction_->speedSampleInterval
                                                                             : kDefaultSpeedSampleInterval;
}

std::int64_t UserActionReportCenter::getreportSwitch() {
    std::lock_guard lock(replyLock_);
    return curRespUserAction_ ? curRespUserAction_->reportSwitch : kDefaultReportSwitch;
}

#define CV_REPORTER_ACCESSOR(Type, name, field)                       \
    std::shared_ptr<Type> UserActionReportCenter::name() {            \
        std::lock_guard lock(reportersLock_);                         \
        if (!field) field = std::make_shared<Type>();                 \
        return field;                                                 \
    }
CV_REPORTER_ACCESSOR(VideoPlayActionReport, videoPlayReporter, videoPlay_)
CV_REPORTER_ACCESSOR(UploadActionReport, uploadReporter, upload_)
CV_REPORTER_ACCESSOR(DownloadActionReport, downloadReporter, download_)
CV_REPORTER_ACCESSOR(TransferErrorReport, transferErrorReporter, transferError_)
CV_REPORTER_ACCESSOR(TransferFlowReport, transferFlowReporter, transferFlow_)
CV_REPORTER_ACCESSOR(UploadToGroupReport, uploadToGroupReport, uploadToGroup_)
CV_REPORTER_ACCESSOR(MoveFileToGroupReport, moveFileToGroupReport, moveFileToGroup_)
CV_REPORTER_ACCESSOR(DeleteFileFromGroupReport, deleteFileFromGroupReport, deleteFileFromGroup_)
CV_REPORTER_ACCESSOR(ShareActivityReport, shareActivityReport, shareActivity_)
CV_REPORTER_ACCESSOR(CloudAlbumReport, cloudAlbumReport, cloudAlbum_)
CV_REPORTER_ACCESSOR(LoginCloudMainListReport, loginCloudMainListReport, loginCloudMainList_)
#undef CV_REPORTER_ACCESSOR

bool UserActionReportCenter::isStarted() {
    bool started = false;
    auto read = [&] { started = logoutToken_ != nullptr; };
    if (!workThread_->perform(read, true)) read();
    return started;
}

std::optional<std::int64_t> UserActionReportCenter::reportTimerDeadline() {
    std::optional<std::int64_t> deadline;
    auto read = [&] { if (reportTimer_ && reportTimer_->isValid()) deadline = reportDeadline_; };
    if (!workThread_->perform(read, true)) read();
    return deadline;
}

std::optional<std::int64_t> UserActionReportCenter::speedSampleTimerDeadline() {
    std::optional<std::int64_t> deadline;
    auto read = [&] { if (speedSampleTimer_ && speedSampleTimer_->isValid()) deadline = speedDeadline_; };
    if (!workThread_->perform(read, true)) read();
    return deadline;
}

void UserActionReportCenter::drain() { workThread_->perform([] {}, true); }

void UserActionReportCenter::resetForTests() {
    auto reset = [this] {
        if (logoutToken_) platform::NotificationCenter::defaultCenter().remove(logoutToken_);
        logoutToken_.reset();
        if (reportTimer_) reportTimer_->invalidate();
        if (speedSampleTimer_) speedSampleTimer_->invalidate();
        reportTimer_.reset();
        speedSampleTimer_.reset();
        std::lock_guard lock(replyLock_);
        curRespUserAction_.reset();
    };
    if (!workThread_->perform(reset, true)) reset();
    ActionDataQueue::instance().drain();
    {
        std::lock_guard lock(reportersLock_);
        videoPlay_.reset();
        upload_.reset();
        download_.reset();
        transferError_.reset();
        transferFlow_.reset();
        uploadToGroup_.reset();
        moveFileToGroup_.reset();
        deleteFileFromGroup_.reset();
        shareActivity_.reset();
        cloudAlbum_.reset();
        loginCloudMainList_.reset();
    }
    UserActionReportManager::instance().resetForTests();
}
