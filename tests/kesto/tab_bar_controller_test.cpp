// The kit's tab bar controller: selection by taps, refusal, the second tap that returns a stack to
// its root, fresh items per child list, hiding the bar, orientations, and a rendered screen.
#include <gtest/gtest.h>

#include "kesto/KestoTabBarController.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

// A screen whose allowed orientations are chosen by the test. The default allows all of them, so
// it puts no limit on the controller that holds it.
class Screen : public ViewController {
public:
    explicit Screen(unsigned mask = platform::ui::InterfaceOrientationMaskAll) : mask(mask) {}
    unsigned supportedInterfaceOrientations() const override { return mask; }
    unsigned mask;
};

// Refuses one chosen child and records each child that was really selected. While refused is null
// it accepts all of them, since the address of a child is never null.
class Refusing : public KestoTabBarControllerDelegate {
public:
    std::optional<bool> tabBarControllerShouldSelectViewController(KestoTabBarController&, ViewController& child) override {
        return &child != refused;
    }
    void tabBarControllerDidSelectViewController(KestoTabBarController&, ViewController& child) override {
        selected.push_back(&child);
    }
    ViewController* refused = nullptr;
    std::vector<ViewController*> selected;
};

class KestoTabBarControllerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        controller = std::make_shared<KestoTabBarController>();
        home = std::make_shared<Screen>();
        navigation = std::make_shared<NavigationController>();
        navigation->pushViewController(home, false);
        second = std::make_shared<Screen>();
        third = std::make_shared<Screen>();
        // The child list has to be set before the titles, because setting it creates the tab
        // items. The titles are needed because the tests tap the tabs by their text.
        controller->setViewControllers(std::vector<std::shared_ptr<ViewController>>{navigation, second, third});
        const char* titles[] = {"Files", "Photos", "More"};
        for (std::size_t i = 0; i < 3; ++i) controller->tabBar()->items()[i]->title = titles[i];
        window = showWindow();
        window->setRootViewController(controller);
        advanceAndRun(0.1);
    }

    std::shared_ptr<KestoTabBarController> controller;
    // The home screen is not a direct child of the tab bar controller. It is the first screen of
    // the navigation stack, which is the child at index 0.
    std::shared_ptr<Screen> home, second, third;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

TEST_F(KestoTabBarControllerTest, TapsSelectChildrenAndTheDelegateMayRefuse) {
    // The first child is selected without a tap as soon as the list is set.
    EXPECT_EQ(controller->selectedViewController(), navigation);
    EXPECT_TRUE(controller->tabBar()->items()[0]->isSelected());

    auto delegate = std::make_shared<Refusing>();
    delegate->refused = third.get();
    controller->setDelegate(delegate);

    ui.tap("Photos");
    EXPECT_EQ(controller->selectedIndex(), 1u);
    // Only the selected child is attached: its view fills the content view and its parent is the
    // controller, while the child that was left has lost its parent.
    EXPECT_EQ(second->view()->superview(), controller->contentView());
    EXPECT_EQ(second->parentViewController(), controller);
    EXPECT_EQ(navigation->parentViewController(), nullptr);
    EXPECT_EQ(second->view()->frame(), controller->contentView()->bounds());

    ui.tap("More");   // refused
    EXPECT_EQ(controller->selectedIndex(), 1u);
    EXPECT_TRUE(controller->tabBar()->items()[1]->isSelected());
    EXPECT_FALSE(controller->tabBar()->items()[2]->isSelected());
    // The refused tap reached the question but not the notification, so the third child is absent
    // from the list. The index and the item states stay as the tap before left them.
    EXPECT_EQ(delegate->selected, (std::vector<ViewController*>{second.get()}));

    // There are three children, so 7 and -1 are both out of range. Neither the setter nor the
    // bar's own callback changes the selection for them.
    controller->setSelectedIndex(7);   // outside: nothing
    controller->tabBarDidSelectItemAtIndex(*controller->tabBar(), -1);
    EXPECT_EQ(controller->selectedIndex(), 1u);
}

