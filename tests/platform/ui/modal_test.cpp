// Modal presentation styles and flags, and popovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "logging_controller.h"

using namespace platform;
using namespace platform::ui;

namespace {

using uitest::Log;

// Logs its appearance callbacks with the transition flags that hold in them: P being presented,
// D being dismissed, T moving to its parent, F moving from it.
class FlagController : public ViewController {
public:
    FlagController(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    void viewWillAppear(bool) override { record("willAppear"); }
    void viewDidAppear(bool) override { record("didAppear"); }
    void viewWillDisappear(bool) override { record("willDisappear"); }
    void viewDidDisappear(bool) override { record("didDisappear"); }

private:
    void record(const std::string& event) {
        std::string flags;
        if (isBeingPresented()) flags += "P";
        if (isBeingDismissed()) flags += "D";
        if (isMovingToParentViewController()) flags += "T";
        if (isMovingFromParentViewController()) flags += "F";
        log_.push_back(name_ + " " + event + (flags.empty() ? "" : " " + flags));
    }

    std::string name_;
    Log& log_;
};

class ModalTest : public uitest::ControllerTest {
protected:
    void TearDown() override {
        Screen::main().selectDevice("phone");
        ControllerTest::TearDown();
    }
};

TEST_F(ModalTest, TransitionFlagsHoldDuringTheirCallbacks) {
    auto root = std::make_shared<FlagController>("root", log);
    auto navigation = std::make_shared<NavigationController>(root);
    showRoot(navigation);
    auto pushed = std::make_shared<FlagController>("pushed", log);
    navigation->pushViewController(pushed, true);
    advanceAndRun(ViewController::kTransitionDuration);
    navigation->popViewController(false);
    advanceAndRun(0);
    EXPECT_EQ(take(), (Log{"root willDisappear", "pushed willAppear T", "root didDisappear", "pushed didAppear T",
                           "pushed willDisappear F", "root willAppear", "pushed didDisappear F", "root didAppear"}));
    EXPECT_FALSE(pushed->isMovingFromParentViewController());

    auto modal = std::make_shared<FlagController>("modal", log);
    bool done = false;
    navigation->presentViewController(modal, true, [&] { done = modal->isBeingPresented(); });
    advanceAndRun(ViewController::kTransitionDuration);
    modal->dismissViewController(true);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_FALSE(done);   // the flag is down by the completion
    EXPECT_EQ(take(), (Log{"root willDisappear", "modal willAppear P", "modal didAppear P", "root didDisappear",
                           "modal willDisappear D", "root willAppear", "modal didDisappear D", "root didAppear"}));
    EXPECT_FALSE(modal->isBeingDismissed());
}

TEST_F(ModalTest, SheetsShowOverTheirPresenterOnTabletsOnly) {
    struct Case {
        const char* device;
        ModalPresentationStyle style;
        Size preferred;
        Rect frame;
        bool presenterStays;
    };
    const Case cases[] = {
        {"phone", ModalPresentationStyle::FormSheet, {}, {0, 0, 320, 568}, false},
        {"tablet", ModalPresentationStyle::FullScreen, {}, {0, 0, 1024, 768}, false},
        {"tablet", ModalPresentationStyle::FormSheet, {}, {242, 74, 540, 620}, true},
        {"tablet", ModalPresentationStyle::FormSheet, {400, 300}, {312, 234, 400, 300}, true},
        {"tablet", ModalPresentationStyle::PageSheet, {}, {128, 0, 768, 768}, true},
    };
    for (const auto& c : cases) {
        Screen::main().selectDevice(c.device);
        auto root = make("root");
        const auto window = showRoot(root);
        auto modal = make("modal");
        modal->setModalPresentationStyle(c.style);
        modal->setPreferredContentSize(c.preferred);
        root->presentViewController(modal, true);
        advanceAndRun(ViewController::kTransitionDuration);
        EXPECT_EQ(modal->view()->convertRectToView(modal->view()->bounds(), nullptr), c.frame) << c.device;
        EXPECT_EQ(root->view()->window() == window, c.presenterStays) << c.device;
        const Log presented = c.presenterStays ? Log{"modal loadView", "modal didLoad", "modal willAppear+", "modal didAppear+"}
                                               : Log{"modal loadView", "modal didLoad", "root willDisappear+",
                                                     "modal willAppear+", "modal didAppear+", "root didDisappear+"};
        EXPECT_EQ(take(), presented) << c.device;
        root->dismissViewController(false);
        advanceAndRun(0);
        const Log dismissed = c.presenterStays ? Log{"modal willDisappear", "modal didDisappear"}
                                               : Log{"modal willDisappear", "root willAppear", "modal didDisappear",
                                                     "root didAppear"};
        EXPECT_EQ(take(), dismissed) << c.device;
        EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{root->view()});
        window->setRootViewController(nullptr);
    }
}

// --- Popovers ---

class RecordingPopoverDelegate : public PopoverControllerDelegate {
public:
    bool allow = true;
    Log calls;
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        calls.push_back("should");
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { calls.push_back("did"); }
};

class PopoverTest : public ModalTest {
protected:
    void SetUp() override {
        ModalTest::SetUp();
        Screen::main().selectDevice("tablet");
    }
};

TEST_F(PopoverTest, AnOutsideTapAsksTheDelegateThenDismisses) {
    auto root = make("root");
    showRoot(root);
    auto content = make("content");
    auto popover = std::make_shared<PopoverController>(content);
    auto delegate = std::make_shared<RecordingPopoverDelegate>();
    popover->setDelegate(delegate);
    popover->setPopoverContentSize({200, 100});
    auto anchor = std::make_shared<View>(Rect{100, 100, 40, 40});
    root->view()->addSubview(anchor);
    popover->presentPopoverFromRect(anchor->bounds(), *anchor, PopoverArrowDirectionAny, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    EXPECT_EQ(content->view()->convertRectToView(content->view()->bounds(), nullptr), Rect(20, 153, 200, 100));
    advanceAndRun(PopoverController::kAnimationDuration);
    EXPECT_EQ(take(), (Log{"content loadView", "content didLoad", "content willAppear+", "content didAppear+"}));

    // A tap inside the box is the content's.
    UIDriver driver;
    driver.tap(*content->view());
    EXPECT_TRUE(delegate->calls.empty());
    // Outside: refused, then allowed.
    delegate->allow = false;
    uitest::UiTest::tap({900, 600});
    EXPECT_TRUE(popover->isPopoverVisible());
    delegate->allow = true;
    uitest::UiTest::tap({900, 600});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->calls, (Log{"should", "should"}));
    EXPECT_EQ(take(), (Log{"content willDisappear+"}));
    advanceAndRun(PopoverController::kAnimationDuration);
    EXPECT_EQ(delegate->calls, (Log{"should", "should", "did"}));
    EXPECT_EQ(take(), (Log{"content didDisappear+"}));
    EXPECT_EQ(content->view()->superview(), nullptr);

    // Dismissed in code: the delegate hears nothing.
    popover->presentPopoverFromRect(anchor->bounds(), *anchor, PopoverArrowDirectionAny, false);
    advanceAndRun(0);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->calls.size(), 3u);
}

