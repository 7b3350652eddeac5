// A reachability monitor object: reads the process's network state (reachability.h) and, once its
// notifier is started, posts kReachabilityChangedNotification with itself as the object on the run
// loop it was started on, after each change of that state.
#pragma once

#include <memory>

#include "platform/net/reachability.h"

namespace platform {

class NotificationCenter;
class RunLoop;

inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

class ReachabilityMonitor : public std::enable_shared_from_this<ReachabilityMonitor> {
public:
    static std::shared_ptr<ReachabilityMonitor> reachabilityForInternetConnection();
    ~ReachabilityMonitor();

    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    // On the calling thread's run loop; false when already started.
    bool startNotifier();
    // No post after it returns (on the loop's thread).
    void stopNotifier();

    NetworkStatus currentReachabilityStatus() const { return reachability_.currentStatus(); }

private:
    struct Notifier;
    explicit ReachabilityMonitor(Reachability reachability);

    Reachability reachability_;
    std::shared_ptr<Notifier> notifier_;
};

}  // namespace platform