TEST_F(KestoTabBarControllerTest, SecondTapOnTheCurrentTabPopsItsStackToTheFirstScreen) {
    navigation->pushViewController(std::make_shared<Screen>(), false);
    navigation->pushViewController(std::make_shared<Screen>(), false);
    advanceAndRun(0.1);
    ASSERT_EQ(navigation->viewControllers().size(), 3u);

    // This tab is already the current one, so the tap does not change the selection but unwinds
    // the stack of three screens to the first. The clock then runs for a second before the stack
    // is read.
    ui.tap("Files");
    advanceAndRun(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_EQ(controller->selectedIndex(), 0u);
    EXPECT_TRUE(controller->tabBar()->items()[0]->isSelected());
}

TEST_F(KestoTabBarControllerTest, ScreensReachTheirControllerAndItem) {
    // The lookup works through the navigation controller: the home screen sits inside the stack,
    // yet it finds the tab bar controller and the index of the stack, 0.
    EXPECT_EQ(KestoViewControllerTabBar::Kesto_tabBarController(*home), controller);
    EXPECT_EQ(controller->indexForViewController(*home), 0u);
    // The third screen has not been selected and so has no parent, but it still finds its item.
    // The link to the tab bar controller is therefore kept apart from the parent relation.
    EXPECT_EQ(KestoViewControllerTabBar::Kesto_tabBarItem(*third), controller->tabBar()->items()[2]);

    auto replacement = std::make_shared<KestoTabBarItem>();
    // Setting an item through a child puts it in the bar at that child's index, here 1.
    KestoViewControllerTabBar::Kesto_setTabBarItem(*second, replacement);
    EXPECT_EQ(controller->tabBar()->items()[1], replacement);

    const auto stranger = std::make_shared<Screen>();
    // A screen outside the controller gets a null item, and setting one for it leaves the bar
    // unchanged. The index lookup answers with kNotFound, which must be checked before the result
    // is used as an index.
    EXPECT_FALSE(KestoViewControllerTabBar::Kesto_tabBarItem(*stranger));
    KestoViewControllerTabBar::Kesto_setTabBarItem(*stranger, std::make_shared<KestoTabBarItem>());
    EXPECT_EQ(controller->tabBar()->items()[1], replacement);
    EXPECT_EQ(controller->indexForViewController(*stranger), KestoTabBarController::kNotFound);
}

TEST_F(KestoTabBarControllerTest, NewChildListsGetFreshItems) {
    const auto other = std::make_shared<Screen>();
    // The second screen is in both lists but does not bring its old item along, so titles, badges
    // and images have to be set again after each new list.
    controller->setViewControllers(std::vector<std::shared_ptr<ViewController>>{second, other});
    ASSERT_EQ(controller->tabBar()->items().size(), 2u);
    for (const auto& item : controller->tabBar()->items()) EXPECT_EQ(item->title, "");
    EXPECT_EQ(navigation->parentViewController(), nullptr);
    EXPECT_EQ(navigation->view()->superview(), nullptr);
    // The earlier child keeps its link until a call without a list.
    EXPECT_EQ(KestoViewControllerTabBar::Kesto_tabBarController(*third), controller);
    // Passing no list empties the controller. It also ends the link of the children it held and
    // leaves no selected child, so the selected controller may be null.
    controller->setViewControllers(std::nullopt);
    EXPECT_TRUE(controller->viewControllers().empty());
    EXPECT_FALSE(KestoViewControllerTabBar::Kesto_tabBarController(*second));
    EXPECT_FALSE(controller->selectedViewController());
}

TEST_F(KestoTabBarControllerTest, HidingAndShowingTheBar) {
    const auto bar = controller->tabBar();
    const double height = controller->view()->bounds().height();
    // With a view 568 high the bar lies at 519 and the content above it is 519 high. Hiding moves
    // the bar to 568, just below the view, and the content takes the full height.
    EXPECT_EQ(bar->frame(), Rect(0, height - 49, 320, 49));
    EXPECT_DOUBLE_EQ(controller->contentView()->frame().height(), height - 49);

    controller->setTabBarHidden(true);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->frame().y(), height);
    EXPECT_DOUBLE_EQ(controller->contentView()->frame().height(), height);

    controller->setTabBarHidden(false, true);
    EXPECT_FALSE(bar->isHidden());   // visible before the animation runs
    advanceAndRun(KestoTabBarController::kHideDuration);
    EXPECT_DOUBLE_EQ(bar->frame().y(), height - 49);

    controller->setTabBarHidden(true, true);
    // The two directions differ in when the hidden flag changes. Showing clears it at the start,
    // as the bar could not be seen moving otherwise, and hiding sets it only at the end.
    EXPECT_FALSE(bar->isHidden());
    // The flag is set when the animation completes, so the clock is moved a little past the
    // duration.
    advanceAndRun(KestoTabBarController::kHideDuration + 0.01);
    EXPECT_TRUE(bar->isHidden());

    bar->setTranslucent(true);
    controller->setTabBarHidden(false);
    // A translucent bar lies over the content, so the content keeps the full height even though
    // the bar is shown again.
    EXPECT_DOUBLE_EQ(controller->contentView()->frame().height(), height);
}

TEST_F(KestoTabBarControllerTest, SupportsTheSmallestMaskOfItsChildren) {
    // The navigation controller supports what a phone does.
    EXPECT_EQ(controller->supportedInterfaceOrientations(), navigation->supportedInterfaceOrientations());
    const auto portrait = std::make_shared<Screen>(platform::ui::InterfaceOrientationMaskPortrait);
    controller->setViewControllers(std::vector<std::shared_ptr<ViewController>>{second, portrait});
    // One child limited to portrait is enough to limit the whole controller, although its
    // neighbour allows all orientations and is the one selected.
    EXPECT_EQ(controller->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMaskPortrait);
}

// An animation that is still running must not own the controller. The window and the fixture both
// hold a strong pointer, so both have to let go before the weak pointer can expire, and the clock
// then runs past the end of the animation.
TEST_F(KestoTabBarControllerTest, ControllerReleasedDuringTheAnimationIsNotKept) {
    std::weak_ptr<KestoTabBarController> weak = controller;
    controller->setTabBarHidden(true, true);
    window->setRootViewController(nullptr);
    controller.reset();
    advanceAndRun(1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(KestoTabBarControllerTest, RendersContentAndBar) {
    second->view()->setBackgroundColor(Color::rgb(0, 128, 0));
    ui.tap("Photos");
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/tab_bar_controller.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {160, 300}), Color::rgb(0, 128, 0)));
    // The bar covers y 519 to 568, so this point is near its lower left corner, away from icons
    // and titles.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {2, 566}), Color::rgb(245, 245, 245)));
    // The title rectangle is relative to its item. Adding the item's x and the bar's top, 568 - 49
    // = 519, turns it into window coordinates.
    const Rect title = controller->tabBar()->items()[1]->titleRect().offsetBy(controller->tabBar()->items()[1]->frame().x(), 519);
    EXPECT_FALSE(uitest::inkBox(screen, title, Color::rgb(245, 245, 245)).isNull());
}

}  // namespace
