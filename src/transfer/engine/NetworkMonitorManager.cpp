/*
 * Pauses and resumes the registered observers as the network changes, and asks the user before
 * mobile data is used. A status change, a new observer or a return to the foreground can lead to
 * showAlertView, which pauses everyone and then shows the question. The answer is kept as a date
 * or a declined flag under the mutex, and later calls read it to decide whether to ask again or
 * let transfers resume. Observers are called with the mutex released, because it is not recursive
 * and they may call back into this class.
 */
#include "transfer/engine/NetworkMonitorManager.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/EngineUIHooks.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/WeakReferenceObj.h"

namespace {
constexpr double kMonitorSilenceSeconds = 3600;
constexpr double kWaitForWifiToastSeconds = 2.0;
constexpr const char* kWaitForWifiNotice = "传输已暂停，连接Wi-Fi后继续";
}

NetworkMonitorManager& NetworkMonitorManager::instance() {
    static auto* const monitor = new NetworkMonitorManager;   // never destroyed
    return *monitor;
}

NetworkMonitorManager::NetworkMonitorManager() {
    // Delivery on the main queue lets the handler touch the pop-up directly. Capturing this is
    // sound because the instance is never destroyed.
    networkToken_ = platform::NotificationCenter::defaultCenter().observe(
        kNetworkStatusChangeNotification, nullptr,
        [this](const platform::Notification&) { handleNetworkStatusChanged(getCurNetworkStatus()); },
        platform::DispatchQueue::main());
}

void NetworkMonitorManager::startMonitor(const std::shared_ptr<platform::Object>& observer) {
    if (!observer) return;
    {
        std::lock_guard lock(mutex_);
        auto holder = WeakReferenceObj::weakReferenceWithObject(observer);
        // Compares the held objects through their weak holders, so registering twice doesn't bring
        // every callback twice.
        const bool known = std::any_of(observerObjArray_.begin(), observerObjArray_.end(),
                                       [&](const auto& held) { return held->isEqual(*holder); });
        if (!known) observerObjArray_.push_back(std::move(holder));
        monitoring_ = true;
    }
    // Must stay outside the locked block: showAlertView takes the same mutex to read the date and
    // to list the observers.
    if (isNetworkViaWWAN()) showAlertView();
}

void NetworkMonitorManager::stopMonitor(const std::shared_ptr<platform::Object>& observer) {
    if (!observer || !monitoring_) return;
    std::lock_guard lock(mutex_);
    std::erase_if(observerObjArray_, [&](const auto& held) { return held->weakRef() == observer; });
    // Monitoring ends only when the list is empty; other observers keep it on.
    if (observerObjArray_.empty()) monitoring_ = false;
}

std::int32_t NetworkMonitorManager::getCurNetworkStatus() const { return NetWorkManager::instance().networkStatus(); }

void NetworkMonitorManager::handleNetworkStatusChanged(std::int32_t status) {
    switch (status) {
    // On cellular without monitoring, an old answer is dropped so that the next startMonitor asks
    // again. With monitoring on, the answer stays and showAlertView respects it.
    case 2:
        if (!monitoring_)
            clearNextShowAlertDate();
        else if (APIUtil::getTelecomsOperatorAccessTechnology())
            showAlertView();
        break;
    case 1:
        // Cleared before the observers are told, so one that checks declinedMobileData() while
        // resuming doesn't see the old refusal.
        clearNextShowAlertDate();
        keepOnAllTasks();
        closeAlert(true);
        break;
    case 0:
        clearNextShowAlertDate();
        break;
    default:
        break;
    }
}

