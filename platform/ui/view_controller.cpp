#include "view_controller.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/split_view_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

// Runs a life-cycle callback through its hook, "UIViewController::<operation>" (signature
// void(ViewController&, args...)).
template <class... A>
void lifeCycle(ViewController& controller, std::string_view operation, void (ViewController::*callback)(A...),
               A... args) {
    Interceptors::run<void(ViewController&, A...)>(
        controller.className(), operation, [callback](ViewController& self, A... a) { (self.*callback)(a...); },
        controller, args...);
}

}  // namespace

// The default view of a controller: its layout runs the controller's layout callbacks.
class ControllerView final : public View {
public:
    ControllerView(const Rect& frame, const std::shared_ptr<ViewController>& controller)
        : View(frame), controller_(controller) {}

    // Named as a plain view.
    std::string_view className() const override { return "UIView"; }

    void layoutSubviews() override {
        const auto controller = controller_.lock();
        if (!controller || controller->viewIfLoaded().get() != this) return;
        lifeCycle(*controller, "UIViewController::viewWillLayoutSubviews", &ViewController::viewWillLayoutSubviews);
        controller->layoutContent();
        lifeCycle(*controller, "UIViewController::viewDidLayoutSubviews", &ViewController::viewDidLayoutSubviews);
    }

private:
    std::weak_ptr<ViewController> controller_;
};

namespace {

// The container that holds a presented controller's view in the window, and the shade behind a sheet.
class TransitionView final : public View {
public:
    using View::View;
};

class DimmingView final : public View {
public:
    using View::View;
};

constexpr unsigned kFlexibleSize = View::FlexibleWidth | View::FlexibleHeight;
constexpr unsigned kFlexibleMargins =
    View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin | View::FlexibleBottomMargin;
constexpr double kDimmingAlpha = 0.4;

// Puts `view` into `container`, filling it and following its size.
void fill(View& container, const std::shared_ptr<View>& view) {
    view->setFrame(container.bounds());
    view->setAutoresizingMask(kFlexibleSize);
    container.addSubview(view);
}

// Where a presented view stands before it comes in (and after it goes) with its transition.
void placeOutside(View& container, View& presented, ModalTransitionStyle style) {
    if (style == ModalTransitionStyle::CrossDissolve)
        container.setAlpha(0);
    else
        presented.setFrame(presented.frame().offsetBy(0, container.bounds().height()));
}

}  // namespace

CV_REGISTER_CLASS(ViewController, "UIViewController", "UIResponder");
CV_REGISTER_CLASS(TransitionView, "UITransitionView", "UIView");
CV_REGISTER_CLASS(DimmingView, "UIDimmingView", "UIView");

const std::vector<std::string_view>& ViewController::lifeCycleOperations() {
    static const std::vector<std::string_view> operations{"viewDidLoad",          "viewWillAppear",
                                                          "viewDidAppear",        "viewWillDisappear",
                                                          "viewDidDisappear",     "viewWillLayoutSubviews",
                                                          "viewDidLayoutSubviews"};
    return operations;
}

ViewController::ViewController() {
    memoryWarningToken_ = NotificationCenter::defaultCenter().observe(
        kApplicationDidReceiveMemoryWarningNotification, nullptr, [this](const Notification&) {
            if (RunLoop::isMainThread())
                lifeCycle(*this, "UIViewController::didReceiveMemoryWarning", &ViewController::didReceiveMemoryWarning);
        });
}

ViewController::ViewController(std::string nibName) : ViewController() { nibName_ = std::move(nibName); }

ViewController::~ViewController() {
    // First, with the identity and the class the controller had at load: a destructor's
    // className() is the base's.
    if (!loadedClassName_.empty())
        Interceptors::run<void(std::uintptr_t, const std::string&)>(
            loadedClassName_, "UIViewController::dealloc", [](std::uintptr_t, const std::string&) {},
            reinterpret_cast<std::uintptr_t>(this), loadedClassName_);
    NotificationCenter::defaultCenter().remove(memoryWarningToken_);
    for (auto& child : children_) child->parent_ = nullptr;
    if (presentationContainer_) presentationContainer_->removeFromSuperview();
}

// --- The view ---

