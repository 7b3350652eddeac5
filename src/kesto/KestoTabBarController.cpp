/*
 * Shows one child view controller at a time in a content view and keeps a tab bar in step with it.
 * A touch arrives through the bar's delegate calls: the first may refuse it or pop a navigation
 * stack, the second swaps the child through setSelectedIndex and informs this controller's own
 * delegate. Appearing runs the same swap for the stored index and then sets the frames of bar and
 * content. A table of weak links, filled by setViewControllers, lets a screen find its controller
 * and bar item by walking up its parents.
 */
#include "kesto/KestoTabBarController.h"

#include <algorithm>

#include "kesto/KestoViewExtensions.h"
#include "platform/ui/navigation_controller.h"

using platform::Rect;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

// The table is allocated once and never freed, so it remains usable during static destruction. Its
// weak pointers keep no controller alive.
KestoAttached<std::weak_ptr<KestoTabBarController>>& links() {
    static auto* table = new KestoAttached<std::weak_ptr<KestoTabBarController>>;
    return *table;
}

}  // namespace

KestoTabBarController::KestoTabBarController() = default;

KestoTabBarController::~KestoTabBarController() = default;

// Follows the containment order: announce the move, take the view out, then detach. viewIfLoaded
// avoids loading a view merely to remove it. The caller must hold the child, since detaching may
// release a reference to it.
void KestoTabBarController::removeChild(ViewController& child) {
    child.willMoveToParentViewController(nullptr);
    if (const auto& view = child.viewIfLoaded()) view->removeFromSuperview();
    child.removeFromParentViewController();
}

void KestoTabBarController::setViewControllers(std::optional<std::vector<std::shared_ptr<ViewController>>> controllers) {
    // This copy keeps the earlier children alive while they are detached and the member list is
    // replaced.
    const auto previous = controllers_;
    // setSelectedIndex attaches only the child being shown, so the others normally have no parent
    // here and are passed over.
    for (const auto& child : previous)
        if (child->parentViewController().get() == this) removeChild(*child);
    if (!controllers) {
        for (const auto& child : previous) KestoViewControllerTabBar::Kesto_setTabBarController(*child, nullptr);
        controllers_.clear();
        return;
    }
    controllers_ = std::move(*controllers);
    // shared_from_this needs a controller already owned by a shared_ptr, so a list can't be set
    // from a constructor.
    const auto self = std::static_pointer_cast<KestoTabBarController>(shared_from_this());
    std::vector<std::shared_ptr<KestoTabBarItem>> items;
    for (const auto& child : controllers_) {
        items.push_back(std::make_shared<KestoTabBarItem>());
        KestoViewControllerTabBar::Kesto_setTabBarController(*child, self);
    }
    // The fresh items are unselected and no child is shown yet; that waits for setSelectedIndex,
    // which viewWillAppear also calls.
    tabBar()->setItems(std::move(items));
}

// The stored index can outlast a longer list: index 3 with two children left gives null.
std::shared_ptr<ViewController> KestoTabBarController::selectedViewController() const {
    return selectedIndex_ < controllers_.size() ? controllers_[selectedIndex_] : nullptr;
}

// Choosing the current index again is not skipped: its child is detached and attached anew, which
// is how viewWillAppear shows the first child. With no children any index is ignored.
void KestoTabBarController::setSelectedIndex(std::size_t index) {
    if (index >= controllers_.size()) return;
    if (const auto current = selectedViewController(); current && current->parentViewController().get() == this)
        removeChild(*current);
    selectedIndex_ = index;
    const auto& items = tabBar()->items();
    // tabBar() just above has made the bar if needed, so the member can be used directly. A bar
    // with fewer items than children has its selection cleared.
    tabBar_->setSelectedItem(index < items.size() ? items[index] : nullptr);
    const auto child = controllers_[index];
    // The child is attached before its view is requested and told of the move only once the view
    // is in place, as containment expects.
    addChildViewController(child);
    child->view()->setFrame(contentView()->bounds());
    child->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    contentView_->addSubview(child->view());
    child->didMoveToParentViewController(this);
}

