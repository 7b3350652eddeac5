// A block-based reachability monitor for one host name: once started it answers every change of
// the process's network state (reachability.h) on the run loop it was started on, by calling its
// reachable or unreachable block and then posting its change notification with itself as the
// object. The process keeps a started monitor alive until stopNotifier().
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/reachability.h"

namespace platform {

class HostReachabilityMonitor : public std::enable_shared_from_this<HostReachabilityMonitor> {
public:
    using Block = std::function<void(HostReachabilityMonitor&)>;

    static std::shared_ptr<HostReachabilityMonitor> forHostName(std::string hostName, std::string changedNotification);
    ~HostReachabilityMonitor();
    HostReachabilityMonitor(const HostReachabilityMonitor&) = delete;
    HostReachabilityMonitor& operator=(const HostReachabilityMonitor&) = delete;

    void setReachableBlock(Block block);
    void setUnreachableBlock(Block block);

    // On the calling thread's run loop; false when already started.
    bool startNotifier();
    // No block runs and nothing is posted after it returns (on the loop's thread).
    void stopNotifier();

    NetworkStatus currentReachabilityStatus() const { return reachability_.currentStatus(); }
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
    bool isReachableViaWiFi() const { return currentReachabilityStatus() == NetworkStatus::ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return currentReachabilityStatus() == NetworkStatus::ReachableViaWWAN; }
    const std::string& hostName() const { return hostName_; }
    const std::string& changedNotification() const { return notification_; }

private:
    struct Notifier;
    HostReachabilityMonitor(std::string hostName, std::string changedNotification);
    void changed();

    Reachability reachability_;
    std::string hostName_;
    std::string notification_;
    mutable std::mutex mutex_;
    Block reachable_;
    Block unreachable_;
    std::shared_ptr<Notifier> notifier_;
};

}  // namespace platform
