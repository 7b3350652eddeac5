/*
 * Keeps a stack of view controllers and shows the top one's view under a navigation bar and a
 * toolbar. A stack change first edits stack_, then links or unlinks the child controllers, then
 * rebuilds the bars' items from the stack, and last swaps the views, sliding them when animated.
 * Frames come from one layout step that reads the bars' state and leaves horizontal offsets alone,
 * so it can run during a slide. The swipe back works the other way round: the views move first,
 * and the stack loses its top only when the closing animation completes.
 */
#include "navigation_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"

namespace platform::ui {

namespace {

// The length of the content's move when the bar shows or hides.
constexpr double kBarShowHideDuration = 0.2;
// How far the view underneath lags behind when the top one slides (as a part of the width).
constexpr double kUnderneathLag = 0.3;

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

// Answers for the controller as the bar's delegate (the back button) and the edge pan's.
class NavigationController::Coordinator final : public NavigationBarDelegate, public GestureRecognizerDelegate {
public:
    explicit Coordinator(NavigationController& owner) : owner_(owner) {}

    // Returning false on a back tap keeps the bar from popping its own item, as the pop below has
    // already replaced the items. The bar also asks while setItems takes one item off; by then
    // stack_ has lost that controller, so the item no longer matches the top and the answer is
    // true, without a second pop.
    bool navigationBarShouldPopItem(NavigationBar&, NavigationItem& item) override {
        const auto top = owner_.topViewController();
        if (owner_.stack_.size() < 2 || !top || top->navigationItem().get() != &item) return true;
        owner_.popViewController(true);   // sets the bar's items itself
        return false;
    }

    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return owner_.mayBeginSwipe(); }

private:
    NavigationController& owner_;   // owns this
};

CV_REGISTER_CLASS(NavigationController, "UINavigationController", "UIViewController");

NavigationController::NavigationController() : NavigationController(nullptr, nullptr) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController(nullptr, std::move(rootViewController)) {}

// A null bar is replaced by a plain NavigationBar, and a null root leaves the stack empty. No view
// is built here; loadView places the bars and the top view later.
NavigationController::NavigationController(std::shared_ptr<NavigationBar> navigationBar,
                                           std::shared_ptr<ViewController> rootViewController)
    : navigationBar_(navigationBar ? std::move(navigationBar) : std::make_shared<NavigationBar>()),
      toolbar_(std::make_shared<Toolbar>()),
      popGesture_(std::make_shared<PanGestureRecognizer>()),
      coordinator_(std::make_shared<Coordinator>(*this)) {
    // The bar holds its delegate weakly, so coordinator_ is what keeps this object alive.
    navigationBar_->setDelegate(coordinator_);
    popGesture_->setDelegate(coordinator_);
    toolbar_->setHidden(true);
    popGesture_->setMaximumNumberOfTouches(1);
    popGesture_->addAction([this](GestureRecognizer&) { swipeChanged(); });
    if (rootViewController) {
        // Goes straight onto the stack without showTop or syncBarItems: no view exists yet, and
        // loadView does both jobs for whatever the stack holds by then.
        stack_.push_back(rootViewController);
        adopt(rootViewController);
    }
}

NavigationController::~NavigationController() {
    // The view is shared and may outlive this controller, while the pan's action holds a raw this.
    if (const auto view = viewIfLoaded()) view->removeGestureRecognizer(popGesture_.get());
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

// Links first and tells the controller afterwards; release mirrors this by telling it first and
// unlinking afterwards.
void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    addChildViewController(controller);
    controller->didMoveToParentViewController(this);
}

// Leaves the view where it is, so that it can still slide out; showTop or the swipe's completion
// removes it. The caller must hold its own pointer, since the stack has already let go.
void NavigationController::release(const std::shared_ptr<ViewController>& controller) {
    controller->willMoveToParentViewController(nullptr);
    controller->removeFromParentViewController();
}

// --- The stack ---

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    // A controller may stand in the stack once: it has one view and one navigation item, and both
    // the pop logic and the bar find it by identity.
    if (!controller || controller.get() == this || contains(stack_, controller.get())) {
        std::fprintf(stderr, "NavigationController: a push of no controller or of one in the stack is ignored\n");
        return;
    }
    // Must be read before the push, as showTop needs the controller that was on top until now.
    const auto oldTop = topViewController();
    stack_.push_back(controller);
    adopt(controller);
    syncBarItems(animated);
    showTop(oldTop, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    // The root stays: with one controller or none there is nothing to pop, and the result is null.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    release(popped);
    syncBarItems(animated);
    showTop(popped, animated, false);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    return stack_.empty() ? std::vector<std::shared_ptr<ViewController>>{} : popToViewController(*stack_.front(), animated);
}

// Returns the removed controllers bottom first: with A, B, C, D, popping to B returns C, D. The
// result is empty when the controller is already on top or not in the stack. Just D's view slides
// out; C gets no appearance calls here.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController& controller,
                                                                                        bool animated) {
    CV_ASSERT_MAIN_THREAD();
    const auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    const auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (const auto& c : popped) release(c);
    syncBarItems(animated);
    showTop(oldTop, animated, false);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    // Drops nulls, this controller itself and repeats, keeping the first of each: A, null, B, A
    // becomes A, B.
    std::vector<std::shared_ptr<ViewController>> stack;
    for (auto& controller : controllers)
        if (controller && controller.get() != this && !contains(stack, controller.get()))
            stack.push_back(std::move(controller));
    const auto oldTop = topViewController();
    // The new stack is in place before any controller is told of a move. Those in both stacks keep
    // their parent and hear nothing.
    const auto old = std::exchange(stack_, std::move(stack));
    for (const auto& controller : old)
        if (!contains(stack_, controller.get())) release(controller);
    for (const auto& controller : stack_)
        if (!contains(old, controller.get())) adopt(controller);
    syncBarItems(animated);
    const auto top = topViewController();
    // The direction depends on whether the new top was in the old stack: A, B to A, C slides as a
    // push, while A, B, C to A, B slides as a pop.
    showTop(oldTop, animated, top && !contains(old, top.get()));
}

