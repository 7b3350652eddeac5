// The phone drawer: which side a pan drags, where a release goes, how long a slide takes, how much
// the content shrinks, taps on the pushed content, the appearance calls of the dragging flags, and
// the drag bridge of the screens inside it.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "platform/ui/application.h"
#include "platform/ui/gesture.h"
#include "shell/base/SlidingMenuViewController.h"
#include "shell/tabs/SlidingDragController.h"
#include "shell_fixture.h"

using platform::Point;
using platform::Rect;
using platform::ui::Application;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

// Counts the appearance calls it is sent.
class DrawerPane : public ViewController {
public:
    void viewWillAppear(bool) override { ++appear; }
    void viewWillDisappear(bool) override { ++disappear; }
    int appear = 0;
    int disappear = 0;
};

class SlidingDrawerTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        drawer = std::make_shared<SlidingMenuViewController>();
        drawer->contentViewController = content;
        drawer->leftMenuViewController = left;
        drawer->rightMenuViewController = right;
        mainWindow()->setRootViewController(drawer);
        ui.advance(0);
        content->appear = content->disappear = left->appear = left->disappear = 0;
    }
    void TearDown() override {
        mainWindow()->setRootViewController(nullptr);
        ShellTest::TearDown();
    }

    double x() const { return drawer->contentView()->frame().minX(); }
    double shownX() const {
        return std::get<Point>(drawer->contentView()->layer()->presentationValue("position")).x -
               drawer->contentView()->frame().width() / 2;
    }
    double contentScale() const { return content->view()->transform().a; }

    // A touch moved through `points` (one move per frame); the last move decides the release speed.
    void stroke(Point from, std::initializer_list<Point> points) {
        auto& app = Application::instance();
        const auto touch = app.beginTouch(from);
        for (const auto& p : points) {
            advanceAndRun(1.0 / 60);
            app.moveTouch(touch, p);
        }
        app.endTouch(touch);
        advanceAndRun(0);
    }

    std::shared_ptr<DrawerPane> content = std::make_shared<DrawerPane>();
    std::shared_ptr<DrawerPane> left = std::make_shared<DrawerPane>();
    std::shared_ptr<DrawerPane> right = std::make_shared<DrawerPane>();
    std::shared_ptr<SlidingMenuViewController> drawer;
};

TEST_F(SlidingDrawerTest, PanWithoutHorizontalSpeedDragsTowardsTheRightMenuAndOpensIt) {
    // Began on a vertical move: no horizontal speed, nothing open.
    stroke({160, 300}, {{160, 320}, {100, 320}, {40, 320}, {40, 321}});
    EXPECT_TRUE(drawer->isRightDragging.value());
    EXPECT_FALSE(drawer->isLeftDragging.value());
    EXPECT_FALSE(right->view()->isHidden());
    EXPECT_TRUE(left->view()->isHidden());
    // Released without speed: a right drag opens the right menu.
    EXPECT_TRUE(drawer->isRightShow.value());
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(x(), -250);
    EXPECT_NEAR(contentScale(), 0.85, 1e-9);
    EXPECT_FALSE(drawer->contentView()->isUserInteractionEnabled());
}

TEST_F(SlidingDrawerTest, LeftDragStopsAtItsLimitAndAStillReleaseCloses) {
    stroke({20, 300}, {{60, 300}, {200, 300}, {400, 300}, {400, 301}});
    EXPECT_FALSE(drawer->isLeftShow.value());
    EXPECT_DOUBLE_EQ(shownX(), 250);   // never beyond W - 70
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_DOUBLE_EQ(contentScale(), 1);
    EXPECT_FALSE(drawer->isLeftDragging.value());
    EXPECT_TRUE(left->view()->isHidden());
    EXPECT_TRUE(drawer->contentView()->isUserInteractionEnabled());

    // A rightward release opens the left menu wherever the drag ended.
    stroke({20, 300}, {{40, 300}, {60, 300}});
    EXPECT_TRUE(drawer->isLeftShow.value());
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(x(), 250);
}

TEST_F(SlidingDrawerTest, LongSlidesTakeTheCapAndShrinkTheContent) {
    drawer->showLeftMenu();
    EXPECT_TRUE(drawer->isLeftShow.value());
    EXPECT_TRUE(drawer->isLeftDragging.value());
    advanceAndRun(0.05);
    EXPECT_NEAR(shownX(), 125, 0.5);   // linear, half way at half the cap
    advanceAndRun(0.05);
    EXPECT_DOUBLE_EQ(shownX(), 250);
    EXPECT_NEAR(contentScale(), 0.85, 1e-9);

    drawer->showContent();
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_DOUBLE_EQ(contentScale(), 1);
    EXPECT_FALSE(drawer->isLeftDragging.value());

    // A short slide at a given speed takes distance / speed.
    drawer->isLeftShow.set(true);
    drawer->setIsLeftDragging(true);
    drawer->animationToX(10, 200);
    advanceAndRun(0.025);
    EXPECT_NEAR(shownX(), 5, 0.1);
    advanceAndRun(0.025);
    EXPECT_DOUBLE_EQ(shownX(), 10);
}

TEST_F(SlidingDrawerTest, TapsOnlyCloseWhenTheyLandOnThePushedContent) {
    ui.tapAt(*drawer->view(), {200, 200});   // nothing open: nothing happens
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_FALSE(drawer->isLeftDragging.value());

    drawer->showLeftMenuWithoutAnimation();
    EXPECT_DOUBLE_EQ(x(), 250);
    ui.tapAt(*drawer->view(), {100, 200});   // on the left menu, beside the content
    EXPECT_TRUE(drawer->isLeftShow.value());
    ui.tapAt(*drawer->view(), {300, 200});   // on the shrunk content
    EXPECT_FALSE(drawer->isLeftShow.value());
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(x(), 0);
}

TEST_F(SlidingDrawerTest, DraggingFlagsSendAppearanceCallsOnlyOnChange) {
    drawer->setIsLeftDragging(true);
    EXPECT_EQ(left->appear, 1);
    EXPECT_EQ(content->disappear, 1);
    drawer->setIsLeftDragging(true);   // unchanged: no calls
    EXPECT_EQ(left->appear, 1);
    EXPECT_EQ(content->disappear, 1);
    drawer->setIsLeftDragging(false);
    EXPECT_EQ(left->disappear, 1);
    EXPECT_EQ(content->appear, 1);
    EXPECT_TRUE(left->view()->isHidden());
}

TEST_F(SlidingDrawerTest, DragBridgeMirrorsTheDrawerOnlyWhenItHasOne) {
    auto lone = std::make_shared<SlidingDragController>();
    lone->loadViewIfNeeded();
    EXPECT_FALSE(lone->bAddObs());
    drawer->setIsRightDragging(true);
    EXPECT_FALSE(lone->isRightDragging());

    auto inside = std::make_shared<SlidingDragController>();
    inside->setSlidingMenu(drawer);
    inside->loadViewIfNeeded();
    EXPECT_TRUE(inside->bAddObs());
    drawer->setIsRightDragging(false);
    drawer->setIsLeftDragging(true);
    EXPECT_TRUE(inside->isLeftDragging());
    drawer->setIsLeftDragging(false);
    EXPECT_FALSE(inside->isLeftDragging());
    inside->removeSlidingObservers();
    drawer->setIsLeftDragging(true);
    EXPECT_FALSE(inside->isLeftDragging());
}

}  // namespace
