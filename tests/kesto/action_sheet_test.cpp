/*
 * Shows action sheets on simulated phones and checks their size, their drawing and the callbacks
 * they run on closing. The fixture puts up a white key window; a test either shows a sheet in one
 * call or builds it first and attaches it to that window. Animations run on a test clock, which
 * advanceAndRun moves on before the outcome of a tap is read. Callbacks append to one event list,
 * so a comparison covers both what ran and in which order.
 */
#include <gtest/gtest.h>

#include "kesto/KestoActionSheet.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

class KestoActionSheetTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The device comes before the window, since the expected frames rest on its 375 by 667
        // points: 375 - 20 gives the width of 355.
        platform::ui::Screen::main().selectDevice("phone-4.7");
        window = showWindow();
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(KestoActionSheetTest, RowTapReportsTheIndexThenDismisses) {
    auto sheet = KestoActionSheet::showActionSheetWithNoteTitleCancelAction(
        std::string("选择操作"), {"下载", "分享"}, {}, "删除",
        [&](std::int64_t index) { events.push_back("click " + std::to_string(index)); },
        [&] { events.push_back("dismissed"); });
    advanceAndRun(0.3);
    const Rect frame = sheet->frame();
    EXPECT_EQ(frame.width(), 355);
    EXPECT_EQ(frame.minX(), 10);
    // Four rows of 44 (two titles, the alert title and cancel), 20 of spacing and a 44 note block
    // make 240.
    EXPECT_EQ(sheet->viewHeight(), 4 * 44 + 20 + 44);
    EXPECT_EQ(frame.maxY(), 667);
    // The button's frame is in the sheet's own coordinates, hence the comparison with the sheet's
    // height and not its maxY.
    EXPECT_EQ(sheet->cancelBtn()->frame().maxY(), frame.height() - 10);   // 10 from the bottom edge
    EXPECT_EQ(sheet->tableTitleArray(), (KestoActionSheet::Titles{"下载", "分享", "删除"}));
    EXPECT_TRUE(sheet->haveAlert());

    // Drawn: the white cancel button over the dimmed screen.
    const platform::Image screen = ui.screenshot();
    const Rect cancel = sheet->cancelBtn()->convertRectToView(sheet->cancelBtn()->bounds(), nullptr);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {cancel.minX() + 10, cancel.midY()}), Color::white()));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {5, 5}), Color::white(0.5)));

    ui.tap("分享");
    advanceAndRun(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "dismissed"}));
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(KestoActionSheetTest, CancelAndBackgroundCloseWithoutAClick) {
    auto sheet = KestoActionSheet::showActionSheetWithNoteTitleCancelAction(
        std::nullopt, {"A"}, {}, "", [&](std::int64_t) { events.push_back("click"); },
        [&] { events.push_back("dismissed"); });
    // An empty alert title counts as none, so the rows are "A" and cancel: 2 * 44 + 20 = 108.
    EXPECT_FALSE(sheet->haveAlert());
    EXPECT_EQ(sheet->viewHeight(), 2 * 44 + 20);
    advanceAndRun(0.3);
    ui.tap("取消");
    advanceAndRun(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"dismissed"}));

    auto second = KestoActionSheet::showActionSheetWithNoteTitleCancelAction(
        std::string(""), {}, {}, "", [&](std::int64_t) { events.push_back("click"); },
        [&] { events.push_back("dismissed again"); });
    EXPECT_EQ(second->viewHeight(), 44 + 20 + 44);   // an empty note title still has its block
    advanceAndRun(0.3);
    // The sheet is 108 high at the bottom of a 667 screen, so y 50 lands on the dimmed background.
    uitest::UiTest::tap({100, 50});
    advanceAndRun(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"dismissed", "dismissed again"}));
}

TEST_F(KestoActionSheetTest, NarrowScreenWrappedNoteAndIcons) {
    platform::ui::Screen::main().selectDevice("phone");
    auto sheet = KestoActionSheet::initWithNoteTitle(
        std::string("这是一段很长的说明文字，它需要两行才能完整地显示在操作表的标题区域里面"), {"一", "二"},
        {"KestoBack"}, "");
    EXPECT_NEAR(sheet->frame().width(), 320 - 20 * 320 / 375.0, 1e-9);
    EXPECT_EQ(sheet->titleLabelContainerView()->frame().height(), 64);
    EXPECT_EQ(sheet->noteTitleLabel()->lineSpacing(), 3);
    EXPECT_EQ(sheet->tableView()->frame().minY(), 62);

    // Icon rows: text at x 50; the row beyond the icon list keeps the layout with no image.
    window->setFrame(platform::ui::Screen::main().bounds());
    sheet->showWithSuperView(window);
    advanceAndRun(0.3);
    auto second = ui.findByText("二");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->frame().minX(), 50);
    auto icon = std::static_pointer_cast<platform::ui::Button>(second->superview()->viewWithTag(100));
    // The icon list has one entry, so row index 1 finds none but still gets its button, tagged
    // 100.
    EXPECT_TRUE(icon->backgroundImage().isNull());
    auto first = ui.findByText("一");
    auto firstIcon = std::static_pointer_cast<platform::ui::Button>(first->superview()->viewWithTag(100));
    EXPECT_FALSE(firstIcon->backgroundImage().isNull());
    sheet->dismissWithAnimate(false);
    advanceAndRun(0.1);
}
