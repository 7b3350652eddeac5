/*
 * Gives pushes and pops a direction by changing the stack without animation and then adding a
 * transition to the view's layer. A push stores its transition code with the pushed controller
 * through UIViewControllerNavigator, and the matching pop reads that code and plays its inverse.
 * Code 0 stands for the platform's own animation. The pops also schedule a delayed navigator
 * sweep. Separately, a small delegate hides the navigation bar for the screens registered here.
 */
#include "shell/base/AnimatedNavigationController.h"

#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "shell/base/UIViewControllerNavigator.h"

CV_REGISTER_CLASS(AnimatedNavigationController, "AnimatedNavigationController", "UINavigationController");

using platform::ui::NavigationController;
using platform::ui::Transition;

namespace {

// In animationFromTransition, 4 gives MoveIn and sides[3], FromRight.
constexpr std::int64_t kMoveInFromRight = 4;

}  // namespace

void AnimatedNavigationController::pushViewController(std::shared_ptr<Controller> controller, bool animated) {
    if (animated)
        pushViewControllerAnimatedWithTransition(std::move(controller), kMoveInFromRight);
    else
        NavigationController::pushViewController(std::move(controller), false);
}

void AnimatedNavigationController::pushViewControllerAnimatedWithTransition(std::shared_ptr<Controller> controller,
                                                                            std::int64_t transition) {
    if (transition == 0) {
        NavigationController::pushViewController(std::move(controller), true);
        return;
    }
    // The controller is dereferenced below, so null must stop here; the branch for code 0 leaves
    // null to the base class.
    if (!controller) return;
    // Passed as a copy and not moved, because it is still needed to store the code.
    NavigationController::pushViewController(controller, false);
    UIViewControllerNavigator::setNavigationTransition(*controller, transition);
    addTransition(transition);
}

std::shared_ptr<AnimatedNavigationController::Controller> AnimatedNavigationController::popViewControllerAnimated(
    bool animated) {
    const auto top = topViewController();
    if (!animated || !top || UIViewControllerNavigator::navigationTransition(*top) == 0)
        return _popViewControllerAnimated(animated);
    // A default push is undone by the platform's own pop: 4 is reset to 0, whose inverse is 0, and
    // that selects the plain animated pop. A stored 3 is kept and inverted to 8, so the screen
    // leaves by a reveal from the right.
    if (UIViewControllerNavigator::navigationTransition(*top) == kMoveInFromRight)
        UIViewControllerNavigator::setNavigationTransition(*top, 0);
    return popViewControllerAnimatedWithTransition(invertTransition(UIViewControllerNavigator::navigationTransition(*top)));
}

std::shared_ptr<AnimatedNavigationController::Controller>
AnimatedNavigationController::popViewControllerAnimatedWithTransition(std::int64_t transition) {
    // Code 0 is the platform's own pop (a reveal code, whose inverse is 0, must not come back here).
    if (transition == 0) return _popViewControllerAnimated(true);
    // The stack changes at once and the layer transition supplies the visible motion; an animated
    // pop here would run two animations together.
    auto popped = _popViewControllerAnimated(false);
    addTransition(transition);
    return popped;
}

std::shared_ptr<AnimatedNavigationController::Controller> AnimatedNavigationController::_popViewControllerAnimated(
    bool animated) {
    // Runs the plain pop under a named hook, so interceptors installed for that name can wrap it.
    // The lambda is the innermost step, and its qualified call reaches the base class pop without
    // virtual dispatch.
    return platform::Interceptors::run<std::shared_ptr<Controller>(NavigationController&, bool)>(
        className(), kPlainPopHook,
        [](NavigationController& self, bool a) {
            auto popped = static_cast<AnimatedNavigationController&>(self).NavigationController::popViewController(a);
            scheduleSweep();
            return popped;
        },
        *this, animated);
}

std::vector<std::shared_ptr<AnimatedNavigationController::Controller>> AnimatedNavigationController::popToViewController(
    const Controller& controller, bool animated) {
    auto popped = NavigationController::popToViewController(controller, animated);
    // Scheduled whatever the result, even when nothing was popped.
    scheduleSweep();
    return popped;
}