// Hands over the full list of items each time; the bar itself recognises one more or one fewer as
// a push or pop. Call it after stack_ has changed, or the Coordinator would take the bar's
// question for a back tap.
void NavigationController::syncBarItems(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& controller : stack_) items.push_back(controller->navigationItem());
    navigationBar_->setItems(std::move(items), animated && isShown());
    const auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{}, animated && isShown());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (hidden == isNavigationBarHidden()) return;
    // The bar appears or vanishes at once; what relayout animates is the content taking up or
    // giving back the room.
    navigationBar_->setHidden(hidden);
    relayout(animated);
}

bool NavigationController::isToolbarHidden() const { return toolbar_->isHidden(); }

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (hidden == isToolbarHidden()) return;
    toolbar_->setHidden(hidden);
    relayout(animated);
}

void NavigationController::relayout(bool animated) {
    if (!isViewLoaded()) return;
    if (animated)
        View::animate(kBarShowHideDuration, [this] { layoutContent(); });
    else
        layoutContent();
}

// --- Views ---

void NavigationController::loadView() {
    auto view = makeControllerView();
    navigationBar_->setAutoresizingMask(View::FlexibleWidth);
    view->addSubview(navigationBar_);
    view->addSubview(toolbar_);
    view->addGestureRecognizer(popGesture_);
    // Must come before the layout below, which does nothing until a view is set.
    setView(view);
    syncBarItems(false);
    // Placed beneath the navigation bar, and so beneath the toolbar added after it, so that both
    // stay visible over content that extends under them.
    if (const auto top = topViewController()) view->insertSubviewBelowSubview(top->view(), navigationBar_.get());
    layoutContent();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    const auto& container = viewIfLoaded();
    const Rect bounds = container->bounds();
    // The bar leaves room for the status bar only where the view reaches under it (at the top of
    // the screen); in a panel or sheet standing lower the bar's top is the view's top.
    double barTop = Screen::main().isStatusBarHidden() ? 0 : Screen::kStatusBarHeight;
    // Subtracts how far down the window the view starts. With a status bar of 20, a view at 0 gets
    // a bar top of 20, one at 15 gets 5, and one at 50 gets 0. Without a window the position is
    // unknown and the full height stays.
    if (barTop > 0 && container->window())
        barTop = std::clamp(barTop - container->convertPointToView({0, 0}, nullptr).y, 0.0, barTop);
    navigationBar_->setFrame({0, barTop, bounds.width(), NavigationBar::kHeight});
    toolbar_->setFrame({0, bounds.height() - Toolbar::kHeight, bounds.width(), Toolbar::kHeight});
    const auto place = [&](const std::shared_ptr<ViewController>& controller) {
        // Skips a controller whose view is not loaded or not in this container, so that layout
        // does not load views early.
        if (!controller || !controller->isViewLoaded() || controller->view()->superview() != container) return;
        // Whether the view stays clear of a shown bar along an edge.
        const auto clearOf = [&](const View& bar, bool translucent, RectEdge edge) {
            // A hidden bar takes no room. A shown one does unless the controller extends under
            // that edge and the bar is translucent or the controller accepts opaque ones. So with
            // the top edge extended, content starts at 0 under a translucent bar, but at the bar's
            // lower edge under an opaque one by default settings of neither kind.
            return !bar.isHidden() && !((controller->edgesForExtendedLayout() & edge) &&
                                        (translucent || controller->extendedLayoutIncludesOpaqueBars()));
        };
        const double top = clearOf(*navigationBar_, navigationBar_->isTranslucent(), RectEdgeTop)
                               ? navigationBar_->frame().maxY()
                               : 0;
        const double bottom = clearOf(*toolbar_, toolbar_->isTranslucent(), RectEdgeBottom)
                                  ? toolbar_->frame().minY()
                                  : bounds.height();
        const auto& view = controller->view();
        // Keeps the current x, so that a layout in the middle of a slide or swipe does not make
        // the view jump.
        view->setFrame({view->frame().minX(), top, bounds.width(), bottom - top});
    };
    place(topViewController());
    // During a swipe the view underneath is visible too; at other times this is null and is
    // skipped.
    place(swipeTarget_);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    const auto top = topViewController();
    if (!top || !top->viewIfLoaded() || !top->viewIfLoaded()->isDescendantOfView(viewIfLoaded().get())) return {};
    return {top};
}