// A centred box without an arrow stands as a modal panel: the screen behind it is shaded and the
// box keeps an edge and a shadow against it; a box with an arrow leaves the screen unshaded. A
// navigation controller in the box puts its bar at the box's top, with no room for the status bar,
// which it keeps at the top of the screen.
TEST_F(PopoverTest, ACentredBoxIsAShadedPanelWithItsBarAtItsTop) {
    auto root = make("root");
    const auto window = showRoot(root);
    struct Case {
        unsigned allowed;
        bool shaded;
    };
    for (const Case c : {Case{0, true}, Case{PopoverArrowDirectionAny, false}}) {
        SCOPED_TRACE(c.allowed);
        auto navigation = std::make_shared<NavigationController>(make("top"));
        auto popover = std::make_shared<PopoverController>(navigation);
        popover->setPopoverContentSize({450, 400});
        popover->presentPopoverFromRect({100, 300, 40, 40}, *root->view(), c.allowed, true);
        advanceAndRun(PopoverController::kAnimationDuration);
        window->layoutIfNeeded();
        const auto box = navigation->view()->superview();
        ASSERT_NE(box, nullptr);
        EXPECT_GT(box->layer()->borderWidth(), 0);
        EXPECT_GT(box->layer()->shadowOpacity(), 0);
        const auto& shown = window->subviews();
        const auto at = std::find(shown.begin(), shown.end(), box);
        ASSERT_TRUE(at != shown.end() && at != shown.begin());
        const auto& shade = *(at - 1);   // the view that takes the outside taps
        EXPECT_EQ(shade->frame(), window->bounds());
        EXPECT_EQ(shade->backgroundColor().alpha * shade->alpha() >= 0.3, c.shaded);
        EXPECT_EQ(navigation->navigationBar()->frame().minY(), 0);
        popover->dismissPopoverAnimated(false);
        advanceAndRun(0);
    }
    auto navigation = std::make_shared<NavigationController>(make("top"));
    showRoot(navigation);
    navigation->view()->layoutIfNeeded();
    EXPECT_EQ(navigation->navigationBar()->frame().minY(), Screen::kStatusBarHeight);
}

