/*
 * Turns swipes on a child screen's scroll view into two flags and lets the parent container react
 * to them. When the screen appears, it attaches an up and a down recognizer, and a recognized
 * swipe switches the flags. A container that took the screen in through addChildViewController
 * then gets processScrollingUp or processScrollingDown. It keeps its observation tokens by child
 * address until the child announces that it is leaving.
 */
#include "UI/CommonUI/BaseListController/KvoBaseController.h"

#include "platform/ui/scroll_view.h"

CV_REGISTER_CLASS(KvoBaseController, "KvoBaseController", "CloudBaseController");
CV_REGISTER_CLASS(KvoObseverController, "KvoObseverController", "CloudBaseController");

using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::SwipeGestureRecognizer;

KvoBaseController::~KvoBaseController() {
    // Uses the remembered view, since a virtual getObserveScrollView called from a destructor
    // would not reach a derived override.
    if (const auto scrollView = observedScrollView_.lock()) {
        if (scrollUpSwipe_) scrollView->removeGestureRecognizer(scrollUpSwipe_.get());
        if (scrollDownSwipe_) scrollView->removeGestureRecognizer(scrollDownSwipe_.get());
    }
}

void KvoBaseController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    addScrollObs();
}

void KvoBaseController::addScrollObs() {
    if (bAddScrollObs_) return;
    bAddScrollObs_ = true;
    const auto scrollView = getObserveScrollView();
    if (!scrollView) return;
    observedScrollView_ = scrollView;
    // The screen owns the recognizers and they own this action, so a strong pointer here would
    // form a cycle. shared_from_this also requires the screen to be held by a shared_ptr already.
    const std::weak_ptr<KvoBaseController> weak = std::static_pointer_cast<KvoBaseController>(shared_from_this());
    const auto make = [&](unsigned direction) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        swipe->setDelegate(weak.lock());
        swipe->addAction([weak](GestureRecognizer& gesture) {
            const auto screen = weak.lock();
            if (screen && gesture.state() == GestureState::Recognized)
                screen->scrollSwipeGesture(static_cast<SwipeGestureRecognizer&>(gesture));
        });
        scrollView->addGestureRecognizer(swipe);
        return swipe;
    };
    scrollUpSwipe_ = make(SwipeGestureRecognizer::Up);
    scrollDownSwipe_ = make(SwipeGestureRecognizer::Down);
}

void KvoBaseController::scrollSwipeGesture(SwipeGestureRecognizer& gesture) {
    if (gesture.direction() == SwipeGestureRecognizer::Down) {
        // The opposite flag goes off first, so observers never see both on.
        isScrollingUp.set(false);
        isScrollingDown.set(true);
    } else if (gesture.direction() == SwipeGestureRecognizer::Up) {
        isScrollingDown.set(false);
        isScrollingUp.set(true);
    }
}

void KvoBaseController::removeFromParentViewController() {
    // Must come before the base call, while the parent link can still be read; with another kind
    // of parent, or none, the cast gives null.
    if (auto* container = dynamic_cast<KvoObseverController*>(parentViewController().get()))
        container->willRemoveKvoChildViewController(*this);
    CloudBaseController::removeFromParentViewController();
}

KvoObseverController::~KvoObseverController() = default;

void KvoObseverController::addChildViewController(const std::shared_ptr<platform::ui::ViewController>& child) {
    CloudBaseController::addChildViewController(child);
    // The parent is checked after the base call, so a child that did not end up here is not
    // observed.
    if (const auto kvoChild = std::dynamic_pointer_cast<KvoBaseController>(child);
        kvoChild && kvoChild->parentViewController().get() == this)
        addObserverForChildController(kvoChild);
}

void KvoObseverController::addObserverForChildController(const std::shared_ptr<KvoBaseController>& child) {
    const std::weak_ptr<KvoObseverController> weak = std::static_pointer_cast<KvoObseverController>(shared_from_this());
    const std::weak_ptr<KvoBaseController> weakChild = child;
    auto& tokens = observations_[child.get()];
    // Adding the same child again replaces its two tokens instead of piling up a second pair.
    tokens.clear();
    // Only a flag turning on counts: a change from up to down calls processScrollingDown and
    // ignores the up flag going off.
    tokens.push_back(child->isScrollingUp.observe([weak, weakChild](bool now, bool) {
        const auto self = weak.lock();
        if (self && weakChild.lock() && now) self->processScrollingUp();
    }));
    tokens.push_back(child->isScrollingDown.observe([weak, weakChild](bool now, bool) {
        const auto self = weak.lock();
        if (self && weakChild.lock() && now) self->processScrollingDown();
    }));
}

void KvoObseverController::removeObserverForChildController(const KvoBaseController& child) {
    observations_.erase(&child);
}

// An override has to call this one, or the child's entry stays in observations_ under its address.
void KvoObseverController::willRemoveKvoChildViewController(const KvoBaseController& child) {
    removeObserverForChildController(child);
}