// Expects stack_ to be updated already; oldTop is the top from before, and pushed picks the
// direction and the stacking order. Before the view is loaded it does nothing, as loadView inserts
// the top view.
void NavigationController::showTop(const std::shared_ptr<ViewController>& oldTop, bool animated, bool pushed) {
    const auto top = topViewController();
    if (top == oldTop || !isViewLoaded()) return;
    const auto& container = view();
    const double width = container->bounds().width();
    if (top) {
        container->insertSubviewBelowSubview(top->view(), navigationBar_.get());
        // On a pop the returning view goes under the outgoing one, which slides away above it. On
        // a push it stays just below the bar, over the old view.
        if (oldTop && oldTop->isViewLoaded() && oldTop->view()->superview() == container && !pushed)
            container->insertSubviewBelowSubview(top->view(), oldTop->view().get());
        // Resets x to 0, since an earlier slide may have left the view shifted and layoutContent
        // keeps x.
        top->view()->setFrame(top->view()->frame().offsetBy(-top->view()->frame().minX(), 0));
        layoutContent();
    }
    // Checks the top again when it runs, because oldTop may have returned to the top during the
    // animation and its view must then stay.
    const auto removeOld = [oldTop](NavigationController& navigation) {
        if (oldTop && oldTop != navigation.topViewController() && oldTop->isViewLoaded() &&
            oldTop->view()->superview() == navigation.view()) {
            oldTop->view()->removeFromSuperview();
            oldTop->view()->setFrame(oldTop->view()->frame().offsetBy(-oldTop->view()->frame().minX(), 0));
        }
    };
    // Off screen the views are swapped at once, with no slide, appearance calls or delegate
    // messages.
    if (!isShown()) {
        removeOld(*this);
        return;
    }
    const bool oldLeaves = oldTop && !contains(stack_, oldTop.get());
    const auto delegate = delegate_.lock();
    if (delegate && top) delegate->navigationControllerWillShowViewController(*this, *top, animated);
    if (top && pushed) setMoving(*top, true, true);
    if (oldLeaves) setMoving(*oldTop, false, true);
    // The outgoing screen hears that it leaves before the incoming one hears that it comes, so
    // that what the incoming one sets up on appearing (bars, delegates) is not undone after it.
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (top) top->beginAppearanceTransition(true, animated);
    if (animated && top && oldTop && oldTop->isViewLoaded()) {
        // A push slides the new view in from the right over the old; a pop slides the old out.
        const auto in = top->view();
        const auto out = oldTop->view();
        const Rect inFrame = in->frame();
        const Rect outFrame = out->frame();
        // With a width of 320, a push brings the new view from 320 to 0 while the old one goes to
        // -96; a pop brings the lower view from -96 to 0 while the old one goes to 320.
        in->setFrame(inFrame.offsetBy(pushed ? width : -width * kUnderneathLag, 0));
        View::animate(kTransitionDuration, [=] {
            in->setFrame(inFrame);
            out->setFrame(outFrame.offsetBy(pushed ? -width * kUnderneathLag : width, 0));
        });
    }
    // Holds both controllers until the end, so a popped one survives its own slide. The old view
    // is removed before the appearance calls end, and the delegate hears last.
    afterTransition(animated, [top, oldTop, removeOld, animated](ViewController& self) {
        auto& navigation = static_cast<NavigationController&>(self);
        removeOld(navigation);
        if (oldTop) oldTop->endAppearanceTransition();
        if (top) top->endAppearanceTransition();
        if (top) setMoving(*top, true, false);
        if (oldTop) setMoving(*oldTop, false, false);
        if (const auto delegate = navigation.delegate_.lock(); delegate && top)
            delegate->navigationControllerDidShowViewController(navigation, *top, animated);
    });
}

// --- The swipe back ---

