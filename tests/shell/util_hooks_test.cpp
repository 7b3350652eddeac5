// The shell's parts that the lower folders reach through Util: windows, alerts, mask layers, the
// top-left control and the main controller.
#include <gtest/gtest.h>

#include <memory>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/GeneralStateCenter.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/CloudMainController.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/base/ConfirmMenuViewController.h"
#include "shell/base/PopViewManager.h"
#include "shell/tabs/TopLeftControl.h"
#include "shell/UIAlertViewMgr.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "shell_fixture.h"

using platform::ui::AlertView;
using platform::ui::NavigationController;
using platform::ui::Screen;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

// Gives each test its own delegate and visible key window, installed as the shared delegate, so
// that lookups through Util have a real window to return. The clock is the fixture's, so delayed
// work runs only when a test advances it.
class ShellHooksTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        Screen::main().selectDevice("phone");
        delegate = std::make_shared<CloudVeltoAppDelegate>();
        delegate->setWindow(std::make_shared<Window>(Screen::main().bounds()));
        delegate->window()->makeKeyAndVisible();
        CloudVeltoAppDelegate::install(delegate);
    }

    void TearDown() override {
        // The delegate is uninstalled before anything else is undone. The member still owns it, so
        // its window can be hidden two steps further down.
        CloudVeltoAppDelegate::install(nullptr);
        // The hooks, the installed delegate and the top-left control are reached through static
        // calls and outlive a test. Without these resets the next test in the process would start
        // with this one's state.
        Util::setUIHooks({});
        TopLeftControl::clearTopLeftControl();
        delegate->window()->setHidden(true);
        // Work still waiting on the clock runs here, before the base fixture is torn down, so that
        // it does not carry over into a later test.
        advanceAndRun(5);
        shelltest::forgetLoginScreens();
        ClockFixture::TearDown();
    }

    std::shared_ptr<CloudVeltoAppDelegate> delegate;
};

TEST_F(ShellHooksTest, UtilFindsTheDelegatesWindows) {
    EXPECT_EQ(CloudVeltoAppDelegate::sharedDelegate(), delegate);
    EXPECT_EQ(Util::mainWindow(), delegate->window());
    EXPECT_EQ(Util::mainMaskWinodow(), nullptr);   // not made yet
    auto mask = std::make_shared<Window>(Screen::main().bounds());
    delegate->setMaskWindow(mask);
    EXPECT_EQ(Util::mainMaskWinodow(), mask);
    // The member keeps both delegate and window alive past this call. The null result below
    // therefore shows that Util asks the installed delegate each time and does not remember a
    // window it once returned.
    CloudVeltoAppDelegate::install(nullptr);
    EXPECT_EQ(Util::mainWindow(), nullptr);
}

TEST_F(ShellHooksTest, ResetAllPopUIClosesAlertsAndMaskLayers) {
    const auto first = Util::showAlertWithTitle("one", std::nullopt);
    const auto second = Util::showAlertWithTitle("two", std::nullopt);
    UIAlertViewManager::instance().pushAlertView(first);   // as the show hook registers them
    UIAlertViewManager::instance().pushAlertView(second);
    auto layer = std::make_shared<ConfirmMenuViewController>();
    layer->popInView(delegate->window(), delegate->window()->bounds(), {}, false);
    layer->popInView(delegate->window(), delegate->window()->bounds(), {}, false);   // listed once
    auto gone = std::make_shared<ConfirmMenuViewController>();
    gone->popInView(delegate->window(), delegate->window()->bounds(), {}, false);
    gone.reset();
    // The two are `layer`, entered once despite two calls to popInView, and `gone`, whose entry
    // still counts after the test has dropped its own reference.
    EXPECT_EQ(PopViewManager::instance().maskLayerCount(), 2u);

    // One call must reach both registries: the alerts pushed to the alert manager and the layers
    // that popInView listed. The reset must also get past the entry for `gone`, and it leaves the
    // list at 0, not just the views detached.
    Util::resetAllPopUI();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(layer->view()->superview(), nullptr);
    EXPECT_EQ(PopViewManager::instance().maskLayerCount(), 0u);

    // The list was emptied: a layer shown again and hidden is not listed.
    layer->popInView(delegate->window(), delegate->window()->bounds(), {}, false);
    // Dismissing only takes the layer off the list; it does not touch the view. That is why the
    // clearAllMaskLayer call that follows finds nothing to remove and the view is still in the
    // window afterwards.
    PopViewManager::instance().onDismissMaskLayer(layer);
    EXPECT_EQ(PopViewManager::instance().maskLayerCount(), 0u);
    PopViewManager::instance().clearAllMaskLayer();
    EXPECT_EQ(layer->view()->superview(), delegate->window());
    UIAlertViewMgr::dismissAll();   // nothing listed: nothing to do
}

