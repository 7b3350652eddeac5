// The sign-in side of the mobile-data gate: after sign-in, and after a network change, a short toast
// on 2G/3G (at most once in 300 s, only when the user's setting allows it), and after sign-in the
// user's favourite downloads and uploads resume where the network and the mobile-data gate allow. The flags from any thread;
// showFlowPrompt on the main thread.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/foundation/value.h"

class AllowTransferCls {
public:
    static AllowTransferCls& instance();

    bool finishedLogin() const { return finishedLogin_.load(); }
    void setFinishedLogin(bool finished) { finishedLogin_.store(finished); }
    bool confirmFlowAllow() const { return confirmFlowAllow_.load(); }
    void setConfirmFlowAllow(bool allow) { confirmFlowAllow_.store(allow); }
    std::optional<platform::Date> showDate() const;

    void showFlowPrompt(bool resume);
    // More than 300 s passed from the date to now.
    static bool intervalSinceNow(platform::Date date);

    // Flags off, no toast shown yet (tests).
    void reset();

private:
    AllowTransferCls() = default;
    void resumeTransfers();

    std::atomic<bool> finishedLogin_{false};
    std::atomic<bool> confirmFlowAllow_{false};
    mutable std::mutex mutex_;
    std::optional<platform::Date> showDate_;
};
