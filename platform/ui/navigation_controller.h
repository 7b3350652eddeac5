// Navigation controllers: a stack of controllers whose top one shows under a navigation bar that
// shows their navigation items. The stack changes at once; the views swap and the appearance
// callbacks follow as the controller transitions do (view_controller.h), and only while the
// navigation controller itself is shown. A pan from the left edge takes the top controller off
// by hand (unless it or the recognizer is switched off); the back button pops. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/navigation_bar.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class NavigationController;
class PanGestureRecognizer;
class Toolbar;

// Operations a delegate leaves out do nothing.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    // Before and after the controller that becomes the top one shows (push, pop, set, swipe).
    virtual void navigationControllerWillShowViewController(NavigationController& navigationController,
                                                           ViewController& controller, bool animated) {}
    virtual void navigationControllerDidShowViewController(NavigationController& navigationController,
                                                          ViewController& controller, bool animated) {}
};

class NavigationController : public ViewController {
public:
    // How near the left edge the swipe back must begin, and how far (as a part of the width) or how
    // fast (points per second) it must go to take the top controller off.
    static constexpr double kEdgeWidth = 20;
    static constexpr double kPopDistance = 0.5;
    static constexpr double kPopVelocity = 600;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);
    // With a bar of the caller's class in place of the plain one (null: the plain one); the bar
    // gets the controller's delegate through its own setDelegate().
    NavigationController(std::shared_ptr<NavigationBar> navigationBar,
                         std::shared_ptr<ViewController> rootViewController);
    ~NavigationController() override;

    // The stack, root first.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // What the top controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // The four stack operations are virtual so that a subclass's transitions apply to every caller,
    // the back button and the swipe back included.
    // Pushing no controller, or one that is in the stack already, is ignored.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped controller; null (and nothing changes) with one controller or none.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped controllers, bottom first.
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Pops the controllers above `controller`; empty (and nothing changes) when it is not in the
    // stack or is the top.
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController& controller,
                                                                              bool animated);
    // Null entries and repeats are left out; controllers leaving the stack leave as children too.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // Held weakly.
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_ = delegate; }

    // The bar shows the stack's navigation items; its back button pops.
    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBar_->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The bar along the bottom that shows the top controller's toolbar items; hidden at first.
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    bool isToolbarHidden() const;
    void setToolbarHidden(bool hidden, bool animated = false);

    // The edge pan that pops; switching it off stops the swipe back for every screen, a
    // controller's isInteractivePopEnabled() for that screen.
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return popGesture_; }

    // The bar along the top (below the status bar), the toolbar along the bottom, and the top
    // controller's view between them, or under a bar when that controller extends its layout
    // under that edge and the bar is translucent (or it includes opaque bars).
    void loadView() override;

protected:
    void layoutContent() override;
    // Only the top controller.
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    class Coordinator;
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(const std::shared_ptr<ViewController>& controller);
    // Puts the new top's view in place of the old top's and runs the appearance transition.
    void showTop(const std::shared_ptr<ViewController>& oldTop, bool animated, bool pushed);
    // The bar's items and the toolbar's follow the stack.
    void syncBarItems(bool animated);
    // Lays the content out again after a bar showed or hid.
    void relayout(bool animated);
    // The swipe back: begin (the controller below comes in under the top), follow, end (done or
    // undone).
    bool mayBeginSwipe() const;
    void swipeChanged();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<PanGestureRecognizer> popGesture_;
    std::shared_ptr<Coordinator> coordinator_;   // the bar's and the pan's delegate
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    // The controller that comes in under the top during a swipe back.
    std::shared_ptr<ViewController> swipeTarget_;
};

}  // namespace platform::ui
