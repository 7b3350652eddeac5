// The common base of the program's screen controllers: a title label in the navigation bar, a wait
// pop-up over the screen, toasts over the main window, toast and confirm pop-ups made on first
// use, and on phones a left swipe on the screen or its navigation bar that asks the screen for
// its right-hand tool menu (showRightMaskView). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view_controller.h"
#include "shell/base/MaskLayerInfoViewController.h"

class CloudWaitProgress;
class ConfirmMenuViewController;
class ToastLayerViewController;

namespace platform::ui {
class NavigationController;
class SwipeGestureRecognizer;
}  // namespace platform::ui

class CloudBaseController : public platform::ui::ViewController {
public:
    using Block = MaskLayerInfoViewController::Block;

    CloudBaseController();
    explicit CloudBaseController(std::string nibName);
    ~CloudBaseController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Hooks for subclasses. The title view for the navigation item (a NavigationTitleLabel here;
    // null keeps the platform title); whether to make the left swipes (phones only); the menu.
    virtual std::shared_ptr<platform::ui::View> getTitleView();
    virtual bool checkShouldAddSwipeGesture();
    virtual void showRightMaskView() {}

    // Into the label title view (the platform title then empty) or the platform title; an empty
    // title keeps the platform title held.
    void setTitle(std::string title) override;
    // The title last given: the label title view's text, or the platform title of a screen
    // without one.
    const std::string& title() const { return customTitle_; }

    // Shows the wait pop-up over the screen's view, or changes its message.
    void showWaitProgress(const std::string& message);
    // Takes the wait pop-up away at once; nothing when none shows.
    void hideWaitProgress();
    bool isWaitProgressShown() const { return waitProgress_ != nullptr; }

    // Toasts over the main window, centred, for 2 s; each replaces the one before.
    void showOKToast(const std::string& message);
    void showFailToast(const std::string& message);
    // The fail toast of a list load that answered `code` (not 0): network, unreadable name or other.
    void showListLoadFailToast(std::int64_t code);
    void showNormalToast(const std::string& message, const std::string& iconName);
    // The screen's toast pop-up, centred in the view; a tap on its mask hides it, then runs the block.
    void popToastTip(const std::string& tip, int toastType, const std::shared_ptr<platform::ui::View>& view,
                     Block cancelMaskBlock = {});
    std::shared_ptr<ToastLayerViewController> currentToastLayerViewController();
    std::shared_ptr<ConfirmMenuViewController> currentConfirmMenuCtrl();

    // A recognized left swipe: the menu, unless a search is active, a list is in multiple
    // selection or nobody is signed in.
    void swipeLeft();
    // Whether a list is in multi-select mode or a search overlay is open anywhere: the general
    // state centre, above this library, installs the question. None: neither.
    static void setInterfaceStateQuery(std::function<bool()> query);

    const std::shared_ptr<platform::ui::SwipeGestureRecognizer>& leftSwipeForView() const { return leftSwipeForView_; }
    const std::shared_ptr<platform::ui::SwipeGestureRecognizer>& leftSwipeForNav() const { return leftSwipeForNav_; }

private:
    std::shared_ptr<ToastLayerViewController> toastLayerViewController_;
    std::shared_ptr<ConfirmMenuViewController> confirmCtrl_;
    std::string customTitle_;
    std::shared_ptr<CloudWaitProgress> waitProgress_;
    std::shared_ptr<platform::ui::SwipeGestureRecognizer> leftSwipeForView_;
    std::shared_ptr<platform::ui::SwipeGestureRecognizer> leftSwipeForNav_;
    std::weak_ptr<platform::ui::NavigationController> curNav_;
};
