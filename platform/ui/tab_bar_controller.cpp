/*
 * Keeps a list of child controllers, shows the selected one's view under a bar of buttons and
 * moves appearance calls between the old and new child. The bar holds one button per child in the
 * same order, so an index means the same thing in the bar's subviews and in tabs_. Taps pass
 * through the delegate before they reach setSelectedIndex, while code calls it directly. Changes
 * made before the view is loaded touch only the lists; loadView then builds the buttons and
 * inserts the selected view.
 */
#include "tab_bar_controller.h"

#include <algorithm>
#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/navigation_controller.h"

namespace platform::ui {

namespace {

constexpr double kItemTitleSize = 10;

bool containsTab(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

CV_REGISTER_CLASS(TabBarController, "UITabBarController", "UIViewController");
CV_REGISTER_CLASS(TabBar, "UITabBar", "UIView");

// --- The bar ---

void TabBar::reloadItems() {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    // The old buttons go first, so a bar whose controller is not set yet, or is gone, ends up
    // empty. Until loadView sets controller_, a reload makes no buttons.
    const auto controller = controller_.lock();
    if (!controller) return;
    for (std::size_t i = 0; i < controller->tabs_.size(); ++i) {
        const auto& item = controller->tabs_[i]->tabBarItem();
        auto button = std::make_shared<Button>();
        button->setTitle(item->title);
        button->setImage(item->image);
        if (item->selectedImage) button->setImage(item->selectedImage, ControlState::Selected);
        button->setTitleColor(Color::rgb(146, 146, 146));
        button->setTitleColor(Control::defaultTintColor(), ControlState::Selected);
        button->titleLabel()->setFont(Font::system(kItemTitleSize));
        button->setSelected(i == controller->selected_);
        // The button keeps its index, so a change in the order of tabs_ needs new buttons. The
        // weak pointer avoids a cycle from controller to bar to button and back to the controller.
        button->addAction("tabTapped:", ControlEvents::TouchUpInside,
                          [weak = controller_, i](Control&, const Event*) {
                              if (const auto owner = weak.lock()) owner->itemTapped(i);
                          });
        addSubview(button);
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    const auto& items = subviews();
    if (items.empty()) return;
    // Four items on a 320 point bar get 80 points each, the third starting at 160.
    const double width = bounds().width() / static_cast<double>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setFrame({width * static_cast<double>(i), 0, width, bounds().height()});
}

// --- The controller ---

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {
    tabBar_->setBackgroundColor(Color::rgb(247, 247, 247));
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    CV_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (auto& controller : controllers)
        if (controller && controller.get() != this && !containsTab(tabs, controller.get()))
            tabs.push_back(std::move(controller));
    // Read before tabs_ is replaced, because selected_ is an index into the old list.
    const auto old = selectedViewController();
    const auto oldTabs = std::exchange(tabs_, std::move(tabs));
    for (const auto& controller : oldTabs)
        if (!containsTab(tabs_, controller.get())) {
            controller->willMoveToParentViewController(nullptr);
            if (controller == old && isShown()) controller->beginAppearanceTransition(false, false);
            if (controller->isViewLoaded() && controller->view()->superview() == viewIfLoaded())
                controller->view()->removeFromSuperview();
            controller->removeFromParentViewController();
            if (controller == old) controller->endAppearanceTransition();
        }
    // Only children new to the list are told about a parent; those that stay get no parent calls.
    for (const auto& controller : tabs_)
        if (!containsTab(oldTabs, controller.get())) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(this);
        }
    // With A, B, C and B selected, a new list C, B gives index 1; a list without B gives 0.
    const auto kept = std::find(tabs_.begin(), tabs_.end(), old);
    selected_ = tabs_.empty() ? kNotFound : kept != tabs_.end() ? static_cast<std::size_t>(kept - tabs_.begin()) : 0;
    tabBar_->reloadItems();
    // A selected child that left had its disappearance handled above, so it is not passed on as
    // the old one. When it stayed, old and selected are equal and showSelected does nothing.
    showSelected(containsTab(tabs_, old.get()) ? old : nullptr);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // kNotFound is the largest size_t, so it fails this range check and gives null.
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    CV_ASSERT_MAIN_THREAD();
    if (index >= tabs_.size() || index == selected_) return;
    const auto old = selectedViewController();
    selected_ = index;
    const auto& items = tabBar_->subviews();
    // Only the buttons' selected state changes here; the buttons themselves stay, as the order of
    // the tabs is the same.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (auto* button = dynamic_cast<Button*>(items[i].get())) button->setSelected(i == index);
    showSelected(old);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    const auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) setSelectedIndex(static_cast<std::size_t>(it - tabs_.begin()));
}

void TabBarController::itemTapped(std::size_t index) {
    if (index >= tabs_.size()) return;
    // Own references keep the child and the delegate alive through the calls below, even if a
    // callback replaces the list of children.
    const auto controller = tabs_[index];
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->tabBarControllerShouldSelectViewController(*this, *controller)) return;
    if (index == selected_) {
        if (const auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            navigation->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    if (delegate) delegate->tabBarControllerDidSelectViewController(*this, *controller);
}

unsigned TabBarController::supportedInterfaceOrientations() const {
    // Starts from all orientations and removes those a child lacks, so a controller without
    // children supports them all.
    unsigned mask = InterfaceOrientationMaskAll;
    for (const auto& controller : tabs_) mask &= controller->supportedInterfaceOrientations();
    return mask;
}

// --- Views ---

void TabBarController::loadView() {
    auto view = makeControllerView();
    // Done here and not in the constructor, since shared_from_this needs a shared owner to exist.
    // It must come before reloadItems, which reads it.
    tabBar_->controller_ = std::static_pointer_cast<TabBarController>(shared_from_this());
    view->addSubview(tabBar_);
    setView(view);
    tabBar_->reloadItems();
    if (const auto selected = selectedViewController()) view->insertSubviewBelowSubview(selected->view(), tabBar_.get());
    layoutContent();
}

void TabBarController::layoutContent() {
    if (!isViewLoaded()) return;
    const Rect bounds = viewIfLoaded()->bounds();
    tabBar_->setFrame({0, bounds.height() - kTabBarHeight, bounds.width(), kTabBarHeight});
    const auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded() || selected->view()->superview() != viewIfLoaded()) return;
    // In a view 480 points high the bar starts at 431, and the child gets 431 points, or 480 when
    // the bar is hidden.
    const double height = tabBar_->isHidden() ? bounds.height() : bounds.height() - kTabBarHeight;
    selected->view()->setFrame({0, 0, bounds.width(), height});
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const {
    // A child whose view is not yet inside this view is left out, so it gets no appearance calls
    // passed on from here.
    const auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded() || !selected->viewIfLoaded()->isDescendantOfView(viewIfLoaded().get()))
        return {};
    return {selected};
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& old) {
    const auto selected = selectedViewController();
    // Before loading there is nothing to swap, as loadView inserts whichever child is selected by
    // then.
    if (selected == old || !isViewLoaded()) return;
    const auto& container = view();
    if (selected) {
        container->insertSubviewBelowSubview(selected->view(), tabBar_.get());
        layoutContent();
    }
    // The superview check leaves alone a view that has meanwhile been put into another container.
    const auto removeOld = [old, container] {
        if (old && old->isViewLoaded() && old->view()->superview() == container) old->view()->removeFromSuperview();
    };
    if (!isShown()) {
        removeOld();
        return;
    }
    // The old child starts to disappear while its view is still in place, and the new one starts
    // to appear once that view is out. The callback holds both children, so they live until their
    // transitions end.
    if (old) old->beginAppearanceTransition(false, false);
    removeOld();
    if (selected) selected->beginAppearanceTransition(true, false);
    afterTransition(false, [selected, old](ViewController&) {
        if (old) old->endAppearanceTransition();
        if (selected) selected->endAppearanceTransition();
    });
}

}  // namespace platform::ui
