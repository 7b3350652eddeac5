// The phone frame's navigation controller: pushes and pops with layer transitions chosen by a
// transition code (0 the platform's own animation; 1-4 move in from the top, bottom, left, right;
// 5-8 reveal from the same sides). An animated push moves in from the right; a pop undoes the
// code the top controller was pushed with. Pops schedule a sweep of the navigator records 0.5 s
// later. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/navigation_controller.h"

namespace platform::ui {
class Transition;
}

class AnimatedNavigationController : public platform::ui::NavigationController {
public:
    using Controller = platform::ui::ViewController;

    // When a pop sweeps the navigator records.
    static constexpr double kSweepDelay = 0.5;
    // The key of the transitions on the view's layer.
    static constexpr const char* kTransitionKey = "transition";

    using NavigationController::NavigationController;

    // Animated: code 4; not animated: the platform push without animation.
    void pushViewController(std::shared_ptr<Controller> controller, bool animated) override;
    // Code 0: the platform push, animated; another code: the push without animation, the code kept
    // on the pushed controller and its transition added to the view's layer.
    void pushViewControllerAnimatedWithTransition(std::shared_ptr<Controller> controller, std::int64_t transition);

    // Animated with a coded top controller: its inverse transition (a code 4 is reset to 0 first, so
    // the platform's own pop); otherwise the platform pop.
    std::shared_ptr<Controller> popViewControllerAnimated(bool animated);
    std::shared_ptr<Controller> popViewController(bool animated) override { return popViewControllerAnimated(animated); }
    // Code 0: the platform pop, animated; another code: the pop without animation and the code's
    // transition on the view's layer. The popped controller, or null.
    std::shared_ptr<Controller> popViewControllerAnimatedWithTransition(std::int64_t transition);
    // The platform operations, each followed by a sweep 0.5 s later. The plain pop step runs through
    // the hook kPlainPopHook (signature shared_ptr<ViewController>(NavigationController&, bool)).
    static constexpr const char* kPlainPopHook = "AnimatedNavigationController::_popViewControllerAnimated";
    std::shared_ptr<Controller> _popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<Controller>> popToViewController(const Controller& controller, bool animated) override;
    std::vector<std::shared_ptr<Controller>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<Controller>> popToRootViewController(bool animated) override {
        return popToRootViewControllerAnimated(animated);
    }

    // 1 -> 6, 2 -> 5, 3 -> 8, 4 -> 7, others -> 0.
    static std::int64_t invertTransition(std::int64_t transition);
    // A linear transition of the default duration: move in (1-4) or reveal (5-8) from the top,
    // bottom, left or right; another code keeps the default type and no side.
    static std::shared_ptr<platform::ui::Transition> animationFromTransition(std::int64_t transition);

    // Shows the status bar when it is hidden.
    void viewWillAppear(bool animated) override;
    // The system-wide rule: landscape on a tablet, portrait otherwise.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    // The swipe-back layer's bar preference: while a screen that prefers a hidden navigation bar is
    // about to show on top, the bar is hidden; any other screen about to show gets it back. It takes
    // the controller's delegate slot when that is free.
    void setPrefersNavigationBarHidden(const std::shared_ptr<Controller>& controller);
    bool prefersNavigationBarHidden(const Controller& controller) const;

private:
    void addTransition(std::int64_t transition);
    static void scheduleSweep();

    std::vector<std::weak_ptr<Controller>> prefersHiddenBar_;
    std::shared_ptr<platform::ui::NavigationControllerDelegate> barLayer_;
};
