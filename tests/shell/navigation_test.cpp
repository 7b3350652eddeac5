// The coded push and pop transitions of the phone frame's navigation controller, the sweep of the
// navigator records, and the screen-controller hooks.
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/object.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/view_controller.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/UIViewControllerCloudVeltoBase.h"
#include "shell/base/UIViewControllerNavigator.h"
#include "shell_fixture.h"

using platform::ui::Transition;
using platform::ui::ViewController;

namespace {

// A screen class the hooks see (registered), and a kind of one of the container screens.
class PlainScreen : public ViewController {};
class NavTestTransferContainer : public ViewController {};
// The third argument names the superclass for the runtime class lookup. Both types derive from
// plain ViewController in C++, so the second counts as a container screen only through the name
// registered for it.
CV_REGISTER_CLASS(PlainScreen, "ShellTestPlainScreen", "UIViewController");
CV_REGISTER_CLASS(NavTestTransferContainer, "NavTestTransferContainer", "TransferListContainerViewController");

class NavigationTest : public shelltest::ShellTest {
protected:
    // The controller is installed as the window's root, then queued work runs once without moving
    // the clock, so that each test starts with the first screen in place.
    void SetUp() override {
        ShellTest::SetUp();
        navigation = std::make_shared<AnimatedNavigationController>(std::make_shared<PlainScreen>());
        mainWindow()->setRootViewController(navigation);
        advanceAndRun(0);
    }
    // The order matters: the controller is released first, then one sweep interval passes, so the
    // sweep finds its screens gone and can stop. The records and the timer are static, and a timer
    // left running would spoil the checks of the next test.
    void TearDown() override {
        mainWindow()->setRootViewController(nullptr);
        navigation.reset();
        advanceAndRun(UIViewControllerNavigator::kSweepInterval);
        ShellTest::TearDown();
    }

    // Gives null when no animation is stored under the controller's key, and also when the one
    // stored there is not a Transition. The tests read null as a pop left to the platform.
    std::shared_ptr<Transition> transitionShown() const {
        return std::dynamic_pointer_cast<Transition>(
            navigation->view()->layer()->animationForKey(AnimatedNavigationController::kTransitionKey));
    }

    std::shared_ptr<AnimatedNavigationController> navigation;
};

TEST_F(NavigationTest, AnimatedPushMovesInFromTheRightAndPopsOrdinarily) {
    const auto screen = std::make_shared<PlainScreen>();
    // A plain animated push is turned into code 4, which moves the screen in from the right. The
    // code is kept in the screen's record, where the later pop looks for it.
    navigation->pushViewController(screen, true);
    EXPECT_EQ(navigation->topViewController(), screen);
    auto shown = transitionShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type, Transition::Type::MoveIn);
    EXPECT_EQ(shown->subtype, Transition::Subtype::FromRight);
    EXPECT_EQ(UIViewControllerNavigator::navigationTransition(*screen), 4);
    advanceAndRun(1);
    EXPECT_FALSE(transitionShown());

    // The pop returns the screen it removed, and by then the screen's code reads 0 again, so
    // pushing the same screen later starts without a leftover code.
    EXPECT_EQ(navigation->popViewController(true), screen);
    EXPECT_EQ(UIViewControllerNavigator::navigationTransition(*screen), 0);   // reset first
    EXPECT_FALSE(transitionShown());                                          // the platform's own pop
}

TEST_F(NavigationTest, PopsUndoTheCodeTheScreenWasPushedWith) {
    // The expected pop for each push code. A Reveal slides the top screen away and uncovers the
    // one beneath, and only the side depends on the code.
    const struct {
        int pushed;
        Transition::Type type;
        Transition::Subtype side;
    } cases[] = {{1, Transition::Type::Reveal, Transition::Subtype::FromBottom},
                 {2, Transition::Type::Reveal, Transition::Subtype::FromTop},
                 {3, Transition::Type::Reveal, Transition::Subtype::FromRight}};
    for (const auto& c : cases) {
        const auto screen = std::make_shared<PlainScreen>();
        navigation->pushViewControllerAnimatedWithTransition(screen, c.pushed);
        // Push and pop store their transition under the same key, so the push has to run out
        // first. Otherwise transitionShown could return the push's transition.
        advanceAndRun(1);
        EXPECT_EQ(navigation->popViewController(true), screen);
        const auto shown = transitionShown();
        ASSERT_TRUE(shown) << c.pushed;
        EXPECT_EQ(shown->type, c.type);
        EXPECT_EQ(shown->subtype, c.side);
        advanceAndRun(1);
    }

    // A reveal code pops with the platform's own animation, without coming back for ever.
    const auto revealed = std::make_shared<PlainScreen>();
    navigation->pushViewControllerAnimatedWithTransition(revealed, 6);
    advanceAndRun(1);
    EXPECT_EQ(navigation->popViewController(true), revealed);
    EXPECT_FALSE(transitionShown());

    EXPECT_EQ(navigation->popViewController(true), nullptr);   // nothing left to pop
    // A code outside the table inverts to 0, and code 0 still yields a Fade, so the caller gets a
    // transition object for it and not null.
    EXPECT_EQ(AnimatedNavigationController::invertTransition(9), 0);
    EXPECT_EQ(AnimatedNavigationController::animationFromTransition(0)->type, Transition::Type::Fade);
}

