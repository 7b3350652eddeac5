/*
 * Shows the two kinds of alert card on simulated screens and checks their layout, drawing,
 * callbacks and removal. Layout is mostly read straight after showing, while drawing and removal
 * wait until the test clock has passed the animation. The window comes from the fixture, and its
 * 320 by 568 points enter most of the expected numbers. A test that needs a tablet switches the
 * device midway, after the phone alert has gone.
 */
#include <gtest/gtest.h>

#include "kesto/KestoAlertView.h"
#include "kesto/KestoNoteAlertView.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

class KestoAlertTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

}  // namespace

TEST_F(KestoAlertTest, EmptyTextsGiveAHundredPointCardWithTheDefaultConfirm) {
    int confirmed = 0, cancelled = 0;
    // Empty strings still give a complete alert: the confirm title falls back to a default, while
    // an empty cancel title means no cancel button.
    auto alert = KestoAlertView::showWithMainText("", "", "", "", KestoAlertShowPositionCenter, [&] { ++cancelled; },
                                                  [&] { ++confirmed; });
    ASSERT_EQ(alert->superview(), window);
    EXPECT_EQ(alert->containerView()->bounds().size, (platform::Size{270, 100}));
    // The card's centre sits at 40% of the screen height, 0.4 * 568 = 227.2, a little above the
    // middle.
    EXPECT_EQ(alert->containerView()->center(), (platform::Point{160, 0.4 * 568}));
    EXPECT_EQ(alert->mainTextLabel()->frame().height(), 0);
    EXPECT_EQ(alert->subTextLabel()->frame().height(), 0);
    // With both labels at height 0, the margins of 30 above and 30 below put the button at y 60;
    // its 40 complete the card's 100.
    EXPECT_EQ(alert->confirmBtn()->frame(), (Rect{0, 60, 270, 40}));
    EXPECT_EQ(alert->confirmBtn()->title(), "确定");
    EXPECT_FALSE(alert->showCancelBtn());
    EXPECT_TRUE(alert->cancelBtn()->isHidden());
    EXPECT_EQ(alert->verDiviLine()->frame(), Rect());
    EXPECT_EQ(alert->horDiviLine()->frame(), (Rect{0, 59, 270, 1}));

    // Drawn: the white card on the dimmed screen.
    advanceAndRun(0.3);
    const platform::Image screen = ui.screenshot();
    // The card covers x 25 to 295 and y 177.2 to 277.2, so (40, 197.2) is inside it and (10, 10)
    // is on the mask.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {40, 0.4 * 568 - 30}), Color::white()));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {10, 10}), Color::white(0.5)));

    ui.tap("确定");
    // Checked before the clock moves: the callback does not wait for the closing animation. The
    // count is read again after removal, to show that closing does not confirm a second time.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    advanceAndRun(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(KestoAlertTest, TextsButtonsAndTabletWidth) {
    int cancelled = 0;
    auto alert = KestoAlertView::showWithMainText("删除文件", "", "取消", "删除", KestoAlertShowPositionCenter,
                                                  [&] { ++cancelled; }, {});
    const Rect main = alert->mainTextLabel()->frame();
    EXPECT_EQ(main.minY(), 30);
    EXPECT_GE(main.height(), 21);
    EXPECT_EQ(alert->confirmBtn()->frame().minY(), main.maxY() + 30);
    // With a cancel title the 270 width is halved, cancel on the left and confirm from x 135, and
    // the vertical line stands on that boundary.
    EXPECT_EQ(alert->cancelBtn()->frame(), (Rect{0, main.maxY() + 30, 135, 40}));
    EXPECT_EQ(alert->confirmBtn()->frame().minX(), 135);
    EXPECT_EQ(alert->verDiviLine()->frame(), (Rect{135, main.maxY() + 30, 1, 40}));

    // A long main text stops at two lines.
    auto longText = KestoAlertView::initWithMainText(std::string(40 * 3, 'x') + " 很长的标题很长的标题很长的标题很长的标题很长的标题",
                                                     "", "", "");
    // This alert is never shown, so its layout is asked for directly. The limit of 42 is two lines
    // of 21.
    longText->setLayout();
    EXPECT_LE(longText->mainTextLabel()->frame().height(), 42);

    ui.tap("取消");
    EXPECT_EQ(cancelled, 1);
    advanceAndRun(0.3);
    EXPECT_EQ(alert->superview(), nullptr);

    platform::ui::Screen::main().selectDevice("tablet");
    auto tablet = KestoAlertView::showWithMainText("", "", "", "好", KestoAlertShowPositionCenter, {}, {});
    EXPECT_EQ(tablet->containerView()->bounds().width(), 300);
    tablet->dismiss();
}

TEST_F(KestoAlertTest, BottomPanelAndMaskTap) {
    int calls = 0;
    auto alert = KestoAlertView::showWithMainText("提示", "", "", "好的", KestoAlertShowPositionBottom,
                                                  [&] { ++calls; }, [&] { ++calls; });
    // At the bottom the button is inset by 10 on both sides: 320 - 20 = 300. The centred card runs
    // its button edge to edge instead.
    EXPECT_EQ(alert->confirmBtn()->frame().minX(), 10);
    EXPECT_EQ(alert->confirmBtn()->frame().width(), 300);
    EXPECT_EQ(alert->confirmBtn()->layer()->borderWidth(), 1);
    const Rect card = alert->containerView()->frame();
    EXPECT_EQ(card.maxY(), 568);   // slid up flush with the bottom edge
    EXPECT_EQ(card.height(), alert->confirmBtn()->frame().maxY() + 10);

    advanceAndRun(0.3);
    // The point lies above the panel, on the mask. Both callbacks share one counter, so 0 proves
    // that closing this way reports neither confirm nor cancel.
    uitest::UiTest::tap({160, 50});
    advanceAndRun(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(KestoAlertTest, NoteAlertScalesWithTheScreenAndClosesByItsButton) {
    auto note = KestoNoteAlertView::showWithMainText("备份完成", "共 12 个文件");
    ui.advance(0.3);
    EXPECT_EQ(note->frame(), (Rect{0, 0, 320, 568}));
    // Sizes are designed for a 375 wide screen and scaled by c, about 0.853: the card becomes
    // 230.4 by 269.7. Half its height, 158 * c, is taken from the 40% line to get its top, about
    // 92.4.
    const double c = 320 / 375.0;
    const Rect card = note->containerView()->frame();
    EXPECT_NEAR(card.width(), 270 * c, 1e-9);
    EXPECT_NEAR(card.height(), 316 * c, 1e-9);
    EXPECT_NEAR(card.minY(), 0.4 * 568 - 158 * c, 1e-9);
    EXPECT_FALSE(note->noteImageView()->image().isNull());

    const platform::Image screen = ui.screenshot();
    const Rect button = note->dismissBtn()->convertRectToView(note->dismissBtn()->bounds(), nullptr);
    const Color blue = uitest::colorAt(screen, {button.minX() + 4, button.midY()});
    // A margin between the channels is enough to tell a blue button from the white card or the
    // grey mask, without fixing the exact shade.
    EXPECT_GT(blue.blue, blue.red + 0.2);

    ui.tap("确定");
    advanceAndRun(0.3);
    EXPECT_EQ(note->superview(), nullptr);

    platform::ui::Screen::main().selectDevice("tablet");
    auto tablet = KestoNoteAlertView::showWithMainText("a", "b");
    ui.advance(0.3);
    // On the tablet the factor is 1.15, which gives a card 310.5 wide.
    EXPECT_NEAR(tablet->containerView()->frame().width(), 270 * 1.15, 1e-9);
    tablet->dismiss();
}