const std::shared_ptr<View>& ViewController::view() {
    CV_ASSERT_MAIN_THREAD();
    if (!view_) {
        lifeCycle(*this, "UIViewController::loadView", &ViewController::loadView);
        if (!view_) {
            std::fprintf(stderr, "ViewController: loadView of %.*s made no view; using an empty one\n",
                         static_cast<int>(className().size()), className().data());
            setView(makeControllerView());
        }
        loadedClassName_ = std::string(className());
        lifeCycle(*this, "UIViewController::viewDidLoad", &ViewController::viewDidLoad);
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

void ViewController::loadView() {
    if (!nibName_.empty() && Nib::exists(nibName_)) {
        const auto objects = Nib::load(nibName_, self());
        for (auto it = objects.begin(); !view_ && it != objects.end(); ++it)
            if (auto view = std::dynamic_pointer_cast<View>(*it)) setView(std::move(view));
        if (view_) return;
    }
    setView(makeControllerView());
}

std::shared_ptr<View> ViewController::makeControllerView() {
    return std::make_shared<ControllerView>(Screen::main().bounds(), self());
}

// --- Title and items ---

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem()->setTitle(title_);
    tabBarItem()->title = title_;
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->title = title_;
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    toolbarItems_ = std::move(items);
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->toolbar()->setItems(toolbarItems_, animated);
}

// --- Appearance ---

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing == isShown()) return;
    appearanceAnimated_ = animated;
    if (appearing) {
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
        lifeCycle(*this, "UIViewController::viewWillAppear", &ViewController::viewWillAppear, animated);
    } else {
        appearance_ = Appearance::Disappearing;
        lifeCycle(*this, "UIViewController::viewWillDisappear", &ViewController::viewWillDisappear, animated);
    }
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        lifeCycle(*this, "UIViewController::viewDidAppear", &ViewController::viewDidAppear, appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        lifeCycle(*this, "UIViewController::viewDidDisappear", &ViewController::viewDidDisappear, appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    if (!view_ || !shouldAutomaticallyForwardAppearanceMethods()) return shown;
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

void ViewController::setMoving(ViewController& child, bool toParent, bool moving) {
    (toParent ? child.movingToParent_ : child.movingFromParent_) = moving;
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

template <class T>
std::shared_ptr<T> ViewController::ancestor() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto found = std::dynamic_pointer_cast<T>(p)) return found;
    return nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return ancestor<NavigationController>();
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const { return ancestor<TabBarController>(); }

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    return ancestor<SplitViewController>();
}

std::shared_ptr<ViewController> ViewController::topAncestor() const {
    auto top = std::const_pointer_cast<ViewController>(
        std::static_pointer_cast<const ViewController>(shared_from_this()));
    while (auto parent = top->parentViewController()) top = std::move(parent);
    return top;
}

// --- Presentation ---

Rect ViewController::presentedFrame(const Rect& bounds) const {
    if (!presentedAsSheet_) return bounds;
    Size size = presentationStyle_ == ModalPresentationStyle::FormSheet ? kFormSheetSize
                                                                        : Size{kPageSheetWidth, bounds.height()};
    if (presentationStyle_ == ModalPresentationStyle::FormSheet && preferredContentSize_.width > 0 &&
        preferredContentSize_.height > 0)
        size = preferredContentSize_;
    size.width = std::min(size.width, bounds.width());
    size.height = std::min(size.height, bounds.height());
    return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
}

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
    controller->presentedAsSheet_ =
        Device::isTablet() && controller->presentationStyle_ != ModalPresentationStyle::FullScreen;
    controller->beingPresented_ = true;
    const bool sheet = controller->presentedAsSheet_;
    if (const auto window = host->view_ ? host->view_->window() : nullptr) {
        auto container = std::make_shared<TransitionView>(window->bounds());
        container->setAutoresizingMask(kFlexibleSize);
        const auto& presented = controller->view();
        if (sheet) {
            auto dimming = std::make_shared<DimmingView>(container->bounds());
            dimming->setBackgroundColor(Color::black());
            dimming->setAlpha(kDimmingAlpha);
            dimming->setAutoresizingMask(kFlexibleSize);
            container->addSubview(dimming);
            presented->setFrame(controller->presentedFrame(container->bounds()));
            presented->setAutoresizingMask(kFlexibleMargins);
            container->addSubview(presented);
        } else {
            fill(*container, presented);
        }
        window->addSubview(container);
        presented->setNeedsLayout();   // laid out where it now stands
        if (animated) {
            const Rect frame = presented->frame();
            placeOutside(*container, *presented, controller->transitionStyle_);
            View::animate(kTransitionDuration, [container, presented, frame] {
                container->setAlpha(1);
                presented->setFrame(frame);
            });
        }
        host->presentationContainer_ = std::move(container);
    }
    // The presenter that leaves hears it first, as a navigation controller's outgoing screen does.
    if (!sheet) host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto pending = std::make_shared<std::function<void()>>(std::move(completion));
    controller->presentationCompletion_ = pending;
    host->afterTransition(animated, [controller, sheet, pending](ViewController& host) {
        // Dismissed meanwhile (perhaps presented anew since): the dismissal took the completion.
        if (controller->presentationCompletion_ != pending) return;
        controller->presentationCompletion_.reset();
        if (!sheet && host.presentationContainer_ && host.view_) {
            if (const auto superview = host.view_->superview()) {
                const auto& siblings = superview->subviews();
                host.hiddenViewIndex_ = static_cast<std::size_t>(
                    std::find(siblings.begin(), siblings.end(), host.view_) - siblings.begin());
                host.hiddenViewSuperview_ = superview;
                host.view_->removeFromSuperview();
            }
        }
        controller->endAppearanceTransition();
        if (!sheet) host.endAppearanceTransition();
        controller->beingPresented_ = false;
        if (*pending) (*pending)();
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
    const bool sheet = host->presented_->presentedAsSheet_;
    // Everything presented from the host on, first to last; each link goes at once.
    std::vector<std::shared_ptr<ViewController>> chain;
    std::vector<std::shared_ptr<View>> containers;
    // Presentations that had not ended: they end with the dismissal, their completions first.
    std::vector<std::shared_ptr<std::function<void()>>> unfinished;
    for (auto presenter = host; presenter->presented_;) {
        auto presented = std::exchange(presenter->presented_, nullptr);
        if (auto pending = std::exchange(presented->presentationCompletion_, nullptr))
            unfinished.push_back(std::move(pending));
        presented->presenting_.reset();
        presented->beingPresented_ = false;
        presented->beingDismissed_ = true;
        if (presenter->presentationContainer_)
            containers.push_back(std::exchange(presenter->presentationContainer_, nullptr));
        presenter->hiddenViewSuperview_.reset();
        chain.push_back(presented);
        presenter = std::move(presented);
    }
    if (hostSuperview && host->view_) hostSuperview->insertSubviewAtIndex(host->view_, host->hiddenViewIndex_);
    if (animated && !containers.empty() && chain.front()->view_ &&
        chain.front()->view_->superview() == containers.front()) {
        const auto container = containers.front();
        const auto presented = chain.front()->view_;
        const auto style = chain.front()->transitionStyle_;
        View::animate(kTransitionDuration,
                      [container, presented, style] { placeOutside(*container, *presented, style); });
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    if (!sheet) host->beginAppearanceTransition(true, animated);
    host->afterTransition(animated, [chain = std::move(chain), containers = std::move(containers), sheet,
                                     unfinished = std::move(unfinished),
                                     completion = std::move(completion)](ViewController& host) {
        for (const auto& container : containers) container->removeFromSuperview();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            (*it)->endAppearanceTransition();
            (*it)->beingDismissed_ = false;
        }
        if (!sheet) host.endAppearanceTransition();
        for (const auto& pending : unfinished)
            if (*pending) (*pending)();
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

void ViewController::setNeedsStatusBarAppearanceUpdate() { Screen::main().setStatusBarHidden(prefersStatusBarHidden()); }

unsigned ViewController::supportedInterfaceOrientations() const {
    return Device::isTablet() ? InterfaceOrientationMaskAll : InterfaceOrientationMaskAllButUpsideDown;
}

void ViewController::forEachInRotation(const std::function<void(ViewController&)>& fn) {
    const auto keep = self();
    fn(*this);
    for (const auto& child : std::vector(children_)) child->forEachInRotation(fn);
    if (const auto presented = presented_) presented->forEachInRotation(fn);
}

void ViewController::observeRotation() {
    auto& center = NotificationCenter::defaultCenter();
    const auto orientationOf = [](const Notification& n) {
        return static_cast<InterfaceOrientation>(n.userInfo.at(kStatusBarOrientationUserInfoKey).toInt());
    };
    const std::weak_ptr<ViewController> weak = self();
    rotationTokens_.push_back(center.observe(kStatusBarWillChangeOrientationNotification, nullptr,
                                             [weak, orientationOf](const Notification& n) {
        const auto controller = weak.lock();
        if (!controller) return;
        const auto to = orientationOf(n);
        Size size = Screen::main().bounds().size;
        if (isLandscape(to) != isLandscape(Screen::main().orientation())) std::swap(size.width, size.height);
        const double duration = Screen::kOrientationAnimationDuration;
        controller->forEachInRotation([&](ViewController& c) {
            c.willRotateToInterfaceOrientation(to, duration);
            c.viewWillTransitionToSize(size, duration);
        });
    }));
    rotationTokens_.push_back(center.observe(kStatusBarDidChangeOrientationNotification, nullptr,
                                             [weak, orientationOf](const Notification& n) {
        const auto controller = weak.lock();
        if (!controller) return;
        const auto from = orientationOf(n);
        controller->forEachInRotation([from](ViewController& c) { c.didRotateFromInterfaceOrientation(from); });
    }));
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_)
        if (auto superview = view_->superview()) return superview;
    if (auto parent = parentViewController()) return parent;
    return presenting_.lock();
}

void ViewController::didBecomeRootOfWindow(Window& window) {
    fill(window, view());
    observeRotation();
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

void ViewController::didResignRootOfWindow(Window& window) {
    rotationTokens_.clear();
    if (view_ && view_->superview().get() == &window) view_->removeFromSuperview();
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
}

}  // namespace platform::ui
