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

struct UserActionReportManager::State {
    std::shared_ptr<platform::DispatchQueue> workingQueue = platform::DispatchQueue::serial("UserActionReportManager");
    std::shared_ptr<UAUserActionReportInfo> userActionReportInfo = std::make_shared<UAUserActionReportInfo>();   // queue only
    std::mutex lock;
    std::shared_ptr<CARespUserAction> curRespUserAction;
    std::int64_t speedSampleDataCount = 0;
    std::int64_t transferErrorDataCount = 0;
    std::uint64_t generation = 0;   // raised by every clear
};

UserActionReportManager& UserActionReportManager::instance() {
    static UserActionReportManager* const manager = new UserActionReportManager();   // never destroyed
    return *manager;
}

UserActionReportManager::UserActionReportManager() : s_(std::make_shared<State>()) {}

UserActionReportManager::~UserActionReportManager() = default;

void UserActionReportManager::updateClientInfo(std::shared_ptr<UAClientInfo> client) {
    s_->workingQueue->async([s = s_, client] { s->userActionReportInfo->client = client; });
}

void UserActionReportManager::append(std::shared_ptr<UAActionObject> action) {
    s_->workingQueue->async([s = s_, action] { s->userActionReportInfo->actionInformations.push_back(action); });
}

bool UserActionReportManager::addActionReport(const std::shared_ptr<UAJsonModel>& record, ActionTime actionTime,
                                              const std::string& actionKey) {
    if (!record || actionKey.empty()) return false;
    auto action = std::make_shared<UAActionObject>();
    action->actionKey = actionKey;
    action->actionTime = actionTime ? *actionTime : platform::currentDate();
    action->actionInfo = record->toJSONDictionary();
    append(std::move(action));
    return true;
}

bool UserActionReportManager::addActionReport(ActionTime actionTime, const std::string& actionKey) {
    if (!actionTime || actionKey.empty()) return false;
    auto action = std::make_shared<UAActionObject>();
    action->actionKey = actionKey;
    action->actionTime = *actionTime;
    append(std::move(action));
    return true;
}

bool UserActionReportManager::addLimited(const std::shared_ptr<UAJsonModel>& info, ActionTime time, const char* key,
                                         bool speedSample) {
    if (speedSample ? !canAddSpeedSampleData() : !canAddTransferErrorData()) return false;
    if (info) {
        std::lock_guard lock(s_->lock);
        ++(speedSample ? s_->speedSampleDataCount : s_->transferErrorDataCount);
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
    std::lock_guard lock(s_->lock);
    const std::int64_t limit = s_->curRespUserAction ? s_->curRespUserAction->speedSampleDataLimit : kDefaultLimit;
    return s_->speedSampleDataCount < limit;
}

bool UserActionReportManager::canAddTransferErrorData() {
    std::lock_guard lock(s_->lock);
    const std::int64_t limit = s_->curRespUserAction ? s_->curRespUserAction->transferErrorDataLimit : kDefaultLimit;
    return s_->transferErrorDataCount < limit;
}

void UserActionReportManager::report(ReportBlock block, Session session) {
    s_->workingQueue->async([s = s_, block = std::move(block), session = std::move(session)] {
        auto& actions = s->userActionReportInfo->actionInformations;
        if (actions.empty()) return;
        std::string body = s->userActionReportInfo->toJSONString();
        if (body.empty()) return;
        auto sent = std::move(actions);
        actions.clear();
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(s->lock);
            s->speedSampleDataCount = 0;
            s->transferErrorDataCount = 0;
            generation = s->generation;
        }
        const auto size = static_cast<std::int64_t>(body.size());
        UserActionReportRequest request{std::make_shared<ReportBodyStream>(std::move(body)), size, session};
        CAUserActionReportBlock().userActionReportApi(
            request, [s, block, sent = std::move(sent), generation](std::shared_ptr<CARespUserAction> reply,
                                                                    const CloudAPIError& error) {
                s->workingQueue->async([s, reply, failed = error.code != 0, sent, generation] {
                    std::lock_guard lock(s->lock);
                    if (reply) s->curRespUserAction = reply;
                    // A failed send keeps its actions for the next report, unless the report was
                    // cleared meanwhile (sign-out).
                    if (!failed || generation != s->generation) return;
                    auto& actions = s->userActionReportInfo->actionInformations;
                    actions.insert(actions.begin(), sent.begin(), sent.end());
                    for (const auto& action : sent) {
                        if (isSpeedSampleKey(action->actionKey)) ++s->speedSampleDataCount;
                        if (isTransferErrorKey(action->actionKey)) ++s->transferErrorDataCount;
                    }
                });
                if (block) block(reply, error);
            });
    });
}

void UserActionReportManager::clearReport() {
    s_->workingQueue->async([s = s_] {
        s->userActionReportInfo->actionInformations.clear();
        std::lock_guard lock(s->lock);
        s->speedSampleDataCount = 0;
        s->transferErrorDataCount = 0;
        ++s->generation;
    });
}

std::vector<std::shared_ptr<UAActionObject>> UserActionReportManager::pendingActions() {
    std::vector<std::shared_ptr<UAActionObject>> copy;
    s_->workingQueue->sync([&] { copy = s_->userActionReportInfo->actionInformations; });
    return copy;
}

std::shared_ptr<CARespUserAction> UserActionReportManager::curRespUserAction() {
    std::lock_guard lock(s_->lock);
    return s_->curRespUserAction;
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

// A report's reply reaches the centre only while it exists.
struct UserActionReportCenter::ReplyGuard {
    explicit ReplyGuard(UserActionReportCenter* center) : center(center) {}
    std::mutex mutex;
    UserActionReportCenter* center;
};

UserActionReportCenter& UserActionReportCenter::instance() {
    static UserActionReportCenter* const center =
        new UserActionReportCenter(UserActionReportManager::instance());   // never destroyed
    return *center;
}

UserActionReportCenter::UserActionReportCenter(UserActionReportManager& collector)
    : collector_(collector),
      replyGuard_(std::make_shared<ReplyGuard>(this)),
      workThread_(std::make_unique<CLWorkingThread>(std::string("UserActionReportCenter"))) {}

UserActionReportCenter::~UserActionReportCenter() {
    {
        std::lock_guard lock(replyGuard_->mutex);
        replyGuard_->center = nullptr;
    }
    auto end = [this] { endRun(); };
    if (!workThread_->perform(end, true)) end();
    // The reporters' steps still queued refer to them.
    ActionDataQueue::instance().drain();
}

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
    if (!endRun()) return;   // one last report per sign-out
    reportData(true, std::move(session));
    clearReportData();
}

bool UserActionReportCenter::endRun() {
    const bool running = logoutToken_ != nullptr;
    if (logoutToken_) platform::NotificationCenter::defaultCenter().remove(logoutToken_);
    logoutToken_.reset();
    if (reportTimer_) reportTimer_->invalidate();
    if (speedSampleTimer_) speedSampleTimer_->invalidate();
    reportTimer_.reset();
    speedSampleTimer_.reset();
    return running;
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
    collector_.updateClientInfo(std::move(client));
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
    collector_.report(
        [guard = replyGuard_, isStop](std::shared_ptr<CARespUserAction> reply, const CloudAPIError& error) {
            if (isStop || !reply || error.code != 0) return;
            std::lock_guard lock(guard->mutex);
            if (guard->center) guard->center->processReport(reply);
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
    collector_.clearReport();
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
        if (!field) field = std::make_shared<Type>(collector_);                 \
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
