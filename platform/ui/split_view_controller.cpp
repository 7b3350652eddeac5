/*
 * Shows up to two child controllers side by side, or the first alone when collapsed.
 * setViewControllers() is the one way the panes change: it notes which were shown, swaps the list,
 * and lets showPanes() work out which views leave and enter. Until the view is loaded, changes
 * touch just the list and the parent links, and loadView() adds the views later. Appearance calls
 * are sent only while this controller is itself shown, each begin matched by an end after the
 * transition.
 */
#include "split_view_controller.h"

#include <algorithm>
#include <utility>

#include "platform/device/device.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

namespace {

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

CV_REGISTER_CLASS(SplitViewController, "UISplitViewController", "UIViewController");

void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    CV_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<ViewController>> panes;
    // Nulls, this controller itself, repeats and anything after the second pane are dropped. The
    // checks come before the move, so they still see the pointer.
    for (auto& controller : controllers)
        if (controller && controller.get() != this && !contains(panes, controller.get()) && panes.size() < 2)
            panes.push_back(std::move(controller));
    // Must be taken before the swap, because shownPanes() reads panes_.
    const auto before = shownPanes();
    const auto old = std::exchange(panes_, std::move(panes));
    // A controller that stays gets no parent calls, so swapping master and detail only lays them
    // out again.
    for (const auto& controller : panes_)
        if (!contains(old, controller.get())) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(this);
        }
    showPanes(before);
    // Comes after showPanes(), so the old panes have left the screen and begun disappearing before
    // they lose their parent.
    for (const auto& controller : old)
        if (!contains(panes_, controller.get())) {
            controller->willMoveToParentViewController(nullptr);
            controller->removeFromParentViewController();
        }
}

std::shared_ptr<ViewController> SplitViewController::masterViewController() const {
    return panes_.empty() ? nullptr : panes_.front();
}

std::shared_ptr<ViewController> SplitViewController::detailViewController() const {
    return panes_.size() < 2 ? nullptr : panes_[1];
}

void SplitViewController::showDetailViewController(std::shared_ptr<ViewController> controller) {
    // Leans on the filtering in setViewControllers(): with no panes yet, the null master is
    // dropped and the new controller becomes the master. A null controller removes the detail and
    // keeps the master.
    setViewControllers({masterViewController(), std::move(controller)});
}

bool SplitViewController::isCollapsed() const { return !Device::isTablet(); }

unsigned SplitViewController::supportedInterfaceOrientations() const {
    unsigned mask = InterfaceOrientationMaskAll;
    // Only orientations that all the panes support remain, a detail hidden by collapsing included.
    // With no panes, all are allowed.
    for (const auto& controller : panes_) mask &= controller->supportedInterfaceOrientations();
    return mask;
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::shownPanes() const {
    // Empty before loading, so a later comparison never counts a pane as shown when its view was
    // never added.
    if (!isViewLoaded()) return {};
    if (isCollapsed()) return panes_.empty() ? panes_ : std::vector{panes_.front()};
    return panes_;
}

void SplitViewController::loadView() {
    auto view = makeControllerView();
    view->setBackgroundColor(Color::rgb(200, 199, 204));   // shows as the divider
    // The view must be set before the next lines run: shownPanes() and layoutContent() both do
    // nothing until it is loaded.
    setView(view);
    for (const auto& pane : shownPanes()) view->addSubview(pane->view());
    layoutContent();
}

void SplitViewController::layoutContent() {
    if (!isViewLoaded()) return;
    const Rect bounds = viewIfLoaded()->bounds();
    const auto shown = shownPanes();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i]->isViewLoaded()) continue;
        Rect frame = bounds;
        // Two panes leave a gap of kDividerWidth between them, where the background shows through.
        // A lone pane fills the bounds.
        if (shown.size() == 2)
            frame = i == 0 ? Rect{0, 0, kMasterWidth, bounds.height()}
                           : Rect{kMasterWidth + kDividerWidth, 0, bounds.width() - kMasterWidth - kDividerWidth,
                                  bounds.height()};
        shown[i]->view()->setFrame(frame);
    }
}

void SplitViewController::showPanes(const std::vector<std::shared_ptr<ViewController>>& before) {
    if (!isViewLoaded()) return;
    const auto now = shownPanes();
    std::vector<std::shared_ptr<ViewController>> leaving, entering;
    // Panes found in both lists are left alone, so a visible pane that stays gets no appearance
    // calls.
    for (const auto& pane : before)
        if (!contains(now, pane.get())) leaving.push_back(pane);
    for (const auto& pane : now)
        if (!contains(before, pane.get())) entering.push_back(pane);
    const bool shown = isShown();
    for (const auto& pane : leaving) {
        // A leaving pane is told before its view goes, an entering one after its view is in place.
        if (shown) pane->beginAppearanceTransition(false, false);
        pane->view()->removeFromSuperview();
    }
    for (const auto& pane : entering) {
        viewIfLoaded()->addSubview(pane->view());
        if (shown) pane->beginAppearanceTransition(true, false);
    }
    layoutContent();
    // Ends only what was begun above: nothing was if this controller isn't shown or no pane
    // changed.
    if (!shown || (leaving.empty() && entering.empty())) return;
    // The lists are captured by copy so the leaving panes stay alive until their end calls,
    // although setViewControllers() lets go of them.
    afterTransition(false, [leaving, entering](ViewController&) {
        for (const auto& pane : leaving) pane->endAppearanceTransition();
        for (const auto& pane : entering) pane->endAppearanceTransition();
    });
}

}  // namespace platform::ui
