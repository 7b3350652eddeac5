// Navigation controllers: the stack, its delegate, the bar's items and back button, and the swipe
// back from the left edge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "logging_controller.h"

using namespace platform;
using namespace platform::ui;

namespace {

using uitest::Log;
using Controllers = std::vector<std::shared_ptr<ViewController>>;

class RecordingNavigationDelegate : public NavigationControllerDelegate {
public:
    explicit RecordingNavigationDelegate(Log& log) : log_(log) {}
    void navigationControllerWillShowViewController(NavigationController&, ViewController& controller,
                                                   bool animated) override {
        log_.push_back("delegate willShow " + name(controller) + (animated ? "+" : ""));
    }
    void navigationControllerDidShowViewController(NavigationController&, ViewController& controller,
                                                  bool animated) override {
        log_.push_back("delegate didShow " + name(controller) + (animated ? "+" : ""));
    }

private:
    static std::string name(ViewController& controller) {
        return static_cast<uitest::LoggingController&>(controller).name();
    }
    Log& log_;
};

class NavigationTest : public uitest::ControllerTest {
protected:
    // A navigation controller with a logging root "a" as the shown root of a window, with a delegate.
    void SetUp() override {
        ControllerTest::SetUp();
        a = make("a");
        navigation = std::make_shared<NavigationController>(a);
        delegate = std::make_shared<RecordingNavigationDelegate>(log);
        navigation->setDelegate(delegate);
        showRoot(navigation);
    }
    // Pushes without animation and lets the transition end; the log starts afresh.
    std::shared_ptr<uitest::LoggingController> pushed(const std::string& name) {
        auto controller = make(name);
        navigation->pushViewController(controller, false);
        advanceAndRun(0);
        log.clear();
        return controller;
    }
    // A thin view along the left edge of `controller`'s view, for a touch that begins at the edge.
    static std::shared_ptr<View> edgeOf(ViewController& controller) {
        auto edge = std::make_shared<View>(Rect{0, 200, 8, 100});
        controller.view()->addSubview(edge);
        return edge;
    }

    std::shared_ptr<uitest::LoggingController> a;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<RecordingNavigationDelegate> delegate;
    UIDriver driver;
};

TEST_F(NavigationTest, AnimatedPushFinishesOnTheClockAndTellsTheDelegate) {
    auto b = make("b");
    navigation->pushViewController(b, true);
    EXPECT_EQ(take(), (Log{"b willMoveTo", "b didMoveTo", "b loadView", "b didLoad", "delegate willShow b+",
                           "a willDisappear+", "b willAppear+"}));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(navigation->visibleViewController(), b);
    advanceAndRun(ViewController::kTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    advanceAndRun(0.02);
    EXPECT_EQ(take(), (Log{"a didDisappear+", "b didAppear+", "delegate didShow b+"}));
    EXPECT_EQ(b->view()->frame().minX(), 0);
    EXPECT_EQ(a->view()->superview(), nullptr);

    // What the navigation controller presents is the visible controller.
    auto modal = make("modal");
    navigation->presentViewController(modal, false);
    EXPECT_EQ(navigation->visibleViewController(), modal);
    EXPECT_EQ(navigation->topViewController(), b);
}

TEST_F(NavigationTest, PopToAControllerTakesOffTheOnesAbove) {
    auto b = pushed("b");
    auto c = pushed("c");
    auto d = pushed("d");
    EXPECT_TRUE(navigation->popToViewController(*d, false).empty());   // the top
    EXPECT_TRUE(navigation->popToViewController(*make("stranger"), false).empty());
    EXPECT_EQ(navigation->popToViewController(*b, false), (Controllers{c, d}));
    EXPECT_EQ(navigation->viewControllers(), (Controllers{a, b}));
    advanceAndRun(0);
    EXPECT_EQ(take(), (Log{"c willLeave", "c didLeave", "d willLeave",
                           "d didLeave", "delegate willShow b", "d willDisappear", "b willAppear", "d didDisappear",
                           "b didAppear", "delegate didShow b"}));
}

TEST_F(NavigationTest, TheBarShowsTheStackAndItsBackButtonPops) {
    a->setTitle("首页");
    auto b = pushed("b");
    b->setTitle("文件");
    const auto& bar = navigation->navigationBar();
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->items()[0], a->navigationItem());
    EXPECT_EQ(bar->topItem(), b->navigationItem());
    ASSERT_NE(bar->backButton(), nullptr);

    driver.tap(*bar->backButton());
    EXPECT_EQ(navigation->viewControllers(), (Controllers{a}));
    EXPECT_EQ(bar->items(), (std::vector<std::shared_ptr<NavigationItem>>{a->navigationItem()}));
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"b willLeave", "b didLeave", "delegate willShow a+", "b willDisappear+", "a willAppear+",
                           "b didDisappear+", "a didAppear+", "delegate didShow a+"}));

    // The bar hides, and the content takes the room.
    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    advanceAndRun(1);
    EXPECT_EQ(a->view()->frame(), Screen::main().bounds());
}

