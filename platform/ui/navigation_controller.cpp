#include "navigation_controller.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

// The navigation controller's view: it has its controller lay the bar and the top view out.
class NavigationView final : public View {
public:
    NavigationView(const Rect& frame, std::function<void()> layout) : View(frame), layout_(std::move(layout)) {}
    void layoutSubviews() override { layout_(); }

private:
    std::function<void()> layout_;
};

// The length of the content's move when the bar shows or hides.
constexpr double kBarShowHideDuration = 0.2;

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

CV_REGISTER_CLASS(NavigationController, "UINavigationController", "UIViewController");
CV_REGISTER_CLASS(NavigationBar, "UINavigationBar", "UIView");

// --- The bar ---

void NavigationBar::setTranslucent(bool translucent) {
    CV_ASSERT_MAIN_THREAD();
    if (translucent == translucent_) return;
    translucent_ = translucent;
    if (const auto container = superview()) container->setNeedsLayout();
}

Image NavigationBar::backgroundImage(BarPosition position, BarMetrics metrics) const {
    const auto it = backgroundImages_.find({position, metrics});
    return it == backgroundImages_.end() ? Image() : it->second;
}

void NavigationBar::setBackgroundImage(Image image, BarPosition position, BarMetrics metrics) {
    CV_ASSERT_MAIN_THREAD();
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
}

// --- The controller ---

NavigationController::NavigationController() : navigationBar_(std::make_shared<NavigationBar>()) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController() {
    if (rootViewController) {
        stack_.push_back(rootViewController);
        adopt(rootViewController);
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    addChildViewController(controller);
    controller->didMoveToParentViewController(this);
}

void NavigationController::release(const std::shared_ptr<ViewController>& controller) {
    controller->willMoveToParentViewController(nullptr);
    controller->removeFromParentViewController();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (!controller || contains(stack_, controller.get())) {
        std::fprintf(stderr, "NavigationController: a push of no controller or of one in the stack is ignored\n");
        return;
    }
    const auto oldTop = topViewController();
    stack_.push_back(controller);
    adopt(controller);
    showTop(oldTop, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    release(popped);
    showTop(popped, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (stack_.size() < 2) return {};
    const auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    for (const auto& controller : popped) release(controller);
    showTop(oldTop, animated);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<ViewController>> stack;
    for (auto& controller : controllers)
        if (controller && !contains(stack, controller.get())) stack.push_back(std::move(controller));
    const auto oldTop = topViewController();
    const auto old = std::exchange(stack_, std::move(stack));
    for (const auto& controller : old)
        if (!contains(stack_, controller.get())) release(controller);
    for (const auto& controller : stack_)
        if (!contains(old, controller.get())) adopt(controller);
    showTop(oldTop, animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (hidden == isNavigationBarHidden()) return;
    navigationBar_->setHidden(hidden);
    if (!isViewLoaded()) return;
    if (animated)
        View::animate(kBarShowHideDuration, [this] { layoutContent(); });
    else
        layoutContent();
}

// --- Views ---

void NavigationController::loadView() {
    auto view = std::make_shared<NavigationView>(Screen::main().bounds(),
                                                 [weak = std::weak_ptr<NavigationController>(
                                                      std::static_pointer_cast<NavigationController>(shared_from_this()))] {
                                                     if (const auto navigation = weak.lock()) navigation->layoutContent();
                                                 });
    navigationBar_->setAutoresizingMask(View::FlexibleWidth);
    view->addSubview(navigationBar_);
    setView(view);
    if (const auto top = topViewController()) view->insertSubviewBelowSubview(top->view(), navigationBar_.get());
    layoutContent();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    const auto& container = view();
    const Rect bounds = container->bounds();
    const double barTop = Screen::main().isStatusBarHidden() ? 0 : Screen::kStatusBarHeight;
    navigationBar_->setFrame({0, barTop, bounds.width(), NavigationBar::kHeight});
    const auto top = topViewController();
    if (!top || !top->isViewLoaded() || top->view()->superview() != container) return;
    double contentTop = 0;
    if (!navigationBar_->isHidden()) {
        const bool underBar = (top->edgesForExtendedLayout() & RectEdgeTop) &&
                              (navigationBar_->isTranslucent() || top->extendedLayoutIncludesOpaqueBars());
        if (!underBar) contentTop = navigationBar_->frame().maxY();
    }
    top->view()->setFrame({0, contentTop, bounds.width(), bounds.height() - contentTop});
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    const auto top = topViewController();
    if (!top || !top->viewIfLoaded() || !top->viewIfLoaded()->isDescendantOfView(viewIfLoaded().get())) return {};
    return {top};
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& oldTop, bool animated) {
    const auto top = topViewController();
    if (top == oldTop || !isViewLoaded()) return;
    const auto& container = view();
    if (top) {
        container->insertSubviewBelowSubview(top->view(), navigationBar_.get());
        layoutContent();
    }
    const auto removeOld = [oldTop](NavigationController& navigation) {
        if (oldTop && oldTop != navigation.topViewController() && oldTop->isViewLoaded() &&
            oldTop->view()->superview() == navigation.view())
            oldTop->view()->removeFromSuperview();
    };
    if (!isShown()) {
        removeOld(*this);
        return;
    }
    if (top) top->beginAppearanceTransition(true, animated);
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    afterTransition(animated, [top, oldTop, removeOld](ViewController& self) {
        removeOld(static_cast<NavigationController&>(self));
        if (top) top->endAppearanceTransition();
        if (oldTop) oldTop->endAppearanceTransition();
    });
}

}  // namespace platform::ui
