// The scroll-direction screen bases: swipes on a child's list set its flags, and its container
// hears the starts of each direction until the child leaves.
#include <gtest/gtest.h>

#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "platform/ui/driver.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace {

using platform::Rect;
using platform::ui::UIDriver;

// Stands in for a screen that owns a list. The base class asks getObserveScrollView for the view
// to watch, and gets null for as long as scroll has not been set.
class Child : public KvoBaseController {
public:
    std::shared_ptr<platform::ui::ScrollView> scroll;
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override { return scroll; }
    void viewDidLoad() override {
        KvoBaseController::viewDidLoad();
        // Read once, while the view loads, so a test that wants no list has to clear withList
        // before anything asks for the view.
        if (!withList) return;
        scroll = std::make_shared<platform::ui::ScrollView>(view()->bounds());
        scroll->setContentSize({view()->bounds().width(), 3000});
        // Starting at 1000 of 3000 leaves room on both sides, so a swipe either way can move the
        // list.
        scroll->setContentOffset({0, 1000});
        view()->addSubview(scroll);
    }
    bool withList = true;
};

class Container : public KvoObseverController {
public:
    // Count the calls to the two hooks, so a repeated report shows up as 2 instead of 1.
    int ups = 0, downs = 0;
    void processScrollingUp() override { ++ups; }
    void processScrollingDown() override { ++downs; }
};

class ScrollDirectionTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(Rect(0, 0, 320, 480));
        container = std::make_shared<Container>();
        child = std::make_shared<Child>();
        window->setRootViewController(container);
        window->setHidden(false);
        window->layoutIfNeeded();
        container->addChildViewController(child);
        // This first call to view() loads the child's view and thereby creates its list, which
        // must exist before the appearance below.
        child->view()->setFrame(container->view()->bounds());
        container->view()->addSubview(child->view());
        // The appearance is driven by hand; the tests rely on the swipes being in place once it
        // has ended.
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window->setHidden(true);
        // Lets the clock run on while the window and both screens still exist, so that work still
        // queued finishes before the base fixture is torn down.
        advanceAndRun(5);
        ClockFixture::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<Container> container;
    std::shared_ptr<Child> child;
    UIDriver ui;
};

TEST_F(ScrollDirectionTest, TheContainerHearsEachNewDirectionOnceUntilTheChildLeaves) {
    ASSERT_TRUE(child->bAddScrollObs());
    ASSERT_TRUE(child->scrollUpSwipe());
    std::vector<std::string> changes;
    // Both tokens stay in locals so that they live through all the swipes, and changes is declared
    // before them because the callbacks write to it.
    auto upToken = child->isScrollingUp.observe([&](bool now, bool) { changes.push_back(now ? "up on" : "up off"); });
    auto downToken = child->isScrollingDown.observe([&](bool now, bool) { changes.push_back(now ? "down on" : "down off"); });

    const double before = child->scroll->contentOffset().y;
    ui.swipe(*child->scroll, UIDriver::Direction::Up);
    advanceAndRun(2);
    EXPECT_NE(child->scroll->contentOffset().y, before);   // the list still scrolls
    // A second swipe the same way finds the flag already on, so it adds no change and ups stays at
    // 1.
    ui.swipe(*child->scroll, UIDriver::Direction::Up);
    advanceAndRun(2);
    EXPECT_EQ(container->ups, 1);
    ui.swipe(*child->scroll, UIDriver::Direction::Down);
    advanceAndRun(2);
    // The exact order matters: the old direction goes off before the new one comes on, so the two
    // flags are not on together in between.
    EXPECT_EQ(changes, (std::vector<std::string>{"up on", "up off", "down on"}));
    EXPECT_EQ(container->downs, 1);
    EXPECT_EQ(container->ups, 1);
    ui.swipe(*child->scroll, UIDriver::Direction::Left);   // sideways: no change
    advanceAndRun(2);
    EXPECT_EQ(changes.size(), 3u);

    child->removeFromParentViewController();
    ui.swipe(*child->scroll, UIDriver::Direction::Up);
    advanceAndRun(2);
    // The child goes on tracking by itself after leaving: its flag turns on again, while the
    // container's count stays at 1.
    EXPECT_TRUE(child->isScrollingUp.value());
    EXPECT_EQ(container->ups, 1);   // no longer observed
}

TEST_F(ScrollDirectionTest, AddingTheChildToAnotherContainerMovesTheObservationThere) {
    auto other = std::make_shared<Container>();
    other->loadViewIfNeeded();
    // No explicit removal is needed first; the zero expected from the first container below proves
    // that it was let go.
    other->addChildViewController(child);   // leaves the first container on the way
    EXPECT_EQ(child->parentViewController(), other);
    ui.swipe(*child->scroll, UIDriver::Direction::Up);
    advanceAndRun(2);
    EXPECT_EQ(other->ups, 1);
    EXPECT_EQ(container->ups, 0);

    // A plain screen added to a container is not observed and leaves without a word.
    auto plain = std::make_shared<platform::ui::ViewController>();
    other->addChildViewController(plain);
    plain->removeFromParentViewController();
    // The one left is the tracked child, so removing the plain screen took out nothing else.
    EXPECT_EQ(other->childViewControllers().size(), 1u);

    // A released container stops hearing; the child's swipes go on without it.
    other.reset();
    // The fixture still holds the child, so its list can be swiped after the container has gone.
    ui.swipe(*child->scroll, UIDriver::Direction::Down);
    advanceAndRun(2);
    EXPECT_TRUE(child->isScrollingDown.value());
}

TEST_F(ScrollDirectionTest, AScreenWithoutAListOnItsFirstAppearanceNeverTracks) {
    auto late = std::make_shared<Child>();
    late->withList = false;
    late->loadViewIfNeeded();
    late->beginAppearanceTransition(true, false);
    late->endAppearanceTransition();
    // The first appearance counts as handled even though it found no list.
    EXPECT_TRUE(late->bAddScrollObs());
    late->scroll = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, 10, 10));
    // The flag is already set by now, so this call installs no swipe although a list has since
    // turned up.
    late->addScrollObs();
    EXPECT_EQ(late->scrollUpSwipe(), nullptr);
}

}  // namespace
