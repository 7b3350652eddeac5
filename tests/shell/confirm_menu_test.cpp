// The confirm menu and the right-hand tool menu, shown, answered and drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "shell/base/ConfirmMenuViewController.h"
#include "shell/base/RightMaskViewController.h"
#include "shell_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::UIDriver;
using platform::ui::View;

namespace {

class ConfirmMenuTest : public shelltest::ShellTest {};

// Keeps the reported types in order of arrival, so one comparison checks both the values and their
// order.
class RecordingMenuDelegate : public RightMaskViewDelegate {
public:
    std::vector<std::int64_t> types;
    void rightMaskSelectType(std::int64_t type) override { types.push_back(type); }
};

// Compares red, green and blue on the 0 to 1 scale and leaves alpha out. A gap below 0.03, about 7
// steps of 255, passes, which absorbs rounding from blending.
bool near(Color a, Color b) {
    return std::abs(a.red - b.red) < 0.03 && std::abs(a.green - b.green) < 0.03 && std::abs(a.blue - b.blue) < 0.03;
}

// Takes x and y in points and scales them to the image's pixels: at scale 2 the point (14, 520)
// reads pixel (28, 1040).
Color pixel(const platform::Image& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

TEST_F(ConfirmMenuTest, PushFillInViewDocksThePanelToTheEdge) {
    const auto target = std::make_shared<View>(Rect(0, 0, 320, 480));
    mainWindow()->addSubview(target);
    // The end frames follow from a 300 by 120 panel in a 320 by 480 target. Edge 4 centres it at x
    // (320 - 300) / 2 = 10 and rests it at y 480 - 120 = 360; edges 1 and 3 centre it vertically
    // at (480 - 120) / 2 = 180. The unknown edge 9 leaves it at the origin.
    const struct {
        int edge;
        Rect end;
    } cases[] = {{4, Rect(10, 360, 300, 120)},
                 {1, Rect(0, 180, 300, 120)},
                 {2, Rect(10, 0, 300, 120)},
                 {3, Rect(20, 180, 300, 120)},
                 {9, Rect(0, 0, 300, 120)}};
    for (const auto& c : cases) {
        const auto menu = ConfirmMenuViewController::initWithCancelBlock({}, {});
        menu->pushFillInView(target, c.edge);
        EXPECT_EQ(menu->view()->frame(), Rect(0, 0, 320, 480));
        advanceAndRun(0.25);
        EXPECT_EQ(menu->infoView()->frame(), c.end) << "edge " << c.edge;
        menu->dismissWithAnimate(false);
    }
    const auto menu = ConfirmMenuViewController::initWithCancelBlock({}, {});
    // A null target is accepted: the call returns and the menu is attached to nothing.
    menu->pushFillInView(nullptr, 4);
    EXPECT_FALSE(menu->view()->superview());
}

TEST_F(ConfirmMenuTest, TextsShowWhenLoadedAndButtonsRunTheirBlocks) {
    const auto early = std::make_shared<ConfirmMenuViewController>();
    early->setContent("删除这些文件？", "取消", "删除");
    // Setting texts must not load the view as a side effect; they wait and are put into the label
    // and buttons on load.
    EXPECT_FALSE(early->isViewLoaded());
    early->loadViewIfNeeded();
    EXPECT_EQ(early->contentLabel->text(), "删除这些文件？");
    EXPECT_EQ(early->confirmButton.lock()->title(), "删除");

    int cancels = 0;
    const auto menu = ConfirmMenuViewController::initWithContent("退出登录？", "取消", "确定", [&] { ++cancels; }, {});
    menu->pushFillInView(mainWindow(), 4);
    advanceAndRun(0.25);
    ui.tap("确定");   // no confirm block: nothing, and it stays
    EXPECT_EQ(menu->view()->superview(), mainWindow());
    ui.tap("取消");
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(menu->view()->superview(), mainWindow());   // the blocks hide it when they want

    menu->setContent("再试一次？", "不了", "好");   // loaded: at once
    EXPECT_TRUE(ui.findByText("再试一次？"));
    EXPECT_TRUE(ui.findByText("好"));
}

TEST_F(ConfirmMenuTest, RightMenuReportsEntriesAndClosesOnASwipeOrTheTopArea) {
    const auto delegate = std::make_shared<RecordingMenuDelegate>();
    const auto menu = RightMaskViewController::initRightMaskView();
    menu->setDelegate(delegate);
    menu->pushMaskWindowWithTransition(3);
    advanceAndRun(0.25);
    EXPECT_EQ(menu->infoView()->frame().origin.x, 160);

    ui.tap("排序");
    ui.tap("选择");
    // A button that is no entry of the menu: its tag 5 is reported as type 0, while the two real
    // entries give 3 and 4.
    platform::ui::Button stray;
    stray.setTag(5);
    menu->buttonClick(stray);
    EXPECT_EQ(delegate->types, (std::vector<std::int64_t>{3, 4, 0}));
    EXPECT_EQ(menu->view()->superview(), maskWindow());   // the delegate hides it

    ui.swipe(*menu->infoView(), UIDriver::Direction::Right);
    // The mask window stops taking touches at once, but the view stays attached while the drawer
    // slides from x 160 to 320: still there at 0.2 s, gone at 0.25 s.
    EXPECT_FALSE(maskWindow()->isUserInteractionEnabled());
    advanceAndRun(0.2);
    EXPECT_EQ(menu->view()->superview(), maskWindow());
    advanceAndRun(0.05);
    EXPECT_EQ(menu->view()->superview(), nullptr);
    EXPECT_EQ(menu->infoView()->frame().origin.x, 320);

    menu->pushMaskWindowWithTransition(3);
    advanceAndRun(0.25);
    // The clock does not move between this call and the check, so the top area has to close the
    // menu without a slide-out.
    menu->topBtn_Click();
    EXPECT_EQ(menu->view()->superview(), nullptr);
}

TEST_F(ConfirmMenuTest, DrawsTheConfirmMenuAndTheRightMenuInTheOverlayWindow) {
    const auto confirm = ConfirmMenuViewController::initWithContent("删除这些文件？", "取消", "删除", {}, {});
    confirm->pushFillInView(mainWindow(), 4);
    advanceAndRun(0.25);
    auto screen = platform::ui::renderScreen();
    EXPECT_TRUE(near(pixel(screen, 14, 520), Color::white()));            // the panel at the bottom
    // Black at 0.4 over a white window leaves 1 - 0.4 = 0.6 of each channel; the right menu's mask
    // gives 1 - 0.3 = 0.7 the same way.
    EXPECT_TRUE(near(pixel(screen, 160, 100), Color::white(0.6)));        // white under the 0.4 black mask
    // The first mask has to go before the second is drawn: both together would leave 0.6 * 0.7 =
    // 0.42 at (80, 300) instead of 0.7.
    confirm->dismissWithAnimate(false);

    const auto menu = RightMaskViewController::initRightMaskView();
    menu->pushMaskWindowWithTransition(3);
    advanceAndRun(0.25);
    screen = platform::ui::renderScreen();
    EXPECT_TRUE(near(pixel(screen, 300, 560), Color::rgb(40, 44, 52)));   // the drawer on the right
    EXPECT_TRUE(near(pixel(screen, 80, 300), Color::white(0.7)));          // the 0.3 mask over the main window
}

}  // namespace
