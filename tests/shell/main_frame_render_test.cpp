// Renders of the main frames: the phone's user menu closed and open over the dimmed tab screen, and
// the tablet's section column beside the white detail column.
#include <gtest/gtest.h>

#include <memory>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/CloudMainController.h"
#include "shell/CloudVeltoViewController_iPad.h"
#include "shell/LeftMaskViewController.h"
#include "shell/MainViewController_iPad.h"
#include "shell/tabs/TopLeftControl.h"
#include "shell_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// Phone fixture. The test body fills in main, and TearDown takes the frame apart in a fixed order,
// because the task manager, the main run loop and the top-left control outlive a single test.
class PhoneFrameRenderTest : public shelltest::ShellTest {
protected:
    void TearDown() override {
        // Background operations end first, then the blocks they left on the main loop run, all
        // while the controller still exists. The other order could leave a late block to run in
        // the next test.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        // main is still null if the test stopped before creating it. Both views are detached
        // explicitly here, so neither stays in a view tree once main is reset.
        if (main) for (const auto& view : {main->promptView, main->capacityView}) view->removeFromSuperview();
        mainWindow()->setRootViewController(nullptr);
        main.reset();
        // The control is static state shared between tests; without this the next test would start
        // with this one's.
        TopLeftControl::clearTopLeftControl();
        ShellTest::TearDown();
    }
    // Constructed with the fixture, before SetUp, and destroyed after TearDown, so it covers the
    // whole life of the controller.
    TemporarySandbox sandbox;
    std::shared_ptr<CloudMainController> main;
};

TEST_F(PhoneFrameRenderTest, MenuOpenShowsThePanelBesideTheDimmedTabsAndClosedShowsNoPanel) {
    main = std::make_shared<CloudMainController>();
    mainWindow()->setRootViewController(std::make_shared<AnimatedNavigationController>(main));
    ui.advance(0.5);
    const Color panel = Color::rgb(245, 248, 252);
    const Color dimmed = Color::white(0.7);   // white under the black mask at 0.3
    const Rect menuArea(200, 230, 60, 20);   // beside the avatar, above the entries
    // Starts 10 points right of the panel's edge, so the open panel does not reach it and only the
    // mask can change its colour.
    const Rect besideArea(LeftMaskViewController::kPanelWidth + 10, 400, 30, 40);
    auto closed = ui.screenshot();
    EXPECT_TRUE(shelltest::showsColor(closed, besideArea, Color::white()));
    EXPECT_FALSE(shelltest::showsColor(closed, besideArea, dimmed));
    EXPECT_FALSE(shelltest::showsColor(closed, menuArea, dimmed));

    ui.tap("用户");   // the shared top-left button opens the menu
    // Moves the test clock on before the second picture, so the menu is not caught at the start of
    // its opening.
    ui.advance(0.3);
    auto open = ui.screenshot();
    EXPECT_TRUE(shelltest::showsColor(open, menuArea, panel));   // the panel is not dimmed
    EXPECT_FALSE(shelltest::showsColor(open, menuArea, dimmed));
    EXPECT_TRUE(shelltest::showsColor(open, besideArea, dimmed));
    EXPECT_FALSE(shelltest::showsColor(open, besideArea, Color::white()));
}

// Tablet counterpart of the phone fixture; its test also sets the global user, which TearDown has
// to clear.
class TabletFrameRenderTest : public shelltest::TabletShellTest {
protected:
    void TearDown() override {
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        mainWindow()->setRootViewController(nullptr);
        frame.reset();
        APIUtil::setUserInfo(nullptr);
        TabletShellTest::TearDown();
    }
    TemporarySandbox sandbox;
    std::shared_ptr<CloudVeltoViewController_iPad> frame;
};

TEST_F(TabletFrameRenderTest, SectionColumnWithTheSelectedSectionBesideTheWhiteDetailColumn) {
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    frame = CloudVeltoViewController_iPad::load();
    mainWindow()->setRootViewController(frame);
    ui.advance(0.5);
    // A reference to the frame's own member, usable only while frame is held.
    const auto& master = frame->rootViewController_ipad;
    const Color column = Color::rgb(40, 46, 56);
    const Color selected = Color::rgb(59, 143, 229);
    auto image = ui.screenshot();
    EXPECT_TRUE(shelltest::showsColor(image, Rect(2, 600, 10, 10), column));
    // Converting to a null view gives window coordinates, which the screenshot is sampled in. Both
    // rectangles are measured once and reused after the tap, since the highlight moves and the
    // buttons stay.
    const Rect cloud = master->cloudBtn->convertRectToView(master->cloudBtn->bounds(), nullptr);
    const Rect heart = master->heartBtn->convertRectToView(master->heartBtn->bounds(), nullptr);
    // Samples a 6 by 6 patch 2 points in from the button's corner, where the section background
    // shows.
    EXPECT_TRUE(shelltest::showsColor(image, Rect(cloud.minX() + 2, cloud.minY() + 2, 6, 6), selected));
    EXPECT_FALSE(shelltest::showsColor(image, Rect(heart.minX() + 2, heart.minY() + 2, 6, 6), selected));
    EXPECT_TRUE(shelltest::showsColor(image, Rect(900, 600, 20, 20), Color::white()));
    EXPECT_FALSE(shelltest::showsColor(image, Rect(900, 600, 20, 20), column));

    ui.tap("心标文件");   // the background slides under the starred section
    ui.advance(0.5);
    // A screenshot is a still picture, so the moved highlight needs a new one.
    image = ui.screenshot();
    EXPECT_FALSE(shelltest::showsColor(image, Rect(cloud.minX() + 2, cloud.minY() + 2, 6, 6), selected));
    EXPECT_TRUE(shelltest::showsColor(image, Rect(heart.minX() + 2, heart.minY() + 2, 6, 6), selected));
}

}  // namespace
