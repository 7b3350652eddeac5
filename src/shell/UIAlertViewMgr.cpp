/*
 * Collects alerts as they are shown and lets go of those nobody else holds. The hook from InitMgr
 * passes each alert to pushAlertView, which restarts a one-shot timer; processCheckAlert prunes
 * the list and arms the timer again while entries remain.
 */
#include "shell/UIAlertViewMgr.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"

using platform::ui::AlertView;

UIAlertViewManager& UIAlertViewManager::instance() {
    static auto* manager = new UIAlertViewManager();
    return *manager;
}

void UIAlertViewManager::pushAlertView(const std::shared_ptr<AlertView>& alert) {
    if (!alert) return;
    alertViewArray_.push_back(alert);
    scheduleCheck();
}

void UIAlertViewManager::removeAlertView(const AlertView* alert) {
    std::erase_if(alertViewArray_, [alert](const auto& listed) { return listed.get() == alert; });
    if (alertViewArray_.empty()) stopCheck();
}

void UIAlertViewManager::dissmissAllAlertViews() {
    stopCheck();
    // The list is moved to a local first, so a dismissal that calls back into removeAlertView
    // cannot disturb the loop.
    const auto alerts = std::move(alertViewArray_);
    alertViewArray_.clear();
    for (const auto& alert : alerts) alert->dismissWithClickedButtonIndex(0, false);
}

void UIAlertViewManager::processCheckAlert() {
    stopCheck();
    // Held only by the list: closed and released by its owner.
    std::erase_if(alertViewArray_, [](const auto& alert) { return alert.use_count() == 1; });
    if (!alertViewArray_.empty()) scheduleCheck();
}

void UIAlertViewManager::scheduleCheck() {
    // Keeps at most one check pending. An alert pushed at 0 s and another at 3 s lead to a single
    // check at 8 s.
    stopCheck();
    checkAlertTimer_ = platform::RunLoop::main().postDelayed(kCheckInterval, [this] { processCheckAlert(); });
}

void UIAlertViewManager::stopCheck() {
    if (checkAlertTimer_) checkAlertTimer_->invalidate();
    checkAlertTimer_.reset();
}

void UIAlertViewMgr::InitMgr() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::Interceptors::install<void(AlertView&)>(
            "UIAlertView", "UIAlertView::show", platform::Interceptors::Scope::ClassAndSubclasses,
            [](AlertView& alert, const platform::Interceptors::Next<void(AlertView&)>& next) {
                // Needs the alert to be owned by a shared_ptr, since the list shares that
                // ownership.
                UIAlertViewManager::instance().pushAlertView(
                    std::static_pointer_cast<AlertView>(alert.shared_from_this()));
                next(alert);
            });
    });
}

void UIAlertViewMgr::dismissAll() { UIAlertViewManager::instance().dissmissAllAlertViews(); }
