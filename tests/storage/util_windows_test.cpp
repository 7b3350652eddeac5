/*
 * Exercises Util's helpers for windows, controllers, pop-up resets, bars, layout, orientation and
 * alerts, plus the free screen-class functions, against a simulated screen and device. The fixture
 * installs UI hooks that hand out its own two windows and log the name of each reset step in
 * `calls`, so tests can check both the outcome and the order of a reset. Time comes from the
 * manual clock of ClockFixture: an animated transition ends only when a test advances the clock
 * and runs the main loop. Device, orientation, profile and hooks outlive a single test, which is
 * why teardown puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"

using platform::Rect;
using platform::ui::AlertView;
using platform::ui::InterfaceOrientation;
using platform::ui::NavigationController;
using platform::ui::Screen;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

using Calls = std::vector<std::string>;

class UtilWindowsTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        // The base comes first: it installs the manual clock, so whatever the windows and
        // controllers schedule later runs on that clock.
        ClockFixture::SetUp();
        // The device is chosen before the windows are built, since both take their size from the
        // screen's bounds at that moment.
        Screen::main().selectDevice("phone");
        window = std::make_shared<Window>(Screen::main().bounds());
        window->makeKeyAndVisible();
        maskWindow = std::make_shared<Window>(Screen::main().bounds());
        // The hooks capture `this` and read the members when called, so they must not stay
        // installed longer than the fixture lives.
        Util::setUIHooks({
            .mainWindow = [this] { return window; },
            .mainMaskWindow = [this] { return maskWindow; },
            .dismissAllAlerts = [this] { calls.push_back("alerts"); },
            .clearAllMaskLayer = [this] { calls.push_back("masks"); },
            .resetGeneralState = [this] { calls.push_back("state"); },
            .clearTopLeftControl = [this] { calls.push_back("topLeft"); },
            .splashShown = [] { return false; },
            .makeMainController = [this] {
                calls.push_back("main");
                return std::make_shared<ViewController>("CloudMainController");
            },
        });
    }

    void TearDown() override {
        // Drops the lambdas that point at this fixture before it is destroyed; a later call
        // through them would use a dead object.
        Util::setUIHooks({});
        for (const auto& alert : AlertView::visibleAlerts()) alert->dismiss();
        // A test may end in landscape or on the tablet, as BoundsByOrientation and
        // NavigationBarLook do. Without this the next test would inherit that state; SetUp selects
        // the device but does not reset the orientation.
        Screen::main().setOrientation(InterfaceOrientation::Portrait);
        Screen::main().selectDevice("phone");
        platform::Device::setProfile({});
        window->setHidden(true);
        // Lets timers due within five seconds, such as those of dismissals just started, fire
        // while the manual clock is still installed. It has to precede the base teardown, which
        // removes that clock.
        advanceAndRun(5);
        ClockFixture::TearDown();
    }

    // A navigation controller with `count` controllers as the window's root.
    std::shared_ptr<NavigationController> navigationRoot(int count) {
        auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        // Starts at 1 because the controller passed to the constructor is already the first on the
        // stack: a count of 3 makes two pushes.
        for (int i = 1; i < count; ++i) navigation->pushViewController(std::make_shared<ViewController>(), false);
        window->setRootViewController(navigation);
        // Moves no time; it only runs the work already queued on the main loop, so the new root is
        // in place for the caller.
        advanceAndRun(0);
        return navigation;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Window> maskWindow;
    // Names of the hooks in the order they ran. Tests compare the whole list, so an extra, missing
    // or reordered step fails; a test with several phases clears it in between.
    Calls calls;
};

TEST_F(UtilWindowsTest, WindowsComeFromTheInstalledHooks) {
    EXPECT_EQ(Util::mainWindow(), window);
    EXPECT_EQ(Util::mainMaskWinodow(), maskWindow);
    Util::setUIHooks({});
    EXPECT_EQ(Util::mainWindow(), nullptr);
    EXPECT_EQ(Util::mainMaskWinodow(), nullptr);
    EXPECT_EQ(Util::rootViewController(), nullptr);
    EXPECT_EQ(Util::mainWindowBounds(), Rect());
    Util::resetAllPopUI();   // parts not installed are skipped
    // Also shows that asking for the windows earlier, with the hooks installed, ran none of the
    // reset steps.
    EXPECT_TRUE(calls.empty());
}

TEST_F(UtilWindowsTest, ControllersOfViewsAndOfTheWindow) {
    EXPECT_EQ(Util::rootViewController(), nullptr);   // no subviews yet
    auto root = std::make_shared<ViewController>();
    auto child = std::make_shared<ViewController>();
    auto lastChild = std::make_shared<ViewController>();
    root->addChildViewController(child);
    root->addChildViewController(lastChild);
    window->setRootViewController(root);
    EXPECT_EQ(Util::viewController(root->view()), root);
    EXPECT_EQ(Util::viewController(std::make_shared<View>()), nullptr);
    EXPECT_EQ(Util::viewController(nullptr), nullptr);
    EXPECT_EQ(Util::rootViewController(), root);
    // With two children on the root, the one added last is returned, not the first.
    EXPECT_EQ(Util::rootViewBaseController(), lastChild);

    // Once a presented controller covers the window, it is found behind its transition view.
    auto presented = std::make_shared<ViewController>();
    Util::presentViewController(root, presented, true);
    // The presentation is animated, so the clock must pass the full transition before the window
    // holds the transition view alone.
    advanceAndRun(ViewController::kTransitionDuration);
    ASSERT_EQ(window->subviews().size(), 1u);
    const auto transitionView = window->subviews().front();
    EXPECT_EQ(transitionView->className(), "UITransitionView");
    EXPECT_EQ(Util::viewController(transitionView), presented);
    EXPECT_EQ(Util::rootViewController(), presented);
    // The lookup now starts from the presented controller, which has no children, so there is no
    // last child to return.
    EXPECT_EQ(Util::rootViewBaseController(), nullptr);
    // Not before system version 8.
    platform::DeviceProfile older;
    older.systemVersion = "7.1";
    platform::Device::setProfile(older);
    EXPECT_EQ(Util::viewController(transitionView), nullptr);
    EXPECT_EQ(Util::rootViewController(), nullptr);
    platform::Device::setProfile({});

    Util::dismissViewController(presented, false);
    // This call and the two after it each pass a null controller and must change nothing: the root
    // ends with nothing presented.
    Util::dismissViewController(nullptr, false);
    Util::presentViewController(nullptr, presented, false);
    Util::presentViewController(root, nullptr, false);
    advanceAndRun(0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(Util::rootViewController(), root);
}

TEST_F(UtilWindowsTest, PopToRootDismissesAndPops) {
    auto navigation = navigationRoot(3);
    navigation->presentViewController(std::make_shared<ViewController>(), true);
    advanceAndRun(ViewController::kTransitionDuration);
    Util::popToRootViewController(true);
    // Two steps only: popping to the root does not reset the general state or the top-left control
    // and builds no main controller. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(calls, (Calls{"alerts", "masks"}));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // A root that is not a navigation controller: only the pop-ups and alerts are reset.
    calls.clear();
    auto plainRoot = std::make_shared<ViewController>();
    auto modal = std::make_shared<ViewController>();
    window->setRootViewController(plainRoot);
    plainRoot->presentViewController(modal, false);
    Util::popToRootViewController(false);
    EXPECT_EQ(calls, (Calls{"alerts", "masks"}));
    // The modal controller survives, unlike in the navigation case above, where it was dismissed
    // along with the pop.
    EXPECT_EQ(plainRoot->presentedViewController(), modal);
}

TEST_F(UtilWindowsTest, ResetAllUIBuildsANewMainControllerOnPhones) {
    auto navigation = navigationRoot(3);
    navigation->presentViewController(std::make_shared<ViewController>(), false);
    advanceAndRun(0);
    Util::resetAllUI(navigation);
    // The general state is reset first and the main controller is made last, after alerts, masks
    // and the top-left control are cleared.
    EXPECT_EQ(calls, (Calls{"state", "alerts", "masks", "topLeft", "main"}));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    // The three old controllers are gone, the former root included: the new main controller is the
    // whole stack, not a fourth entry.
    EXPECT_EQ(navigation->viewControllers().front()->nibName(), "CloudMainController");

    // Without a main controller the stack stays as it is.
    Util::setUIHooks({});
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    Util::resetAllUI(navigation);
    // One controller left by the first reset plus the one just pushed; a pop to the root would
    // have left 1.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // On a tablet nothing happens.
    calls.clear();
    Screen::main().selectDevice("tablet");
    auto tabletNavigation = navigationRoot(2);
    const auto stack = tabletNavigation->viewControllers();
    Util::resetAllUI(tabletNavigation);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tabletNavigation->viewControllers(), stack);
}

TEST_F(UtilWindowsTest, NavigationBarLook) {
    auto content = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(content);
    // Two images of equal size but different colour, so the surface comparisons below can tell
    // which one the bar received.
    const auto phoneImage = platform::Image::fromColor(platform::Color::white(), {8, 45});
    const auto tabletImage = platform::Image::fromColor(platform::Color::black(), {8, 45});
    const auto& bar = navigation->navigationBar();

    // The tablet image is passed before the phone image. Swapping them would still compile, as
    // both have the same type.
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(content, true, tabletImage, phoneImage);
    EXPECT_EQ(content->edgesForExtendedLayout(), platform::ui::RectEdgeTop);
    EXPECT_TRUE(content->extendedLayoutIncludesOpaqueBars());
    EXPECT_FALSE(bar->isTranslucent());
    // Reads the bar anew on every call, so the same check serves before and after the switch to
    // the tablet.
    const auto top = [&] { return bar->backgroundImage(platform::ui::BarPosition::TopAttached, platform::ui::BarMetrics::Default); };
    EXPECT_EQ(top().surface(), phoneImage.surface());

    Screen::main().selectDevice("tablet");
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(content, false, tabletImage, phoneImage);
    EXPECT_EQ(content->edgesForExtendedLayout(), platform::ui::RectEdgeNone);
    EXPECT_FALSE(content->extendedLayoutIncludesOpaqueBars());
    EXPECT_EQ(top().surface(), tabletImage.surface());

    EXPECT_EQ(Util::defaultNavigationBarColor(), platform::Color::white());
    EXPECT_EQ(Util::defaultNavigationTitleColor(), platform::Color::black());
    EXPECT_EQ(Util::defaultNavigationBtnColor(), (platform::Color{59 / 255.0, 143 / 255.0, 229 / 255.0, 1}));
    const auto image = Util::defaultNavigationBarImage();
    EXPECT_EQ(image.size(), (platform::Size{8, 45}));
    EXPECT_EQ(image.pixelColor(0, 0), platform::Color::white());
}

TEST_F(UtilWindowsTest, BoundsByOrientation) {
    const Rect portrait(0, 0, 320, 568);
    EXPECT_EQ(Util::mainWindowBounds(), portrait);
    EXPECT_EQ(Util::getIos8Bounds(), portrait);
    // The screen turns; a window that still reports portrait bounds is read wider than tall.
    Screen::main().setOrientation(InterfaceOrientation::LandscapeLeft);
    // Puts the portrait frame back after the turn, so the window and the screen disagree about
    // which side is longer.
    window->setFrame(portrait);
    EXPECT_EQ(Util::mainWindowBounds(), Rect(0, 0, 568, 320));
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 568, 320));
    // Stays 320 by 568 although the screen itself now reports 568 by 320.
    EXPECT_EQ(Util::getIos8Bounds(), portrait);
}

TEST_F(UtilWindowsTest, PlacesAViewAfterAnother) {
    View previous(Rect(10, 20, 100, 30));
    View view(Rect(5, 5, 40, 10));
    Util::LocCurView(view, previous, true, 8);
    // Below the previous view: y is 20 + 30 + 8 = 58, while x stays 5 and the size is kept.
    EXPECT_EQ(view.frame(), Rect(5, 58, 40, 10));
    Util::LocCurView(view, previous, false, 2);
    // To the right of it: x is 10 + 100 + 2 = 112. The y of 58 is left over from the first call,
    // as this direction does not touch it.
    EXPECT_EQ(view.frame(), Rect(112, 58, 40, 10));
}

TEST_F(UtilWindowsTest, OrientationsPortraitOnPhonesLandscapeOnTablets) {
    const auto controller = std::make_shared<ViewController>();
    const auto allowed = [&](InterfaceOrientation o) {
        return Util::viewControllerShouldAutorotateToInterfaceOrientation(controller, o);
    };
    EXPECT_TRUE(allowed(InterfaceOrientation::Portrait));
    EXPECT_FALSE(allowed(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_FALSE(allowed(InterfaceOrientation::LandscapeLeft));
    // The result is a bit mask in UIKit's layout: 2 is the portrait bit alone.
    EXPECT_EQ(Util::supportedInterfaceOrientationsWithController(controller), 2u);
    Screen::main().selectDevice("tablet");
    EXPECT_FALSE(allowed(InterfaceOrientation::Portrait));
    EXPECT_TRUE(allowed(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(allowed(InterfaceOrientation::LandscapeRight));
    // 24 is 8 + 16, the bits of the two landscape orientations.
    EXPECT_EQ(Util::supportedInterfaceOrientationsWithController(controller), 24u);
}

TEST_F(UtilWindowsTest, SimpleAlerts) {
    // The first argument is the message, despite the function's name; without a title the default
    // one is used.
    const auto alert = Util::showAlertWithTitle("网络不可用", std::nullopt);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "网络不可用");
    EXPECT_EQ(alert->cancelButtonTitle(), "确定");
    EXPECT_GE(alert->window()->windowLevel(), Window::kLevelAlert);
    const auto other = Util::showAlertWithTitleCancelButtonTitle("", std::string("标题"), "取消");
    EXPECT_EQ(other->title(), "标题");
    EXPECT_EQ(other->cancelButtonTitle(), "取消");
    // An empty message still shows an alert, and the second does not replace the first: both are
    // listed, in the order they were shown.
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{alert, other}));
}

TEST_F(UtilWindowsTest, ScreenClasses) {
    struct Case {
        const char* device;
        unsigned resolution;
        // `iPhone5` is expected on all three phones, the larger ones included, so it does not
        // single out one size; `iPhone6` and `iPhone6Plus` each match a single device.
        bool iPhone5, iPhone, iPhone6, iPhone6Plus;
    };
    for (const Case& c : {Case{"phone", 3, true, true, false, false}, Case{"phone-4.7", 3, true, true, true, false},
                          Case{"phone-5.5", 3, true, true, false, true}, Case{"tablet", 5, false, false, false, false}}) {
        // Switching devices inside one process works because these functions follow the current
        // screen, unlike the scales checked below.
        Screen::main().selectDevice(c.device);
        EXPECT_EQ(currentResolution(), c.resolution) << c.device;
        EXPECT_EQ(isRunningOniPhone5(), c.iPhone5) << c.device;
        EXPECT_EQ(isRunningOniPhone(), c.iPhone) << c.device;
        EXPECT_EQ(isRunningOniPhone6(), c.iPhone6) << c.device;
        EXPECT_EQ(isRunningOniPhone6Plus(), c.iPhone6Plus) << c.device;
    }
    // Worked out on the first call and kept for the process.
    Screen::main().selectDevice("phone-4.7");
    // These must be the first calls to the scales in the process, or the values of another device
    // would already be fixed.
    EXPECT_DOUBLE_EQ(screenMinWidthScale(), 375.0 / 320);
    EXPECT_DOUBLE_EQ(screenMaxWidthScale(), 667.0 / 480);
    Screen::main().selectDevice("phone");
    // Computed afresh, the 320 by 568 phone would give 320 / 320 = 1 and 568 / 480, about 1.18;
    // the unchanged values show the first result is kept.
    EXPECT_DOUBLE_EQ(screenMinWidthScale(), 375.0 / 320);
    EXPECT_DOUBLE_EQ(screenMaxWidthScale(), 667.0 / 480);
}

}  // namespace
