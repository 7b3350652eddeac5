// The alert registry: the alert views shown so far, so that all of them can be closed at once
// (UIAlertView dismissAll). Alerts register when shown, through the hook on the platform alert
// view's show that InitMgr installs. Closed alerts that nothing else holds leave the list at the
// check 5 s after the last registration (and every 5 s while alerts remain). Main thread only
// (the instance is made safely from any thread).
#pragma once

#include <memory>
#include <vector>

namespace platform {
class Timer;
}
namespace platform::ui {
class AlertView;
}

class UIAlertViewManager {
public:
    static constexpr double kCheckInterval = 5.0;

    static UIAlertViewManager& instance();

    // Lists the alert (held strongly) and restarts the check.
    void pushAlertView(const std::shared_ptr<platform::ui::AlertView>& alert);
    // Unlists it; the check stops when the list is empty.
    void removeAlertView(const platform::ui::AlertView* alert);
    // Closes every listed alert (index 0, no animation) and empties the list; the check stops.
    void dissmissAllAlertViews();
    // Drops the listed alerts nothing else holds; checks again later while alerts remain.
    void processCheckAlert();

    const std::vector<std::shared_ptr<platform::ui::AlertView>>& alertViews() const { return alertViewArray_; }
    bool hasPendingCheck() const { return checkAlertTimer_ != nullptr; }

    UIAlertViewManager(const UIAlertViewManager&) = delete;
    UIAlertViewManager& operator=(const UIAlertViewManager&) = delete;

private:
    UIAlertViewManager() = default;
    void scheduleCheck();
    void stopCheck();

    std::vector<std::shared_ptr<platform::ui::AlertView>> alertViewArray_;
    std::shared_ptr<platform::Timer> checkAlertTimer_;
};

// UIAlertView(Mgr).
class UIAlertViewMgr {
public:
    UIAlertViewMgr() = delete;
    // Once: every alert view shown ("UIAlertView::show") registers itself first.
    static void InitMgr();
    // Closes every registered alert view.
    static void dismissAll();
};
