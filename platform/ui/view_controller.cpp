#include "view_controller.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

// The container that holds a presented controller's view in the window.
class TransitionView final : public View {
public:
    using View::View;
};

constexpr unsigned kFlexibleSize = View::FlexibleWidth | View::FlexibleHeight;

// Puts `view` into `container`, filling it and following its size.
void fill(View& container, const std::shared_ptr<View>& view) {
    view->setFrame(container.bounds());
    view->setAutoresizingMask(kFlexibleSize);
    container.addSubview(view);
}

}  // namespace

CV_REGISTER_CLASS(ViewController, "UIViewController", "UIResponder");
CV_REGISTER_CLASS(TransitionView, "UITransitionView", "UIView");

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

ViewController::~ViewController() {
    for (auto& child : children_) child->parent_ = nullptr;
    if (presentationContainer_) presentationContainer_->removeFromSuperview();
}

// --- The view ---

const std::shared_ptr<View>& ViewController::view() {
    CV_ASSERT_MAIN_THREAD();
    if (!view_) {
        loadView();
        if (!view_) {
            std::fprintf(stderr, "ViewController: loadView of %.*s made no view; using an empty one\n",
                         static_cast<int>(className().size()), className().data());
            setView(std::make_shared<View>(Screen::main().bounds()));
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    CV_ASSERT_MAIN_THREAD();
    if (view_ == view) return;
    if (view_) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(shared_from_this());
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

// --- Appearance ---

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing == isShown()) return;
    appearanceAnimated_ = animated;
    if (appearing) {
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    if (!view_) return shown;
    for (const auto& child : children_)
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) shown.push_back(child);
    return shown;
}

void ViewController::afterTransition(bool animated, std::function<void(ViewController&)> fn) {
    RunLoop::main().postDelayed(animated ? kTransitionDuration : 0,
                                [weak = std::weak_ptr<ViewController>(self()), fn = std::move(fn)] {
                                    if (const auto controller = weak.lock()) fn(*controller);
                                });
}

// --- Containment ---

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    CV_ASSERT_MAIN_THREAD();
    if (!child || child.get() == this || child->parent_ == this) return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    CV_ASSERT_MAIN_THREAD();
    if (!parent_) return;
    const auto keep = self();
    std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    // Null while the parent is still being made (a container adopting children in its constructor).
    return parent_ ? std::static_pointer_cast<ViewController>(parent_->weak_from_this().lock()) : nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(p)) return navigation;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topAncestor() const {
    auto top = std::const_pointer_cast<ViewController>(
        std::static_pointer_cast<const ViewController>(shared_from_this()));
    while (auto parent = top->parentViewController()) top = std::move(parent);
    return top;
}

// --- Presentation ---

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    CV_ASSERT_MAIN_THREAD();
    const auto host = topAncestor();
    if (!controller || host->presented_ || controller == host || controller->presenting_.lock() ||
        controller->parentViewController()) {
        std::fprintf(stderr, "ViewController: a presentation is ignored: one stands or the controller is taken\n");
        return;
    }
    host->presented_ = controller;
    controller->presenting_ = host;
    if (const auto window = host->view_ ? host->view_->window() : nullptr) {
        auto container = std::make_shared<TransitionView>(window->bounds());
        container->setAutoresizingMask(kFlexibleSize);
        fill(*container, controller->view());
        window->addSubview(container);
        host->presentationContainer_ = std::move(container);
    }
    controller->beginAppearanceTransition(true, animated);
    host->beginAppearanceTransition(false, animated);
    host->afterTransition(animated, [controller, completion = std::move(completion)](ViewController& host) {
        if (host.presented_ != controller) return;   // dismissed meanwhile
        if (host.presentationContainer_ && host.view_) {
            if (const auto superview = host.view_->superview()) {
                const auto& siblings = superview->subviews();
                host.hiddenViewIndex_ = static_cast<std::size_t>(
                    std::find(siblings.begin(), siblings.end(), host.view_) - siblings.begin());
                host.hiddenViewSuperview_ = superview;
                host.view_->removeFromSuperview();
            }
        }
        controller->endAppearanceTransition();
        host.endAppearanceTransition();
        if (completion) completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    CV_ASSERT_MAIN_THREAD();
    auto host = topAncestor();
    if (!host->presented_) {
        host = host->presenting_.lock();
        if (!host) return;
    }
    const auto hostSuperview = host->hiddenViewSuperview_.lock();
    // Everything presented from the host on, first to last; each link goes at once.
    std::vector<std::shared_ptr<ViewController>> chain;
    std::vector<std::shared_ptr<View>> containers;
    for (auto presenter = host; presenter->presented_;) {
        auto presented = std::exchange(presenter->presented_, nullptr);
        presented->presenting_.reset();
        if (presenter->presentationContainer_) containers.push_back(std::exchange(presenter->presentationContainer_, nullptr));
        presenter->hiddenViewSuperview_.reset();
        chain.push_back(presented);
        presenter = std::move(presented);
    }
    if (hostSuperview && host->view_) hostSuperview->insertSubviewAtIndex(host->view_, host->hiddenViewIndex_);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
    host->afterTransition(animated, [chain = std::move(chain), containers = std::move(containers),
                                     completion = std::move(completion)](ViewController& host) {
        for (const auto& container : containers) container->removeFromSuperview();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
        host.endAppearanceTransition();
        if (completion) completion();
    });
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const { return topAncestor()->presented_; }

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return topAncestor()->presenting_.lock();
}

// --- Layout, orientation, responder chain, windows ---

void ViewController::setEdgesForExtendedLayout(unsigned edges) {
    edgesForExtendedLayout_ = edges;
    parentNeedsLayout();
}

void ViewController::setExtendedLayoutIncludesOpaqueBars(bool includes) {
    extendedLayoutIncludesOpaqueBars_ = includes;
    parentNeedsLayout();
}

void ViewController::parentNeedsLayout() const {
    if (const auto parent = parentViewController(); parent && parent->view_) parent->view_->setNeedsLayout();
}

unsigned ViewController::supportedInterfaceOrientations() const {
    return Device::isTablet() ? InterfaceOrientationMaskAll : InterfaceOrientationMaskAllButUpsideDown;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_)
        if (auto superview = view_->superview()) return superview;
    if (auto parent = parentViewController()) return parent;
    return presenting_.lock();
}

void ViewController::didBecomeRootOfWindow(Window& window) {
    fill(window, view());
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

void ViewController::didResignRootOfWindow(Window& window) {
    if (view_ && view_->superview().get() == &window) view_->removeFromSuperview();
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
}

}  // namespace platform::ui
