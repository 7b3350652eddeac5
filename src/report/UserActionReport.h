// The JSON user-action report: the collector that gathers typed records and sends them, the serial
// queue of the reporters, and the report centre that runs the report and speed-sample timers while
// a user is signed in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

namespace platform {
class DispatchQueue;
class Timer;
}  // namespace platform
class CLWorkingThread;
class CARespUserAction;
class CloudAPIError;
class UAJsonModel;
class UAActionObject;
class UAClientInfo;
class UAUserActionReportInfo;
class VideoPlayActionReport;
class UploadActionReport;
class DownloadActionReport;
class TransferErrorReport;
class TransferFlowReport;
class UploadToGroupReport;
class MoveFileToGroupReport;
class DeleteFileFromGroupReport;
class ShareActivityReport;
class CloudAlbumReport;
class LoginCloudMainListReport;

using ActionTime = std::optional<platform::Date>;

class UserActionReportManager {
public:
    // The app's, which lives for the process.
    static UserActionReportManager& instance();
    // An empty report without a reply, gathered on a queue of its own.
    UserActionReportManager();
    // A reply still to come is dropped.
    ~UserActionReportManager();
    UserActionReportManager(const UserActionReportManager&) = delete;
    UserActionReportManager& operator=(const UserActionReportManager&) = delete;

    void updateClientInfo(std::shared_ptr<UAClientInfo> client);
    // False for an absent record or an empty key; else the record is added on the queue (no time:
    // now).
    bool addActionReport(const std::shared_ptr<UAJsonModel>& record, ActionTime actionTime, const std::string& actionKey);
    // An action without a record; false without a time or with an empty key.
    bool addActionReport(ActionTime actionTime, const std::string& actionKey);

