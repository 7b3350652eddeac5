/*
 * Opens the shared popover as a menu and with plain content, then checks which side of the target
 * it takes, its frame, its drawing and the ways it closes. Showing adds both the bubble and an
 * overlay, and hiding takes them off after an animation, so the clock is advanced before their
 * removal is checked. Settings made on the shared popover last beyond one showing unless they are
 * reset.
 */
#include <gtest/gtest.h>

#include "kesto/KestoPopover.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

class KestoPopoverTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        // The menu call in the first test names no view to show it in, so a visible key window is
        // set up beforehand.
        window->makeKeyAndVisible();
    }

    void TearDown() override {
        KestoPopover::dismiss();
        // Lets the hide animation end before the fixture is taken down, so the shared popover
        // isn't left in this window.
        advanceAndRun(1);
        UiTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

}  // namespace

TEST_F(KestoPopoverTest, MenuOpensBelowATargetNearTheTopAndReportsTheRow) {
    auto target = uitest::addSubview<View>(*window, Rect{260, 30, 40, 30});
    std::vector<std::int64_t> chosen;
    // Two titles with a single picture: the second row has no image of its own and must still
    // work.
    auto popover = KestoPopover::showMoreWithTitles({"新建文件夹", "上传"}, {"KestoBack"}, target,
                                                    [&](std::int64_t index) { chosen.push_back(index); });
    advanceAndRun(0.5);
    EXPECT_EQ(popover->popoverPosition(), KestoPopoverPositionBelow);
    // The arrow points at the middle of the target, 260 + 20 = 280, and 10 below its lower edge,
    // 60 + 10 = 70.
    EXPECT_EQ(popover->arrowShowPoint(), (platform::Point{280, 70}));
    // 150 wide: pushed left to end 10 points before the right edge.
    EXPECT_EQ(popover->frame(), (Rect{320 - 150 - 10, 70, 150, 230}));
    // The top 10 points of the bubble belong to the arrow, so the content starts beneath them.
    EXPECT_EQ(popover->contentView()->frame().minY(), 10);
    EXPECT_EQ(popover->contentView()->layer()->cornerRadius(), 5);

    // Drawn: the white bubble over the dimmed window.
    const platform::Image screen = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {20, 300}), Color::white(0.5)));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {280, 75}), Color::white()));   // the arrow
    // Inside the popover's frame but beside the arrow, so the dimmed window must show through the
    // strip.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {200, 75}), Color::white(0.5)));

    ui.tap("上传");
    advanceAndRun(0.5);
    // Rows are counted from 0, so the second title reports 1.
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(popover->superview(), nullptr);
    EXPECT_EQ(popover->blackOverlay()->superview(), nullptr);
}

TEST_F(KestoPopoverTest, SidesOffsetsInsetsAndOverlay) {
    auto content = std::make_shared<View>(Rect{0, 0, 100, 80});
    auto& popover = *KestoPopover::sharePopover();
    auto low = uitest::addSubview<View>(*window, Rect{0, 500, 40, 30});
    popover.setArrowVerticalOffset(4);
    popover.showAtViewInView(low, content, window);
    EXPECT_EQ(popover.popoverPosition(), KestoPopoverPositionAbove);
    // 10 above the target's top edge, 500 - 10 = 490, then moved down by the offset of 4.
    EXPECT_EQ(popover.arrowShowPoint(), (platform::Point{20, 490 + 4}));
    // Centred on 20, a width of 100 would start at -30, so the popover is pushed in to 10.
    EXPECT_EQ(popover.frame().minX(), 10);   // would start left of 0
    popover.hide();
    advanceAndRun(0.5);
    // The offset is back to 0 after hiding, so it doesn't affect the next showing.
    EXPECT_EQ(popover.fixArrowOffset_Y(), 0);

    // Room both ways: hint 0 takes the side with more room.
    auto middle = uitest::addSubview<View>(*window, Rect{100, 200, 40, 30});
    popover.contentInset = {5, 6, 7, 8};
    popover.maskType = 1;
    popover.showAtViewPopoverPostion(middle, 0, content, window);
    // Above the target there are 200 points, below it 568 - 230 = 338.
    EXPECT_EQ(popover.popoverPosition(), KestoPopoverPositionBelow);
    // The insets are top, left, bottom, right: 100 + 6 + 8 = 114 wide and 80 + 5 + 7 = 92 high.
    EXPECT_EQ(popover.contentViewFrame().size, (platform::Size{114, 92}));
    EXPECT_EQ(popover.blackOverlay()->backgroundColor(), Color::clear());
    uitest::UiTest::tap({10, 10});   // the invisible overlay still closes it
    advanceAndRun(0.5);
    EXPECT_EQ(popover.superview(), nullptr);
    // These two settings stay on the shared popover after hiding, so they are put back by hand for
    // later tests.
    popover.contentInset = {};
    popover.maskType = 0;

    popover.hide();   // not shown: nothing happens
    EXPECT_EQ(popover.superview(), nullptr);
}