// Tries the controller itself first, then its navigation controller, so a screen pushed inside the
// second tab's stack gives 1. kNotFound is the largest size_t, so it fails a plain "index < size"
// test.
std::size_t KestoTabBarController::indexForViewController(const ViewController& controller) const {
    const auto at = [this](const ViewController* c) {
        const auto it = std::find_if(controllers_.begin(), controllers_.end(), [c](const auto& v) { return v.get() == c; });
        return it == controllers_.end() ? kNotFound : static_cast<std::size_t>(it - controllers_.begin());
    };
    if (const std::size_t index = at(&controller); index != kNotFound) return index;
    const auto navigation = controller.navigationController();
    return navigation ? at(navigation.get()) : kNotFound;
}

const std::shared_ptr<KestoTabBar>& KestoTabBarController::tabBar() {
    if (!tabBar_) {
        auto bar = std::make_shared<KestoTabBar>(Rect{0, 0, 0, kTabBarHeight});
        bar->setBackgroundColor(platform::Color::clear());
        bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                 View::FlexibleTopMargin | View::FlexibleBottomMargin);
        setTabBar(std::move(bar));
    }
    return tabBar_;
}

// The bar must know this controller as its delegate before touches can change the child. Before
// the view is loaded the bar is only stored, and viewDidLoad inserts it. Items of the former bar
// are not carried over; after null, the next tabBar() call makes a default bar.
void KestoTabBarController::setTabBar(std::shared_ptr<KestoTabBar> tabBar) {
    if (tabBar_ && tabBar_ != tabBar) tabBar_->removeFromSuperview();
    tabBar_ = std::move(tabBar);
    if (!tabBar_) return;
    tabBar_->setDelegate(std::static_pointer_cast<KestoTabBarController>(shared_from_this()));
    if (isViewLoaded()) view()->addSubview(tabBar_);
}

const std::shared_ptr<View>& KestoTabBarController::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<View>();
        contentView_->setBackgroundColor(platform::Color::white());
        contentView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    }
    return contentView_;
}

void KestoTabBarController::setTabBarHidden(bool hidden, bool animated) {
    tabBarHidden_ = hidden;
    const auto bar = tabBar();
    const auto content = contentView();
    const platform::Size size = view()->bounds().size;
    // A bar whose height is still 0 falls back to the default, so it never slides by nothing.
    const double h = bar->frame().height() > 0 ? bar->frame().height() : kTabBarHeight;
    // The hidden layout is the starting point: the bar just below the bottom edge and the content
    // at full height.
    double barY = size.height, contentHeight = size.height;
    if (!hidden) {
        // Must come before the animation, or the bar would slide in unseen.
        bar->setHidden(false);
        barY = size.height - h;
        const double minimum = bar->minimumContentHeight();
        // In a view 800 high with an opaque bar of 49, the content ends at 751. If the lowest item
        // is 40 high it ends at 760, reaching up to the bar's background. Under a translucent bar
        // it keeps all 800.
        if (!bar->isTranslucent()) contentHeight = size.height - (minimum > 0 ? minimum : h);
    }
    const auto change = [=] {
        bar->setFrame({0, barY, size.width, h});
        content->setFrame({0, 0, size.width, contentHeight});
    };
    // Held weakly so that a running animation doesn't prolong the controller's life.
    const std::weak_ptr<KestoTabBarController> weakSelf =
        std::static_pointer_cast<KestoTabBarController>(shared_from_this());
    const auto finished = [weakSelf, hidden](bool) {
        const auto self = weakSelf.lock();
        // The flag is checked again because the bar may have been asked to show while it was
        // sliding out; the late completion must not hide it then.
        if (self && hidden && self->tabBarHidden_) self->tabBar_->setHidden(true);
    };
    if (animated) {
        View::animate(kHideDuration, change, finished);
    } else {
        change();
        finished(true);
    }
}