    bool addPlayVideoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addUploadFileInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addUploadFileErrorInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});   // limited
    bool addUploadFlowInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});        // limited
    bool addDownloadFileInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addDownloadFileErrorInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {}); // limited
    bool addDownloadFlowInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});      // limited
    bool addUploadToGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addMoveFileToGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addDeleteFileFromGroupInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool addShareActivityInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool uploadCloudPhotoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool downloadCloudPhotoInfo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool shareFile(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool deleteCloudPhotos(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool renameAlbum(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool modifyAlbumMemo(std::shared_ptr<UAJsonModel> info, ActionTime time = {});
    bool switchToMonthPhotos(ActionTime time);
    bool switchToYearPhotos(ActionTime time);
    bool clickCloudAlbum(ActionTime time);
    bool LoginCloudMainList(ActionTime time);

    bool canAddSpeedSampleData();
    bool canAddTransferErrorData();

    using ReportBlock = std::function<void(std::shared_ptr<CARespUserAction>, const CloudAPIError&)>;
    // Sends what was gathered. Nothing gathered: nothing is sent and the block is not called. A
    // failed send puts its actions back ahead of those gathered since. With a session (key,
    // secret) the report is signed with it instead of the current one.
    using Session = std::optional<std::pair<std::string, std::string>>;
    void report(ReportBlock block, Session session = std::nullopt);
    void clearReport();

    // Readers for the host and tests (they wait for the queue).
    std::vector<std::shared_ptr<UAActionObject>> pendingActions();
    std::shared_ptr<CARespUserAction> curRespUserAction();

    // The report, shared with the work queued and the sends under way.
    struct State;

private:
    bool addLimited(const std::shared_ptr<UAJsonModel>& info, ActionTime time, const char* key, bool speedSample);
    void append(std::shared_ptr<UAActionObject> action);

    std::shared_ptr<State> s_;
};

class ActionDataQueue {
public:
    static ActionDataQueue& instance();
    const std::shared_ptr<platform::DispatchQueue>& workQueue() const { return workingQueue_; }
    // Waits until what was posted before has run.
    void drain();

private:
    ActionDataQueue();
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
};

class UserActionReportCenter {
public:
    // The app's, sending through the app's collector; it lives for the process.
    static UserActionReportCenter& instance();
    // Stopped, without a reply or reporters; its records go to `collector`, which outlives it.
    explicit UserActionReportCenter(UserActionReportManager& collector);
    // Timers and the sign-out observer end without a last report; a reply still to come is dropped.
    ~UserActionReportCenter();
    UserActionReportCenter(const UserActionReportCenter&) = delete;
    UserActionReportCenter& operator=(const UserActionReportCenter&) = delete;

    void start();
    // Ends the timers and sends one last report signed with the session current at the call (a
    // sign-out clears it meanwhile).
    void stop();
    void reportData(bool isStop, UserActionReportManager::Session session = std::nullopt);
    void processReport(std::shared_ptr<CARespUserAction> reply);
    void clearReportData();

    std::int64_t getDataReportingInterval();
    std::int64_t getSeedSampleInterval();
    std::int64_t getreportSwitch();

    std::shared_ptr<VideoPlayActionReport> videoPlayReporter();
    std::shared_ptr<UploadActionReport> uploadReporter();
    std::shared_ptr<DownloadActionReport> downloadReporter();
    std::shared_ptr<TransferErrorReport> transferErrorReporter();
    std::shared_ptr<TransferFlowReport> transferFlowReporter();
    std::shared_ptr<UploadToGroupReport> uploadToGroupReport();
    std::shared_ptr<MoveFileToGroupReport> moveFileToGroupReport();
    std::shared_ptr<DeleteFileFromGroupReport> deleteFileFromGroupReport();
    std::shared_ptr<ShareActivityReport> shareActivityReport();
    std::shared_ptr<CloudAlbumReport> cloudAlbumReport();
    std::shared_ptr<LoginCloudMainListReport> loginCloudMainListReport();

    // Readers for the host and tests (they wait for the centre's thread).
    bool isStarted();
    // Monotonic deadlines (ns) of the two timers, or none while stopped.
    std::optional<std::int64_t> reportTimerDeadline();
    std::optional<std::int64_t> speedSampleTimerDeadline();
    // Waits until what was posted to the centre's thread before has run.
    void drain();

private:
    struct ReplyGuard;
    bool onWorker(std::function<void()> fn);
    void stopWithSession(UserActionReportManager::Session session);
    // On the centre's thread: the sign-out observer and both timers ended; whether it was running.
    bool endRun();
    void updateAcitonClient();
    void processReportTimer();
    void processSpeedSampleTimer();
    void scheduleReportTimer();
    void scheduleSpeedSampleTimer();

    UserActionReportManager& collector_;
    std::shared_ptr<ReplyGuard> replyGuard_;   // what a report's reply reaches the centre through
    std::unique_ptr<CLWorkingThread> workThread_;
    std::shared_ptr<platform::Timer> reportTimer_, speedSampleTimer_;
    std::int64_t reportDeadline_ = 0, speedDeadline_ = 0;
    std::shared_ptr<platform::NotificationCenter::Token> logoutToken_;
    std::mutex replyLock_;
    std::shared_ptr<CARespUserAction> curRespUserAction_;

    std::mutex reportersLock_;
    std::shared_ptr<VideoPlayActionReport> videoPlay_;
    std::shared_ptr<UploadActionReport> upload_;
    std::shared_ptr<DownloadActionReport> download_;
    std::shared_ptr<TransferErrorReport> transferError_;
    std::shared_ptr<TransferFlowReport> transferFlow_;
    std::shared_ptr<UploadToGroupReport> uploadToGroup_;
    std::shared_ptr<MoveFileToGroupReport> moveFileToGroup_;
    std::shared_ptr<DeleteFileFromGroupReport> deleteFileFromGroup_;
    std::shared_ptr<ShareActivityReport> shareActivity_;
    std::shared_ptr<CloudAlbumReport> cloudAlbum_;
    std::shared_ptr<LoginCloudMainListReport> loginCloudMainList_;
};
