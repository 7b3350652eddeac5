// The mobile-data gate: objects that move data register while they do; on cellular the gate tells
// them to pause and asks "正在使用非wifi网络" / "是否继续?". "继 续" lets them go on and silences the
// question until Wi-Fi, no network or a return to the foreground clears the date; "取 消" leaves
// them paused and says they wait for Wi-Fi. Wi-Fi lets everyone go on and closes the question. Network changes and the pop-up on the main thread; the
// observer list from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"

class WeakReferenceObj;

namespace platform {
class Object;
}

namespace platform::ui {
class ViewController;
}

// The gate's observers; every operation is optional (the defaults do nothing).
class NetworkMonitorManagerDelegete {
public:
    virtual ~NetworkMonitorManagerDelegete() = default;
    virtual void networkMonitorShouldPauseTask() {}
    virtual void networkMonitorShouldKeepOnTask() {}
    virtual void networkMonitorDidClickCancel() {}
};

class NetworkMonitorManager {
public:
    static NetworkMonitorManager& instance();
    static NetworkMonitorManager& shareManager() { return instance(); }

    // Registers the observer once (held weakly); on cellular asks at once.
    void startMonitor(const std::shared_ptr<platform::Object>& observer);
    // Unregisters it; the pop-up stays.
    void stopMonitor(const std::shared_ptr<platform::Object>& observer);
    bool monitoring() const { return monitoring_.load(); }

    std::int32_t getCurNetworkStatus() const;
    bool isNetworkViaWWAN() const { return getCurNetworkStatus() == 2; }
    void handleNetworkStatusChanged(std::int32_t status);
    void showAlertView();
    void clearNextShowAlertDate();
    std::optional<platform::Date> nextShowAlertDate() const;
    // Within the hour after "继 续".
    bool canPerformTaskWithNoWifi() const;
    // "取 消" was chosen and no network change or return to the foreground has cleared it since.
    bool declinedMobileData() const;
    // Whether paused transfers may resume now: on Wi-Fi, or on cellular after "继 续".
    bool mayResumeTransfers() const;
    void pauseAllTasks();
    void keepOnAllTasks();
    void didClickAlertCancelAction();

    void didEnterBackground() {}
    void willEnterForeground();

    // Forgets observers, date and pop-up (tests).
    void reset();

private:
    NetworkMonitorManager();
    std::vector<std::shared_ptr<NetworkMonitorManagerDelegete>> liveObservers() const;
    void closeAlert(bool animated);

    std::atomic<bool> monitoring_{false};
    mutable std::mutex mutex_;   // the observer list and the date
    std::vector<std::shared_ptr<WeakReferenceObj>> observerObjArray_;
    std::optional<platform::Date> nextShowAlertDate_;
    bool declined_ = false;
    std::shared_ptr<platform::ui::ViewController> alertConfirmView_;   // main thread
    std::shared_ptr<platform::NotificationCenter::Token> networkToken_;
};
