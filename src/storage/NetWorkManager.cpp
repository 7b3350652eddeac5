#include "storage/NetWorkManager.h"

#include <utility>

#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/net/url_parts.h"

namespace {

constexpr const char* kDefaultServiceHost = "cloud.velto.com";
constexpr double kRetestInterval = 30.0;

// The host of an address such as "http://user@host:8080/path"; empty when there is none.
std::string hostOf(std::string_view url) {
    const auto parts = platform::url::parse(url);
    if (!parts) return {};
    const std::string& host = parts->host;
    if (host.starts_with('[')) return host.substr(1, host.size() - 2);   // IPv6 literal
    return host;
}

std::string serviceHostName() {
    const platform::Value config = platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution");
    if (const auto url = config["ServerUrl"].asText()) {
        if (std::string host = hostOf(*url); !host.empty()) return host;
    }
    return kDefaultServiceHost;
}

}  // namespace

NetWorkManager& NetWorkManager::instance() {
    static const auto* const manager = new std::shared_ptr<NetWorkManager>(create());   // never destroyed
    return **manager;
}

std::shared_ptr<NetWorkManager> NetWorkManager::create(platform::NotificationCenter* announceTo) {
    std::shared_ptr<NetWorkManager> manager(
        new NetWorkManager(announceTo ? *announceTo : platform::NotificationCenter::defaultCenter()));
    manager->start();
    return manager;
}

NetWorkManager::NetWorkManager(platform::NotificationCenter& announceTo)
    : hostName_(serviceHostName()), announceTo_(announceTo) {}

NetWorkManager::~NetWorkManager() {
    if (retestTimer_) retestTimer_->invalidate();
}

void NetWorkManager::start() {
    const std::weak_ptr<NetWorkManager> weak = weak_from_this();
    reachabilityObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kNetworkReachabilityChangedNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto self = weak.lock()) self->checkReachable();
        });
    {
        std::lock_guard lock(mutex_);
        isStartChange_ = true;
    }
    checkReachable();
}

void NetWorkManager::checkReachable() { checkReachable({}); }

void NetWorkManager::checkReachable(std::function<void(std::int32_t)> block) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        // A check under way may have read the state before this change: one more follows it.
        if (!block && isChecking_) {
            recheckWanted_ = true;
            return;
        }
        isChecking_ = true;
        serial = ++startedChecks_;
    }
    const std::weak_ptr<NetWorkManager> weak = weak_from_this();
    platform::DispatchQueue::global()->async([weak, serial, host = hostName_, block = std::move(block)]() mutable {
        const auto status = static_cast<std::int32_t>(platform::Reachability::forHostName(host).currentStatus());
        platform::DispatchQueue::main()->async([weak, serial, status, block = std::move(block)] {
            const auto self = weak.lock();
            if (!self) return;
            // Checks run on concurrent queues: an answer that arrives after a later check's answer
            // is out of date and changes nothing.
            bool current = false, again = false;
            {
                std::lock_guard lock(self->mutex_);
                current = serial > self->appliedCheck_;
                if (current) self->appliedCheck_ = serial;
                if (serial == self->startedChecks_) {
                    self->isChecking_ = false;
                    again = std::exchange(self->recheckWanted_, false);
                }
            }
            if (current) self->updateNetwrokStatus(status);
            if (block) block(current ? status : self->networkStatus());
            if (again) self->checkReachable();
        });
    });
}

void NetWorkManager::updateNetwrokStatus(std::int32_t status) {
    networkStatus_.store(status);
    bool announce = false;
    {
        std::lock_guard lock(mutex_);
        if (status == 0 && !isAutoCounting_) {
            isAutoCounting_ = true;
            const std::weak_ptr<NetWorkManager> weak = weak_from_this();
            retestTimer_ = platform::RunLoop::main().postDelayed(kRetestInterval, [weak] {
                if (const auto self = weak.lock()) self->retest();
            });
            retestDeadline_ = platform::Clock::current().monotonicNanos() +
                              static_cast<std::int64_t>(kRetestInterval * 1'000'000'000);
        }
        if (isStartChange_) {
            isStartChange_ = false;   // the first result is recorded, never announced
            preNetworkStatus_ = status;
        } else if (status != preNetworkStatus_) {
            preNetworkStatus_ = status;
            announce = true;
        }
    }
    if (announce) announceTo_.post(kNetworkStatusChangeNotification);
}

void NetWorkManager::retest() {
    {
        std::lock_guard lock(mutex_);
        isAutoCounting_ = false;
        retestTimer_.reset();
        retestDeadline_.reset();
    }
    if (networkStatus() == 0) checkReachable();
}

std::int32_t NetWorkManager::preNetworkStatus() const {
    std::lock_guard lock(mutex_);
    return preNetworkStatus_;
}

bool NetWorkManager::isChecking() const {
    std::lock_guard lock(mutex_);
    return isChecking_;
}

bool NetWorkManager::isAutoCounting() const {
    std::lock_guard lock(mutex_);
    return isAutoCounting_;
}

std::optional<std::int64_t> NetWorkManager::retestDeadline() const {
    std::lock_guard lock(mutex_);
    return retestDeadline_;
}

bool NetWorkManager::isStartChange() const {
    std::lock_guard lock(mutex_);
    return isStartChange_;
}

namespace {

NetWorkManager::LocalPageMaker& localPageMaker() {
    static auto* maker = new NetWorkManager::LocalPageMaker;
    return *maker;
}

}  // namespace

void NetWorkManager::setLocalPageMaker(LocalPageMaker maker) { localPageMaker() = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> NetWorkManager::getNetWorkErrorViewController() const {
    const auto& maker = localPageMaker();
    if (!maker) return nullptr;
    return maker("网络无法连接", platform::Bundle::main().pathForResource("NetWorkError.html", "").value_or(""));
}
