/*
 * Turns the hub's counts record into the badge number. The observer takes three numbers from the
 * notification, queue_ stores them under lock_, and postCounts then sums, sets the icon badge
 * through the main run loop and notifies.
 */
#include "transfer/screens/AppMessageManager.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "platform/ui/application.h"
#include "transfer/hub/TransferListManager.h"

AppMessageManager& AppMessageManager::instance() {
    static auto* manager = new AppMessageManager();
    return *manager;
}

AppMessageManager::AppMessageManager() : queue_(platform::DispatchQueue::serial("AppMessageManager")) {
    // Observing starts with the first instance() call, so counts posted earlier are missed.
    observer_ = platform::NotificationCenter::defaultCenter().observe(
        TransferTaskListCountChangedNotification, nullptr,
        [this](const platform::Notification& note) { transferCountChanged(note); });
}

void AppMessageManager::transferCountChanged(const platform::Notification& note) {
    const auto transfer = note.userInfo.at(TMTransferingCountKey).toInt();
    const auto errors = note.userInfo.at(TMErrorCountKey).toInt();
    const auto paused = note.userInfo.at(TMPauseCountKey).toInt();
    // The numbers are copied because note is a reference that may be gone when the block runs; the
    // serial queue keeps updates in order.
    queue_->async([this, transfer, errors, paused] {
        {
            const std::lock_guard guard(lock_);
            transferCount_ = transfer;
            errorCount_ = errors;
            pauseCount_ = paused;
        }
        // Outside the guard's scope, as postCounts locks lock_ itself and would deadlock on a
        // non-recursive mutex.
        postCounts();
    });
}

void AppMessageManager::postCounts() {
    platform::Dictionary info;
    {
        const std::lock_guard guard(lock_);
        // Errors and paused tasks are reported but not summed: 3 transferring, 1 failed and 2
        // paused give 3 while both backup counts are 0.
        appMsgCount_ = transferCount_ + autoBackupCount_ + manualBackupCount_;
        info.set(kAMCAppMsgCount, appMsgCount_);
        info.set(AMCTransferCount, transferCount_);
        info.set(AMCTransferErrCount, errorCount_);
        info.set(AMCTransPauseCount, pauseCount_);
        info.set(AMCAutoBckupCount, autoBackupCount_);
        info.set(AMCManualBakcupCount, manualBackupCount_);
    }
    const auto badge = info.at(kAMCAppMsgCount).toInt();
    platform::RunLoop::main().post([badge] { platform::ui::Application::instance().setApplicationIconBadgeNumber(badge); });
    // Posted with lock_ released, so an observer can call appMessageCount() and get the stored
    // sum.
    platform::NotificationCenter::defaultCenter().post(AppMessageCountChangeNotification, nullptr, std::move(info));
}

std::int64_t AppMessageManager::appMessageCount() const {
    const std::lock_guard guard(lock_);
    return appMsgCount_;
}