unsigned KestoTabBarController::supportedInterfaceOrientations() const {
    unsigned mask = platform::ui::InterfaceOrientationMaskAll;
    // The masks are compared as plain numbers, not intersected bit by bit: 2 and 6 give 2. Without
    // children the full mask remains.
    for (const auto& child : controllers_) mask = std::min(mask, child->supportedInterfaceOrientations());
    return mask;
}

void KestoTabBarController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // The content goes in first so that the bar lies above it, which matters when the content runs
    // beneath a translucent bar.
    view()->addSubview(contentView());
    view()->addSubview(tabBar());
}

void KestoTabBarController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    setSelectedIndex(selectedIndex_);
    // Follows the child swap; when this resizes the content view, the child's view follows through
    // its flexible width and height.
    setTabBarHidden(tabBarHidden_, false);
}

std::optional<bool> KestoTabBarController::tabBarShouldSelectItemAtIndex(KestoTabBar&, std::int64_t index) {
    // A bar may hold more items than there are children. Such a touch may select the item, but
    // tabBarDidSelectItemAtIndex then ignores it.
    if (index < 0 || static_cast<std::size_t>(index) >= controllers_.size()) return true;
    const auto child = controllers_[static_cast<std::size_t>(index)];
    if (const auto delegate = delegate_.lock();
        delegate && delegate->tabBarControllerShouldSelectViewController(*this, *child) == false)
        return false;
    // Reached only once the delegate has not refused, so a refusal also prevents the pop. The
    // stored index still names the old tab here, so equality means the current tab was touched
    // again. A stack showing just its root is left alone.
    if (child == selectedViewController())
        if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(child);
            navigation && navigation->viewControllers().size() > 1)
            navigation->popToRootViewController(true);
    return true;
}

void KestoTabBarController::tabBarDidSelectItemAtIndex(KestoTabBar&, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= controllers_.size()) return;
    // The swap comes first, so the delegate already sees the new selectedIndex.
    setSelectedIndex(static_cast<std::size_t>(index));
    if (const auto delegate = delegate_.lock())
        delegate->tabBarControllerDidSelectViewController(*this, *controllers_[static_cast<std::size_t>(index)]);
}

// --- Extensions of every view controller ---

std::shared_ptr<KestoTabBarController> KestoViewControllerTabBar::Kesto_tabBarController(const ViewController& controller) {
    // An expired link counts as none and the search goes on with the parent. A screen inside a
    // navigation stack usually finds the controller this way, through the link of the navigation
    // controller.
    if (auto* link = links().find(controller))
        if (auto linked = link->lock()) return linked;
    const auto parent = controller.parentViewController();
    return parent ? Kesto_tabBarController(*parent) : nullptr;
}

std::shared_ptr<KestoTabBarItem> KestoViewControllerTabBar::Kesto_tabBarItem(const ViewController& controller) {
    const auto tabBarController = Kesto_tabBarController(controller);
    if (!tabBarController) return nullptr;
    const std::size_t index = tabBarController->indexForViewController(controller);
    const auto& items = tabBarController->tabBar()->items();
    return index < items.size() ? items[index] : nullptr;
}

void KestoViewControllerTabBar::Kesto_setTabBarItem(const ViewController& controller, std::shared_ptr<KestoTabBarItem> item) {
    const auto tabBarController = Kesto_tabBarController(controller);
    if (!tabBarController) return;
    const std::size_t index = tabBarController->indexForViewController(controller);
    // Works on a copy, because setItems has to receive a whole list to detach the old items and
    // attach the new ones. The new item must not be null, since setItems dereferences it.
    auto items = tabBarController->tabBar()->items();
    if (index >= items.size()) return;
    items[index] = std::move(item);
    tabBarController->tabBar()->setItems(std::move(items));
}

// Clearing erases the entry instead of storing an empty pointer, so the table keeps no record for
// unlinked controllers.
void KestoViewControllerTabBar::Kesto_setTabBarController(const ViewController& controller,
                                                          const std::shared_ptr<KestoTabBarController>& tabBarController) {
    if (tabBarController)
        links().get(controller) = tabBarController;
    else
        links().erase(controller);
}
