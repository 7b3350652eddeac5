// The message counter, in the part the transfer entry needs: it adds the photo-backup counts (none
// are counted yet) to the transfer counts the hub reports and announces the sum to the badges.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/notification_center.h"

namespace platform {
class DispatchQueue;
}

// From the transfer entry to the counter: the hub's counts record.
inline constexpr const char* TransferTaskListCountChangedNotification = "TransferTaskListCountChangedNotification";
// From the counter to the badges.
inline constexpr const char* AppMessageCountChangeNotification = "AppMessageCountChangeNotification";
inline constexpr const char* kAMCAppMsgCount = "kAMCAppMsgCount";
inline constexpr const char* AMCTransferCount = "AMCTransferCount";
inline constexpr const char* AMCTransferErrCount = "AMCTransferErrCount";
inline constexpr const char* AMCTransPauseCount = "AMCTransPauseCount";
inline constexpr const char* AMCAutoBckupCount = "AMCAutoBckupCount";
inline constexpr const char* AMCManualBakcupCount = "AMCManualBakcupCount";

class AppMessageManager {
public:
    static AppMessageManager& instance();

    // On the counter's queue: keeps the counts, sets the application icon's badge to their sum (on
    // the main thread) and posts AppMessageCountChangeNotification.
    void transferCountChanged(const platform::Notification& note);
    // The sum announced last (also the application icon's badge).
    std::int64_t appMessageCount() const;

private:
    AppMessageManager();
    void postCounts();

    std::shared_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<platform::NotificationCenter::Token> observer_;
    mutable std::mutex lock_;
    std::int64_t transferCount_ = 0;
    std::int64_t errorCount_ = 0;
    std::int64_t pauseCount_ = 0;
    std::int64_t autoBackupCount_ = 0;
    std::int64_t manualBackupCount_ = 0;
    std::int64_t appMsgCount_ = 0;
};