TEST_F(ShellHooksTest, TopLeftControlIsSharedUntilCleared) {
    // The getter has a side effect: it hands out the one shared control already detached from its
    // superview, so a caller can add it to a new place directly. Calling it just to look at the
    // control would remove it from the screen.
    const auto control = TopLeftControl::getTopLeftControl();
    delegate->window()->addSubview(control);
    EXPECT_EQ(TopLeftControl::getTopLeftControl(), control);   // taken out of where it was
    EXPECT_EQ(control->superview(), nullptr);
    delegate->window()->addSubview(control);
    TopLeftControl::clearTopLeftControl();
    EXPECT_EQ(control->superview(), nullptr);
    // The local pointer still holds the old control, so a new one cannot reuse its address and the
    // inequality really means a different object.
    EXPECT_NE(TopLeftControl::getTopLeftControl(), control);
}

TEST_F(ShellHooksTest, TheUnreadMarkIsRoundWithNothingSquareBehindIt) {
    const auto control = TopLeftControl::getTopLeftControl();
    std::shared_ptr<platform::ui::ImageView> mark;
    // The mark is found by its 8 by 8 frame among the direct subviews, as nothing else identifies
    // it here. If several match, the last one is taken.
    for (const auto& view : control->subviews())
        if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view);
            image && image->frame().size == platform::Size{8, 8})
            mark = image;
    ASSERT_TRUE(mark) << "the 8-point unread mark";
    EXPECT_FALSE(mark->image().isNull()) << "the round red picture";
    // A background colour is accepted only when it is clipped to a circle: the radius must be at
    // least 4, half of the 8-point side, and clipping must be on. A radius of 3 with clipping, or
    // 4 without it, counts as square.
    const bool squareFill = !mark->backgroundColor().isClear() &&
                            (mark->layer()->cornerRadius() < 4 || !mark->clipsToBounds());
    EXPECT_FALSE(squareFill) << "a fill behind the round picture shows as a square";
    TopLeftControl::clearTopLeftControl();
}

TEST_F(ShellHooksTest, ResetAllUIRebuildsThePhoneFrame) {
    EXPECT_EQ(CloudMainController().className(), "CloudMainController");

    // The stack starts with two plain controllers, so a size of 1 after the reset proves that both
    // were replaced and that nothing was pushed on top of them.
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    delegate->window()->setRootViewController(navigation);
    auto selectable = std::make_shared<BaseListSelectable>();
    // Selecting the object also records it in the state centre as the current one. The reset has
    // to undo both sides: the flag on the object and the centre's state.
    selectable->setSelectedState(true);
    ASSERT_EQ(GeneralStateCenter::instance().curSelectable(), selectable);
    const auto control = TopLeftControl::getTopLeftControl();
    navigation->view()->addSubview(control);

    Util::resetAllUI(navigation);
    // Advancing by zero runs what is already due without moving the clock; the rebuilt frame is
    // checked only after that.
    advanceAndRun(0);
    EXPECT_FALSE(selectable->isSelectedState());
    EXPECT_FALSE(GeneralStateCenter::instance().isSelectableState());
    EXPECT_EQ(control->superview(), nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto main = std::dynamic_pointer_cast<CloudMainController>(navigation->topViewController());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->nibName(), "CloudMainController");
}

}  // namespace
