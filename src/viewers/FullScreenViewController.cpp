#include "viewers/FullScreenViewController.h"

#include <utility>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

FullScreenViewController::FullScreenViewController() = default;

void FullScreenViewController::fullViewController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                  const std::string&) {
    const auto from = controller ? controller->navigationController() : nullptr;
    const auto root = Util::rootViewController();
    // The controller has to be the top one because the exchange moves whatever is on top, not a
    // named controller.
    if (!from || !root || viewControllerToFull || from->topViewController() != controller) return;
    orgNavigationController = from;
    viewControllerToFull = controller;
    const auto full = CustomBarNavationController::load(self());
    if (!full) return;
    // This controller is put in first so that the exchange has something to leave in the viewer's
    // old place.
    full->setViewControllers({self()});
    exchangeLastObjectFromNavigationController(*orgNavigationController, *full);
    root->presentViewController(full, false);
}

void FullScreenViewController::exchangeLastObjectFromNavigationController(platform::ui::NavigationController& first,
                                                                          platform::ui::NavigationController& second) {
    const auto firstTop = first.topViewController();
    const auto secondTop = second.topViewController();
    // Off their superviews, the views wait for their new place; the controllers keep them, so
    // nothing is loaded again.
    for (const auto& top : {firstTop, secondTop})
        if (top && top->isViewLoaded()) top->view()->removeFromSuperview();
    // With first [A, V] and second [F], the stacks are cut to [A] and [], then become [A, F] and
    // [V]. An empty stack is left as it is and gives nothing to the other.
    auto firstStack = first.viewControllers();
    auto secondStack = second.viewControllers();
    if (!firstStack.empty()) firstStack.pop_back();
    if (!secondStack.empty()) secondStack.pop_back();
    // A controller leaving a stack leaves its parent: the second's top leaves before the first
    // takes it, and the first's top has left when the second takes it.
    second.setViewControllers(secondStack);
    if (secondTop) firstStack.push_back(secondTop);
    first.setViewControllers(std::move(firstStack));
    if (firstTop) secondStack.push_back(firstTop);
    second.setViewControllers(std::move(secondStack));
}

void FullScreenViewController::moveViewFromController(platform::ui::ViewController& from, platform::ui::ViewController& to) {
    // The local pointer keeps the view alive while neither controller holds it. A view that was
    // never loaded is not loaded for this; the target then gets null.
    auto view = from.viewIfLoaded();
    from.setView(nullptr);
    if (view) view->removeFromSuperview();
    to.setView(std::move(view));
}

std::shared_ptr<platform::ui::BarButtonItem> FullScreenViewController::createExitFullScreenRightItem() {
    auto item = std::make_shared<platform::ui::BarButtonItem>(kExitTitle, platform::ui::BarButtonItemStyle::Plain);
    item->setTarget(self());
    std::weak_ptr<FullScreenViewController> weak = self();
    item->setAction("normalAction:", [weak](platform::ui::BarButtonItem&) {
        if (const auto full = weak.lock()) full->normalAction(true);
    });
    return item;
}

// The bool only picks this overload and is not read. Two quick taps queue two returns, of which
// the second finds nothing to do.
void FullScreenViewController::normalAction(bool) {
    std::weak_ptr<FullScreenViewController> weak = self();
    platform::DispatchQueue::main()->after(kNormalActionDelay, [weak] {
        if (const auto full = weak.lock()) full->normalAction();
    });
}

void FullScreenViewController::normalAction() {
    // Both fields are emptied before anything moves, so isFullScreen is already false and a
    // repeated call stops at the check below.
    const auto viewer = std::exchange(viewControllerToFull, nullptr);
    const auto org = std::exchange(orgNavigationController, nullptr);
    if (!viewer || !org) return;
    const auto full = viewer->navigationController();
    if (full) {
        // The viewer is moved out before the dismissal, so the presented navigation ends with this
        // controller in it and not the viewer.
        exchangeLastObjectFromNavigationController(*full, *org);
        full->dismissViewController(false);
    }
    setView(nullptr);
    viewer->viewWillAppear(false);
}

std::shared_ptr<platform::ui::NavigationController> FullScreenViewController::fullNavigation() const {
    return viewControllerToFull ? viewControllerToFull->navigationController() : nullptr;
}

bool FullScreenViewController::shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) {
    return Util::viewControllerShouldAutorotateToInterfaceOrientation(self(), orientation);
}