bool NavigationController::mayBeginSwipe() const {
    const auto top = topViewController();
    // The size test comes first, so top is not null when it is used. A set swipeTarget_ means an
    // earlier swipe is still running or settling.
    if (stack_.size() < 2 || swipeTarget_ || !top->isInteractivePopEnabled() || !isShown() || presentedViewController())
        return false;
    const auto& view = viewIfLoaded();
    const Point translation = popGesture_->translationInView(view.get());
    const Point start = popGesture_->locationInView(view.get());
    // Location minus translation gives where the finger came down: at x 30 after moving 18, it
    // started at 12. The move must also go right and be more horizontal than vertical.
    return start.x - translation.x <= kEdgeWidth && translation.x > 0 && std::abs(translation.x) > std::abs(translation.y);
}

void NavigationController::swipeChanged() {
    const auto state = popGesture_->state();
    const auto& container = viewIfLoaded();
    const auto top = topViewController();
    if (!container || !top) return;
    const double width = container->bounds().width();
    const double dx = std::clamp(popGesture_->translationInView(container.get()).x, 0.0, width);
    if (state == GestureState::Began) {
        // The stack stays as it is while the finger moves, so an undone swipe has nothing to
        // restore there. The index needs two controllers, which mayBeginSwipe checks before the
        // pan begins.
        swipeTarget_ = stack_[stack_.size() - 2];
        container->insertSubviewBelowSubview(swipeTarget_->view(), top->view().get());
        // Runs after swipeTarget_ is set and its view inserted, so that the view underneath gets
        // its height and top before it is seen.
        layoutContent();
        if (const auto delegate = delegate_.lock())
            delegate->navigationControllerWillShowViewController(*this, *swipeTarget_, true);
        setMoving(*top, false, true);
        top->beginAppearanceTransition(false, true);
        swipeTarget_->beginAppearanceTransition(true, true);
    }
    if (!swipeTarget_) return;
    const auto under = swipeTarget_->view();
    // The top view follows x and the lower one lags. With a width of 320, x 0 puts the lower view
    // at -96, x 80 at -72 and x 320 at 0.
    const auto moveTo = [top, under, width](double x) {
        top->view()->setFrame(top->view()->frame().offsetBy(x - top->view()->frame().minX(), 0));
        const double lagged = (x - width) * kUnderneathLag;
        under->setFrame(under->frame().offsetBy(lagged - under->frame().minX(), 0));
    };
    if (state == GestureState::Began || state == GestureState::Changed) return moveTo(dx);

    // Ended or cancelled: done when far or fast enough, else undone.
    const bool done = state == GestureState::Ended &&
                      (dx > width * kPopDistance || popGesture_->velocityInView(container.get()).x > kPopVelocity);
    if (!done) {
        // An undone swipe turns both appearance transitions round before they end, so each
        // controller finishes in the state it had before the swipe.
        swipeTarget_->beginAppearanceTransition(false, true);
        top->beginAppearanceTransition(true, true);
    }
    // Takes time in proportion to the way left: released at 80 of 320, finishing takes three
    // quarters of the full duration and undoing one quarter.
    const double duration = kTransitionDuration * (done ? (width - dx) / width : dx / width);
    View::animate(duration, [moveTo, done, width] { moveTo(done ? width : 0); },
                  [weak = std::weak_ptr<NavigationController>(std::static_pointer_cast<NavigationController>(
                       shared_from_this())),
                   top, done](bool) {
                      const auto self = weak.lock();
                      // The weak pointer lets the controller go away during the animation; a null
                      // swipeTarget_ means there is no swipe left to finish.
                      if (!self || !self->swipeTarget_) return;
                      // Clearing it lets the next swipe begin and takes the lower view out of
                      // layoutContent's care.
                      const auto target = std::exchange(self->swipeTarget_, nullptr);
                      const auto leaving = done ? top : target;
                      if (leaving->isViewLoaded() && leaving->view()->superview() == self->viewIfLoaded())
                          leaving->view()->removeFromSuperview();
                      for (const auto& c : {top, target})
                          c->view()->setFrame(c->view()->frame().offsetBy(-c->view()->frame().minX(), 0));
                      // The stack may have changed while the animation ran, so the top is popped
                      // only if it is still the same one. This skips popViewController, whose
                      // slide would repeat what the finger has already done.
                      if (done && self->topViewController() == top) {
                          self->stack_.pop_back();
                          self->release(top);
                          self->syncBarItems(false);
                      }
                      self->layoutContent();
                      (done ? top : target)->endAppearanceTransition();
                      (done ? target : top)->endAppearanceTransition();
                      setMoving(*top, false, false);
                      // An undone swipe sends no did-show message, since the screen shown is the
                      // one from before.
                      if (const auto delegate = self->delegate_.lock(); delegate && done)
                          delegate->navigationControllerDidShowViewController(*self, *target, true);
                  });
}

}  // namespace platform::ui
