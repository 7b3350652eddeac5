// The process-wide network state: whether the cloud service's host is reachable and through which
// link (0 not reachable, 1 Wi-Fi or another non-mobile link, 2 mobile). Tests the host on a global
// queue and updates on the main thread; announces changes with "networkStatusChangeNotification"
// (the first result after start is not announced) and re-tests every 30 s while the host is down.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class ViewController;
}

inline constexpr const char* kNetworkStatusChangeNotification = "networkStatusChangeNotification";

class NetWorkManager : public std::enable_shared_from_this<NetWorkManager> {
public:
    // The process's instance, started on first use and never destroyed.
    static NetWorkManager& instance();
    // A started instance of its own (tests); it stops when released. It announces its changes on
    // `announceTo` (the default centre when none), which must outlive it.
    static std::shared_ptr<NetWorkManager> create(platform::NotificationCenter* announceTo = nullptr);
    ~NetWorkManager();

    // Starts a test unless one is running.
    void checkReachable();
    // Starts a test; with a block always, without one only when none is running. The block gets
    // the new status on the main thread after the state was updated.
    void checkReachable(std::function<void(std::int32_t)> block);

    // The last tested status; 0 until the first test completed. Readable from any thread.
    std::int32_t networkStatus() const { return networkStatus_.load(); }
    std::int32_t preNetworkStatus() const;
    bool isChecking() const;
    bool isAutoCounting() const;
    bool isStartChange() const;
    // When the pending retest is due (clock monotonic nanoseconds), while one is pending.
    std::optional<std::int64_t> retestDeadline() const;

    // The cloud service's host name that is tested: the host of "ServerUrl" in the bundle
    // configuration "Config_Distribution", else a built-in name.
    const std::string& hostName() const { return hostName_; }

    // The page shown while the network cannot be reached: the bundle's "NetWorkError.html" titled
    // "网络无法连接", made by the local page maker; null while none is installed.
    std::shared_ptr<platform::ui::ViewController> getNetWorkErrorViewController() const;
    // The screen of a bundled HTML page (title, full path), installed by the web pages at start.
    using LocalPageMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(const std::string& title, const std::string& htmlPath)>;
    static void setLocalPageMaker(LocalPageMaker maker);

private:
    explicit NetWorkManager(platform::NotificationCenter& announceTo);
    void start();
    void updateNetwrokStatus(std::int32_t status);
    void retest();

    const std::string hostName_;
    platform::NotificationCenter& announceTo_;
    std::atomic<std::int32_t> networkStatus_{0};
    mutable std::mutex mutex_;
    std::int32_t preNetworkStatus_ = 0;
    bool isChecking_ = false;
    bool recheckWanted_ = false;        // a change came while a check was under way
    std::uint64_t startedChecks_ = 0;   // serial of the latest check started
    std::uint64_t appliedCheck_ = 0;    // serial of the latest check whose answer was taken
    bool isAutoCounting_ = false;
    bool isStartChange_ = false;
    std::shared_ptr<platform::Timer> retestTimer_;
    std::optional<std::int64_t> retestDeadline_;
    std::shared_ptr<platform::NotificationCenter::Token> reachabilityObserver_;
};