std::vector<std::shared_ptr<AnimatedNavigationController::Controller>>
AnimatedNavigationController::popToRootViewControllerAnimated(bool animated) {
    auto popped = NavigationController::popToRootViewController(animated);
    scheduleSweep();
    return popped;
}

// Turns a move-in into the reveal towards the opposite side: 1 is MoveIn from the top, and its
// inverse 6 is Reveal from the bottom. Reveal codes and unknown values have no inverse and give 0.
std::int64_t AnimatedNavigationController::invertTransition(std::int64_t transition) {
    switch (transition) {
        case 1: return 6;
        case 2: return 5;
        case 3: return 8;
        case 4: return 7;
        default: return 0;
    }
}

std::shared_ptr<Transition> AnimatedNavigationController::animationFromTransition(std::int64_t transition) {
    auto animation = std::make_shared<Transition>();
    animation->timingFunction = platform::ui::TimingFunction::linear();
    // A code outside 1 to 8 gets a linear transition with its default type and subtype, and the
    // sides table is not indexed.
    if (transition < 1 || transition > 8) return animation;
    animation->type = transition <= 4 ? Transition::Type::MoveIn : Transition::Type::Reveal;
    static constexpr Transition::Subtype sides[] = {Transition::Subtype::FromTop, Transition::Subtype::FromBottom,
                                                    Transition::Subtype::FromLeft, Transition::Subtype::FromRight};
    // Both groups of four share the table: 3 and 7 each give index 2, FromLeft.
    animation->subtype = sides[(transition - 1) % 4];
    return animation;
}

void AnimatedNavigationController::viewWillAppear(bool animated) {
    callSuper(typeid(NavigationController), "viewWillAppear", [&](bool a) { NavigationController::viewWillAppear(a); }, animated);
    auto& screen = platform::ui::Screen::main();
    // Brings back a status bar that an earlier screen left hidden.
    if (screen.isStatusBarHidden()) screen.setStatusBarHidden(false);
}

unsigned AnimatedNavigationController::supportedInterfaceOrientations() const {
    return platform::Device::isTablet() ? platform::ui::InterfaceOrientationMaskLandscape
                                        : platform::ui::InterfaceOrientationMaskPortrait;
}

void AnimatedNavigationController::addTransition(std::int64_t transition) {
    view()->layer()->addAnimation(animationFromTransition(transition), kTransitionKey);
}

void AnimatedNavigationController::scheduleSweep() {
    // The task captures nothing, so it can still run after this navigation controller is gone.
    platform::RunLoop::main().postDelayed(kSweepDelay, [] { UIViewControllerNavigator::doNavigatorSweep(); });
}

namespace {

// Applies the bar preference of the screen about to show.
class AnimatedNavigationBarLayer : public platform::ui::NavigationControllerDelegate {
public:
    void navigationControllerWillShowViewController(platform::ui::NavigationController& navigationController,
                                                    platform::ui::ViewController& controller, bool animated) override {
        const auto* owner = dynamic_cast<AnimatedNavigationController*>(&navigationController);
        // Applied for every screen about to show, so moving on to one that is not registered
        // brings the bar back.
        if (owner) navigationController.setNavigationBarHidden(owner->prefersNavigationBarHidden(controller), animated);
    }
};

}  // namespace

void AnimatedNavigationController::setPrefersNavigationBarHidden(const std::shared_ptr<Controller>& controller) {
    // A controller is listed once, however often it is registered.
    if (!controller || prefersNavigationBarHidden(*controller)) return;
    prefersHiddenBar_.push_back(controller);
    // The layer is installed only when no delegate is set. One that is already there is kept, and
    // the preference is then not applied from here, though prefersNavigationBarHidden still
    // answers for it.
    if (!barLayer_ && !delegate()) {
        barLayer_ = std::make_shared<AnimatedNavigationBarLayer>();
        setDelegate(barLayer_);
    }
}

bool AnimatedNavigationController::prefersNavigationBarHidden(const Controller& controller) const {
    // An expired entry locks to null, which never equals the address of the controller asked
    // about, so a new controller at a reused address does not inherit the preference.
    for (const auto& weak : prefersHiddenBar_)
        if (weak.lock().get() == &controller) return true;
    return false;
}
