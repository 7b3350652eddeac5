/*
 * Keeps one process-wide registry with two collections: a record per controller, looked up by
 * address, and a list of strong references that the sweep judges by use count. Setting a code on a
 * controller without a record makes the record and lists the controller, which starts the
 * repeating timer if none runs. Each tick drops the listed controllers that have no other owner,
 * erasing the record before the last reference goes. Once the list is empty, timer and list are
 * discarded, and the next registration builds both again.
 */
#include "shell/base/UIViewControllerNavigator.h"

#include <algorithm>
#include <map>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view_controller.h"

namespace {

using Controller = platform::ui::ViewController;

struct Record {
    std::weak_ptr<Controller> controller;   // a new controller at the same address inherits nothing
    std::shared_ptr<UIViewControllerNavigatorObj> properties;
};

struct Registry {
    std::unique_ptr<UIViewControllerNavigator::ControllerSet> controllers;
    std::map<const Controller*, Record> records;
    std::shared_ptr<platform::Timer> sweepTimer;
};

Registry& registry() {
    // Allocated once and never deleted, so no static destructor tears it down at exit while other
    // code can still reach it.
    static auto* shared = new Registry();
    return *shared;
}

// The controller must already be owned by a shared_ptr; in its constructor or destructor
// shared_from_this() would throw std::bad_weak_ptr.
std::shared_ptr<Controller> shared(Controller& controller) {
    return std::static_pointer_cast<Controller>(controller.shared_from_this());
}

}  // namespace

UIViewControllerNavigator::ControllerSet& UIViewControllerNavigator::VgoNavigatorControllers() {
    auto& controllers = registry().controllers;
    if (!controllers) controllers = std::make_unique<ControllerSet>();
    return *controllers;
}

void UIViewControllerNavigator::VgoAddNavigatorController(const std::shared_ptr<Controller>& controller) {
    auto& controllers = VgoNavigatorControllers();
    // A controller listed twice would count four references in a sweep instead of the two that
    // release it, so it would stay for good.
    if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back(controller);
    auto& timer = registry().sweepTimer;
    if (!timer)
        timer = platform::RunLoop::main().scheduleTimer(kSweepInterval, true, [](platform::Timer&) { doNavigatorSweep(); });
}

std::shared_ptr<UIViewControllerNavigatorObj> UIViewControllerNavigator::NavigatorControllerProperties(
    Controller& controller, bool registerController) {
    auto& records = registry().records;
    const auto found = records.find(&controller);
    // When a controller has died and a new one sits at its address, lock() gives null, the test
    // fails and the stale record is overwritten below with a code of 0.
    if (found != records.end() && found->second.controller.lock().get() == &controller) return found->second.properties;
    auto properties = std::make_shared<UIViewControllerNavigatorObj>();
    const auto self = shared(controller);
    records[&controller] = Record{self, properties};
    if (registerController) VgoAddNavigatorController(self);
    return properties;
}

void UIViewControllerNavigator::setNavigationTransition(Controller& controller, std::int64_t transition) {
    NavigatorControllerProperties(controller, true)->navigationTransition = transition;
}

std::int64_t UIViewControllerNavigator::navigationTransition(Controller& controller) {
    return NavigatorControllerProperties(controller, false)->navigationTransition;
}

void UIViewControllerNavigator::unsetNavigatorProperties(Controller& controller) {
    registry().records.erase(&controller);
}

void UIViewControllerNavigator::doNavigatorSweep() {
    auto& shared = registry();
    if (shared.controllers) doSweepWithSelector(unsetNavigatorProperties, *shared.controllers);
    if (shared.controllers && !shared.controllers->empty()) return;
    if (shared.sweepTimer) shared.sweepTimer->invalidate();
    shared.sweepTimer.reset();
    shared.controllers.reset();
}

void UIViewControllerNavigator::doSweepWithSelector(const std::function<void(Controller&)>& selector,
                                                    ControllerSet& controllers) {
    if (controllers.empty()) return;
    // The loop walks a copy because std::erase changes the set. The copy adds one reference: a
    // controller held by the set alone counts 2 and goes, one that a parent also holds counts 3
    // and stays. The copy also keeps a dropped controller alive through the selector, so its
    // destructor runs only after the loop.
    const ControllerSet copy = controllers;
    for (const auto& controller : copy) {
        if (controller.use_count() != 2) continue;   // held by the set and the copy only
        selector(*controller);
        std::erase(controllers, controller);
    }
}

bool UIViewControllerNavigator::isSweepTimerRunning() { return registry().sweepTimer != nullptr; }
