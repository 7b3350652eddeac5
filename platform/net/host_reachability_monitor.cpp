/*
 * Turns process-wide reachability notifications into block calls and a named notification on the
 * run loop where the monitor was started. The observer may run on another thread, so it only posts
 * to the loop, and changed() does the work there. Each start has a Notifier whose `live` flag cuts
 * off changes still queued when it is stopped. A process-wide set holds started monitors until
 * stopNotifier().
 */
#include "platform/net/host_reachability_monitor.h"

#include <atomic>
#include <algorithm>
#include <set>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// Started monitors, kept alive by the process until they are stopped.
struct StartedMonitors {
    std::mutex mutex;
    std::set<std::shared_ptr<HostReachabilityMonitor>> monitors;
};

StartedMonitors& startedMonitors() {
    static auto* started = new StartedMonitors;
    return *started;
}

}  // namespace

// The registration of a started monitor; `live` turns off at stop, so changes already queued on the loop are dropped.
struct HostReachabilityMonitor::Notifier {
    std::shared_ptr<NotificationCenter::Token> token;
    std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>>(true);
};

HostReachabilityMonitor::HostReachabilityMonitor(std::string hostName, std::string changedNotification)
    : reachability_(Reachability::forHostName(hostName)), hostName_(std::move(hostName)),
      notification_(std::move(changedNotification)) {}

HostReachabilityMonitor::~HostReachabilityMonitor() { stopNotifier(); }

std::shared_ptr<HostReachabilityMonitor> HostReachabilityMonitor::forHostName(std::string hostName,
                                                                              std::string changedNotification) {
    // The constructor is private, which rules out make_shared; shared ownership is needed for
    // shared_from_this() at start.
    return std::shared_ptr<HostReachabilityMonitor>(
        new HostReachabilityMonitor(std::move(hostName), std::move(changedNotification)));
}

void HostReachabilityMonitor::setReachableBlock(Block block) {
    std::lock_guard lock(mutex_);
    reachable_ = std::move(block);
}

void HostReachabilityMonitor::setUnreachableBlock(Block block) {
    std::lock_guard lock(mutex_);
    unreachable_ = std::move(block);
}

bool HostReachabilityMonitor::startNotifier() {
    std::shared_ptr<Notifier> notifier;
    {
        std::lock_guard lock(mutex_);
        // Claiming notifier_ under the lock lets one of several concurrent starts go on.
        if (notifier_) return false;
        notifier = std::make_shared<Notifier>();
        notifier_ = notifier;
    }
    std::weak_ptr<RunLoop> loop = RunLoop::currentShared();
    // Weak, so that a queued change does not prolong the monitor's life.
    std::weak_ptr<HostReachabilityMonitor> self = weak_from_this();
    {
        auto& started = startedMonitors();
        std::lock_guard lock(started.mutex);
        started.monitors.insert(shared_from_this());
    }
    auto live = notifier->live;
    notifier->token = NotificationCenter::defaultCenter().observe(
        kNetworkReachabilityChangedNotification, nullptr, [loop, self, live](const Notification&) {
            const auto target = loop.lock();
            if (!target || !live->load()) return;
            target->post([self, live] {
                // The strong reference keeps the monitor alive through changed(), even when its
                // block calls stopNotifier().
                const auto monitor = self.lock();
                if (monitor && live->load()) monitor->changed();
            });
        });
    return true;
}

void HostReachabilityMonitor::changed() {
    Block block;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that the block runs unlocked and may itself replace blocks or stop the
        // monitor, both of which take mutex_.
        block = isReachable() ? reachable_ : unreachable_;
    }
    if (block) block(*this);
    NotificationCenter::defaultCenter().post(notification_, this);
}

void HostReachabilityMonitor::stopNotifier() {
    std::shared_ptr<Notifier> notifier;
    {
        std::lock_guard lock(mutex_);
        // Leaves notifier_ empty: a second stop returns early, and the monitor can be started
        // again.
        notifier = std::move(notifier_);
    }
    if (!notifier) return;
    notifier->live->store(false);
    NotificationCenter::defaultCenter().remove(notifier->token);
    // Last: this may drop the process's hold on the monitor.
    auto& started = startedMonitors();
    // Outlives the lock below, so if this is the last reference the monitor is destroyed after the
    // set's mutex is released.
    std::shared_ptr<HostReachabilityMonitor> kept;
    {
        std::lock_guard lock(started.mutex);
        const auto it = std::find_if(started.monitors.begin(), started.monitors.end(),
                                     [this](const auto& m) { return m.get() == this; });
        if (it != started.monitors.end()) {
            kept = *it;
            started.monitors.erase(it);
        }
    }
}

}  // namespace platform
