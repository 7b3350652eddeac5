#include "platform/net/reachability_monitor.h"

#include <atomic>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace platform {

// The registration of a started monitor; `live` turns off at stop, so posts already queued on the
// loop are dropped.
struct ReachabilityMonitor::Notifier {
    std::shared_ptr<NotificationCenter::Token> token;
    std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>>(true);
};

ReachabilityMonitor::ReachabilityMonitor(Reachability reachability) : reachability_(std::move(reachability)) {}

ReachabilityMonitor::~ReachabilityMonitor() { stopNotifier(); }

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::reachabilityForInternetConnection() {
    return std::shared_ptr<ReachabilityMonitor>(new ReachabilityMonitor(Reachability::forInternetConnection()));
}

bool ReachabilityMonitor::startNotifier() {
    if (notifier_) return false;
    auto notifier = std::make_shared<Notifier>();
    std::weak_ptr<RunLoop> loop = RunLoop::currentShared();
    std::weak_ptr<ReachabilityMonitor> self = weak_from_this();
    auto live = notifier->live;
    notifier->token = NotificationCenter::defaultCenter().observe(
        kNetworkReachabilityChangedNotification, nullptr, [loop, self, live](const Notification&) {
            const auto target = loop.lock();
            if (!target) return;
            target->post([self, live] {
                const auto monitor = self.lock();
                if (monitor && live->load())
                    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, monitor.get());
            });
        });
    notifier_ = std::move(notifier);
    return true;
}

void ReachabilityMonitor::stopNotifier() {
    if (!notifier_) return;
    notifier_->live->store(false);
    NotificationCenter::defaultCenter().remove(notifier_->token);
    notifier_.reset();
}

}  // namespace platform
