// The badge counts: transfers under way, failed and paused transfers, photos waiting for the
// automatic and for the manual backup. Each input notification moves to the manager's serial queue
// "AppMessageManager", which keeps the counts, sets the application icon's badge to the message
// count (transfers under way plus both backups) on the main queue and posts
// AppMessageCountChangeNotification from the queue. Made by the message centre store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

namespace platform {
class DispatchQueue;
}

// From the transfer list control: its counts, under the "TM…Key" keys.
inline constexpr const char* TransferTaskListCountChangedNotification = "TransferTaskListCountChangedNotification";
// To the transfer entrance views; the user info holds the counts below (numbers).
inline constexpr const char* AppMessageCountChangeNotification = "AppMessageCountChangeNotification";
inline constexpr const char* kAMCAppMsgCount = "kAMCAppMsgCount";
inline constexpr const char* AMCTransferCount = "AMCTransferCount";
inline constexpr const char* AMCTransferErrCount = "AMCTransferErrCount";
inline constexpr const char* AMCTransPauseCount = "AMCTransPauseCount";
inline constexpr const char* AMCAutoBckupCount = "AMCAutoBckupCount";
inline constexpr const char* AMCManualBakcupCount = "AMCManualBakcupCount";

class AppMessageManager : public std::enable_shared_from_this<AppMessageManager> {
public:
    // The number of elements of a list value of the backup notifications. Arrays count themselves;
    // a list the backup engine posts as an object is counted by the counter installed at start.
    using ListCounter = std::function<std::optional<std::int64_t>(const platform::Value& list)>;
    static void setListCounter(ListCounter counter);
    static std::int64_t countOfList(const platform::Value& list);

    // Registers the four observers (addNotify).
    static std::shared_ptr<AppMessageManager> create();
    ~AppMessageManager();
    AppMessageManager(const AppMessageManager&) = delete;
    AppMessageManager& operator=(const AppMessageManager&) = delete;

    void processLogin() {}
    // On the queue: every count 0, announced.
    void processLogout();

    void processTransChangeNotification(const platform::Notification& note);
    void processPhotoManualBackupTaskListChangedNotification(const platform::Notification& note);
    void processPhotoAutoBackupUserActionStateChangeNotification(const platform::Notification& note);
    void processUMPhotoAutoBackupChangeNotification(const platform::Notification& note);

    // Counts, read on the queue (a test waits for the queue first).
    std::int64_t transferCount() const { return transferCount_; }
    std::int64_t transferErrCount() const { return transferErrCount_; }
    std::int64_t transPauseCount() const { return transPauseCount_; }
    std::int64_t autoBckupCount() const { return autoBckupCount_; }
    std::int64_t manualBakcupCount() const { return manualBakcupCount_; }
    const std::shared_ptr<platform::DispatchQueue>& workingQueue() const { return workingQueue_; }

private:
    AppMessageManager();
    void addNotify();
    void removeNotify();
    // On the queue: badge (main queue) and notification.
    void postAppCountChangerNotification();
    // Runs `work` on the queue with the manager held weakly.
    void onQueue(std::function<void(AppMessageManager&)> work);

    std::int64_t transferCount_ = 0;
    std::int64_t transferErrCount_ = 0;
    std::int64_t transPauseCount_ = 0;
    std::int64_t autoBckupCount_ = 0;
    std::int64_t manualBakcupCount_ = 0;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
