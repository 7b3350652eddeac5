// The navigator records: the transition code a controller was pushed with, kept per live
// controller. A controller whose code is set is registered for sweeping; while any is registered a
// 20 s timer on the main run loop sweeps, and a sweep forgets the registered controllers that
// nothing else holds any more (their records go with them). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {
class ViewController;
}

class UIViewControllerNavigatorObj {
public:
    std::int64_t navigationTransition = 0;
};

// UIViewController(Navigator) and UIViewController(NavigatorSweep).
class UIViewControllerNavigator {
public:
    using Controller = platform::ui::ViewController;
    using ControllerSet = std::vector<std::shared_ptr<Controller>>;

    static constexpr double kSweepInterval = 20.0;

    UIViewControllerNavigator() = delete;

    // The registered controllers (held strongly).
    static ControllerSet& VgoNavigatorControllers();
    // Registers the controller; starts the sweep timer when none runs.
    static void VgoAddNavigatorController(const std::shared_ptr<Controller>& controller);
    // The controller's record, made when missing (and the controller registered when asked).
    static std::shared_ptr<UIViewControllerNavigatorObj> NavigatorControllerProperties(Controller& controller,
                                                                                       bool registerController);
    static void setNavigationTransition(Controller& controller, std::int64_t transition);
    // 0 for a controller never given a code.
    static std::int64_t navigationTransition(Controller& controller);
    // Removes the controller's record.
    static void unsetNavigatorProperties(Controller& controller);

    // Forgets the released controllers; stops the timer once none is left.
    static void doNavigatorSweep();
    // Sends `selector` to every controller of the set that only the set holds, and unlists it.
    static void doSweepWithSelector(const std::function<void(Controller&)>& selector, ControllerSet& controllers);

    static bool isSweepTimerRunning();
};