TEST_F(PopoverTest, TheBoxGoesOnTheFirstAllowedSideWhereItFits) {
    auto root = make("root");
    showRoot(root);
    struct Case {
        Rect anchor;
        unsigned allowed;
        PopoverArrowDirection arrow;
        Rect box;
    };
    const Case cases[] = {
        {{100, 100, 40, 40}, PopoverArrowDirectionAny, PopoverArrowDirectionUp, {20, 153, 200, 100}},
        {{100, 700, 40, 40}, PopoverArrowDirectionAny, PopoverArrowDirectionDown, {20, 587, 200, 100}},
        {{100, 500, 40, 40}, PopoverArrowDirectionLeft | PopoverArrowDirectionRight, PopoverArrowDirectionLeft,
         {153, 470, 200, 100}},
        {{950, 500, 40, 40}, PopoverArrowDirectionLeft | PopoverArrowDirectionRight, PopoverArrowDirectionRight,
         {737, 470, 200, 100}},
    };
    for (const auto& c : cases) {
        auto popover = std::make_shared<PopoverController>(make("content"));
        popover->setPopoverContentSize({200, 100});
        popover->presentPopoverFromRect(c.anchor, *root->view(), c.allowed, false);
        EXPECT_EQ(popover->popoverArrowDirection(), c.arrow);
        const auto& view = popover->contentViewController()->view();
        EXPECT_EQ(view->convertRectToView(view->bounds(), nullptr), c.box);
        popover->dismissPopoverAnimated(false);
        EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUnknown);
    }
    // No direction allowed: no arrow, the box centred on the rect.
    auto arrowless = std::make_shared<PopoverController>(make("content"));
    arrowless->setPopoverContentSize({200, 100});
    arrowless->presentPopoverFromRect({100, 200, 200, 100}, *root->view(), 0, false);
    EXPECT_TRUE(arrowless->isPopoverVisible());
    EXPECT_EQ(arrowless->popoverArrowDirection(), PopoverArrowDirectionNone);
    const auto& shown = arrowless->contentViewController()->view();
    EXPECT_EQ(shown->convertRectToView(shown->bounds(), nullptr),
              root->view()->convertRectToView(Rect(100, 200, 200, 100), nullptr));
    arrowless->dismissPopoverAnimated(false);
    // No window: nothing shows.
    auto popover = std::make_shared<PopoverController>(make("content"));
    const auto loose = std::make_shared<View>();
    popover->presentPopoverFromRect({0, 0, 10, 10}, *loose, PopoverArrowDirectionAny, false);
    EXPECT_FALSE(popover->isPopoverVisible());
}

}  // namespace