TEST_F(NavigationTest, TheSweepStopsOnceTheLastCodedScreenIsReleased) {
    // Not const, because the test has to give up its own reference later: a record stays alive for
    // the sweep as long as anyone holds the screen.
    auto screen = std::make_shared<PlainScreen>();
    navigation->pushViewControllerAnimatedWithTransition(screen, 1);
    EXPECT_TRUE(UIViewControllerNavigator::isSweepTimerRunning());
    // One full sweep goes by. The screen is still held, so its record stays and the timer keeps
    // running.
    advanceAndRun(UIViewControllerNavigator::kSweepInterval);
    EXPECT_TRUE(UIViewControllerNavigator::isSweepTimerRunning());   // still on screen

    navigation->popViewController(false);
    // The pop alone is not enough. The screen must be released before the sweep runs, or its
    // record would survive and the timer with it.
    screen.reset();
    advanceAndRun(AnimatedNavigationController::kSweepDelay);   // the pop's own sweep
    EXPECT_FALSE(UIViewControllerNavigator::isSweepTimerRunning());
    EXPECT_TRUE(UIViewControllerNavigator::VgoNavigatorControllers().empty());

    auto next = std::make_shared<PlainScreen>();
    navigation->pushViewControllerAnimatedWithTransition(next, 2);   // starts it again
    EXPECT_TRUE(UIViewControllerNavigator::isSweepTimerRunning());
    // Replacing the stack drops the screen without going through popViewController, so the short
    // sweep after a pop is not scheduled and the periodic timer has to do the work.
    navigation->setViewControllers({navigation->viewControllers().front()});   // no pop, no extra sweep
    next.reset();
    // Stopping 0.01 s short of the interval and then stepping over it ties the end of the timer to
    // the periodic sweep alone.
    advanceAndRun(UIViewControllerNavigator::kSweepInterval - 0.01);
    EXPECT_TRUE(UIViewControllerNavigator::isSweepTimerRunning());
    advanceAndRun(0.01);
    EXPECT_FALSE(UIViewControllerNavigator::isSweepTimerRunning());
}

TEST_F(NavigationTest, AskingForACodeMakesARecordWithoutRegistering) {
    auto asked = std::make_shared<PlainScreen>();
    EXPECT_EQ(UIViewControllerNavigator::navigationTransition(*asked), 0);   // made, not registered
    EXPECT_FALSE(UIViewControllerNavigator::isSweepTimerRunning());
    // Setting a code and then unsetting the properties brings the reading back to 0, the same
    // answer as for a screen that was never asked about.
    UIViewControllerNavigator::setNavigationTransition(*asked, 7);
    UIViewControllerNavigator::unsetNavigatorProperties(*asked);
    EXPECT_EQ(UIViewControllerNavigator::navigationTransition(*asked), 0);
}

TEST_F(NavigationTest, ContainerScreensHideTheBarHairlineWhileVisible) {
    // Puts the screen-controller hooks in place, without which pushing the container would leave
    // the bar unchanged.
    UIViewControllerCloudVeltoBase::load();
    const auto bar = navigation->navigationBar();
    // A null shadow image means the bar draws the platform's own hairline. An image that exists
    // but is empty replaces it with nothing, so the two must be kept apart.
    EXPECT_TRUE(bar->shadowImage().isNull());
    const auto container = std::make_shared<NavTestTransferContainer>();
    navigation->pushViewController(container, false);
    advanceAndRun(0);
    EXPECT_FALSE(bar->shadowImage().isNull());   // an empty image: no hairline
    EXPECT_EQ(UIViewControllerCloudVeltoBase::orgNavigationController(*container), navigation);
    // The container is still on the stack here, only covered. The hairline comes back because the
    // container is no longer visible, not because it was popped.
    navigation->pushViewController(std::make_shared<PlainScreen>(), false);
    advanceAndRun(0);
    EXPECT_TRUE(bar->shadowImage().isNull());   // the platform's hairline again
}

TEST_F(NavigationTest, TheFrameKeepsThePhoneUprightAndShowsTheStatusBar) {
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMaskPortrait);
    // Hidden on purpose, so that putting a new frame in the window is what has to bring the status
    // bar back.
    platform::ui::Screen::main().setStatusBarHidden(true);
    mainWindow()->setRootViewController(std::make_shared<AnimatedNavigationController>(std::make_shared<PlainScreen>()));
    EXPECT_FALSE(platform::ui::Screen::main().isStatusBarHidden());
}

// Runs the same controller and hooks as on a tablet, where the expected orientation and the swipe
// back differ from the phone.
class TabletNavigationTest : public shelltest::TabletShellTest {};

TEST_F(TabletNavigationTest, NoScreenHasTheSwipeBack) {
    UIViewControllerCloudVeltoBase::load();
    const auto screen = std::make_shared<PlainScreen>();
    // Loading the view is enough for the hook to switch the swipe off; the screen is never put in
    // a window.
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->isInteractivePopEnabled());
    // Made without a root screen: the orientation mask depends on the device and not on what the
    // stack holds.
    const auto navigation = std::make_shared<AnimatedNavigationController>();
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMaskLandscape);
}

}  // namespace