TEST_F(NavigationTest, ASwipeFromTheLeftEdgePopsTheTopController) {
    auto b = pushed("b");
    driver.drag(*edgeOf(*b), {200, 0}, 0.5);
    // The callbacks begin with the swipe; the stack changes when the view has slid out.
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(take(), (Log{"delegate willShow a+", "b willDisappear+", "a willAppear+"}));
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->viewControllers(), (Controllers{a}));
    EXPECT_EQ(take(), (Log{"b willLeave", "b didLeave", "b didDisappear+", "a didAppear+", "delegate didShow a+"}));
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(a->view()->frame().minX(), 0);
    EXPECT_EQ(navigation->navigationBar()->items().size(), 1u);
}

TEST_F(NavigationTest, AShortSlowSwipeIsUndone) {
    auto b = pushed("b");
    driver.drag(*edgeOf(*b), {60, 0}, 1);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->viewControllers(), (Controllers{a, b}));
    EXPECT_EQ(take(), (Log{"delegate willShow a+", "b willDisappear+", "a willAppear+", "a willDisappear+",
                           "b willAppear+", "a didDisappear+", "b didAppear+"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->frame().minX(), 0);
}

TEST_F(NavigationTest, TheSwipeBackCanBeSwitchedOff) {
    struct Case {
        const char* what;
        bool screenAllows, recognizerOn, fromEdge;
    };
    for (const Case& c : {Case{"screen", false, true, true}, Case{"recognizer", true, false, true},
                          Case{"away from the edge", true, true, false}}) {
        auto b = pushed("b");
        b->setInteractivePopEnabled(c.screenAllows);
        navigation->interactivePopGestureRecognizer()->setEnabled(c.recognizerOn);
        auto start = c.fromEdge ? edgeOf(*b) : std::make_shared<View>(Rect{100, 200, 20, 100});
        if (!c.fromEdge) b->view()->addSubview(start);
        driver.drag(*start, {200, 0}, 0.5);
        advanceAndRun(1);
        EXPECT_EQ(navigation->viewControllers(), (Controllers{a, b})) << c.what;
        EXPECT_TRUE(take().empty()) << c.what;
        navigation->interactivePopGestureRecognizer()->setEnabled(true);
        navigation->popViewController(false);
        advanceAndRun(0);
    }
    // The root alone: nothing to swipe back to.
    driver.drag(*edgeOf(*a), {200, 0}, 0.5);
    EXPECT_EQ(navigation->viewControllers(), (Controllers{a}));
}

TEST_F(NavigationTest, TheToolbarShowsTheTopControllersItems) {
    const auto& toolbar = navigation->toolbar();
    EXPECT_TRUE(navigation->isToolbarHidden());
    const auto upload = std::make_shared<BarButtonItem>("上传", BarButtonItemStyle::Plain);
    a->setToolbarItems({upload});
    EXPECT_EQ(toolbar->items(), (std::vector<std::shared_ptr<BarButtonItem>>{upload}));
    auto b = pushed("b");
    EXPECT_TRUE(toolbar->items().empty());

    toolbar->setTranslucent(false);
    navigation->setToolbarHidden(false);
    navigation->view()->layoutIfNeeded();
    const double height = Screen::main().bounds().height();
    EXPECT_EQ(toolbar->frame(), Rect(0, height - Toolbar::kHeight, 320, Toolbar::kHeight));
    EXPECT_EQ(b->view()->frame().maxY(), height - Toolbar::kHeight);
    navigation->popViewController(false);
    advanceAndRun(0);
    EXPECT_EQ(toolbar->items(), (std::vector<std::shared_ptr<BarButtonItem>>{upload}));

    // A popover from the item shows beside its button.
    Screen::main().selectDevice("tablet");
    showRoot(navigation);
    navigation->view()->layoutIfNeeded();
    auto popover = std::make_shared<PopoverController>(make("menu"));
    popover->presentPopoverFromBarButtonItem(*upload, PopoverArrowDirectionAny, false);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionDown);
    popover->dismissPopoverAnimated(false);
    Screen::main().selectDevice("phone");
}

}  // namespace