void NetworkMonitorManager::showAlertView() {
    if (!platform::RunLoop::isMainThread()) {
        platform::DispatchQueue::main()->async([this] { showAlertView(); });
        return;
    }
    // Tests only that a date is set, not whether it has passed. With "继 续" at second 1000 the date
    // is 4600; at 5000 canPerformTaskWithNoWifi() is false, yet the question stays silent and
    // mayResumeTransfers() is still true on cellular.
    if (nextShowAlertDate()) return;
    // Transfers stop before the question appears, so no observer that honours the pause goes on
    // using mobile data while the user decides.
    pauseAllTasks();
    const auto& ui = EngineUIHooks::installed();
    // The pop-up is built once and reused. If it is already on screen, a second request only
    // repeats the pause.
    if (alertConfirmView_) {
        const auto& shown = alertConfirmView_->viewIfLoaded();
        if (shown && shown->superview()) return;
    } else if (ui.makeConfirmation) {
        EngineUIHooks::Confirmation question;
        question.type = EngineUIHooks::Confirmation::kIconTwoTitles;
        question.cancelTitle = "取 消";
        question.confirmTitle = "继 续";
        question.title = "正在使用非wifi网络";
        question.subTitle = "是否继续?";
        question.noDismissForMaskClick = true;
        question.onCancel = [this] { didClickAlertCancelAction(); };
        question.onConfirm = [this] {
            {
                std::lock_guard lock(mutex_);
                // The date must be set before keepOnAllTasks(), as an observer may ask
                // mayResumeTransfers() from its callback.
                nextShowAlertDate_ = platform::Date{platform::currentDate().secondsSince1970 + kMonitorSilenceSeconds};
                declined_ = false;
            }
            keepOnAllTasks();
        };
        alertConfirmView_ = ui.makeConfirmation(question);
    }
    if (alertConfirmView_ && ui.showConfirmation) ui.showConfirmation(alertConfirmView_);
}

void NetworkMonitorManager::clearNextShowAlertDate() {
    std::lock_guard lock(mutex_);
    nextShowAlertDate_.reset();
    declined_ = false;
}

bool NetworkMonitorManager::declinedMobileData() const {
    std::lock_guard lock(mutex_);
    return declined_;
}

bool NetworkMonitorManager::mayResumeTransfers() const {
    switch (getCurNetworkStatus()) {
    case 1: return true;
    // Cellular needs an earlier "继 续"; no answer and a refusal both give false.
    case 2: return nextShowAlertDate().has_value();
    default: return false;
    }
}

std::optional<platform::Date> NetworkMonitorManager::nextShowAlertDate() const {
    std::lock_guard lock(mutex_);
    return nextShowAlertDate_;
}

bool NetworkMonitorManager::canPerformTaskWithNoWifi() const {
    const auto date = nextShowAlertDate();
    return date && *date > platform::currentDate();
}

std::vector<std::shared_ptr<NetworkMonitorManagerDelegete>> NetworkMonitorManager::liveObservers() const {
    std::vector<std::shared_ptr<NetworkMonitorManagerDelegete>> observers;
    // Takes strong references under the lock, so the observers stay alive through the callbacks
    // even if they unregister meanwhile. Dead objects and those that don't implement the delegate
    // are passed over.
    std::lock_guard lock(mutex_);
    for (const auto& held : observerObjArray_)
        if (auto observer = std::dynamic_pointer_cast<NetworkMonitorManagerDelegete>(held->weakRef()))
            observers.push_back(std::move(observer));
    return observers;
}

void NetworkMonitorManager::pauseAllTasks() {
    for (const auto& observer : liveObservers()) observer->networkMonitorShouldPauseTask();
}

void NetworkMonitorManager::keepOnAllTasks() {
    for (const auto& observer : liveObservers()) observer->networkMonitorShouldKeepOnTask();
}

void NetworkMonitorManager::didClickAlertCancelAction() {
    {
        std::lock_guard lock(mutex_);
        // Only the flag is set and no date, so the next showAlertView() asks again.
        declined_ = true;
    }
    if (const auto window = Util::mainWindow())
        platform::ui::ToastOverlay::makeToast(window, kWaitForWifiNotice, kWaitForWifiToastSeconds, "bottom");
    for (const auto& observer : liveObservers()) observer->networkMonitorDidClickCancel();
}

void NetworkMonitorManager::willEnterForeground() {
    if (monitoring_ && isNetworkViaWWAN()) {
        // Without this, a date from an earlier "继 续" would make showAlertView() return at once.
        clearNextShowAlertDate();
        showAlertView();
        return;
    }
    closeAlert(false);
    clearNextShowAlertDate();
}

void NetworkMonitorManager::closeAlert(bool animated) {
    if (!alertConfirmView_) return;
    const auto& shown = alertConfirmView_->viewIfLoaded();
    const auto& dismiss = EngineUIHooks::installed().dismissConfirmation;
    // Dismisses only a pop-up that is on screen, and keeps the object for the next question.
    if (shown && shown->superview() && dismiss) dismiss(alertConfirmView_, animated);
}

void NetworkMonitorManager::reset() {
    // Has to run before alertConfirmView_ is dropped below, since it needs the view to dismiss it.
    closeAlert(false);
    std::lock_guard lock(mutex_);
    observerObjArray_.clear();
    monitoring_ = false;
    nextShowAlertDate_.reset();
    declined_ = false;
    alertConfirmView_.reset();
}
