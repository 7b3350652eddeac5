// The verification-code row: its layout, the text-message countdown on the clock, the picture code
// handed back from another thread, and a rendered row.
#include <gtest/gtest.h>

#include <thread>

#include "kesto/KestoVerificationTextField.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// Puts a verification row into a white window, acts on it as a user or its owner would, and reads
// back the frames, titles, colours and state of its subviews. place() gives a row that is already
// laid out, and the countdown tests then step time with advanceAndRun and watch the button. The
// picture test plays the owner: it keeps the callbacks the row hands out, answers one from another
// thread, and lets the main loop run until the picture shows.
class KestoVerificationTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        // The rendered test finds drawn text as whatever differs from white, so this colour has to
        // match the one it gives to inkBox.
        window->setBackgroundColor(Color::white());
    }

    // The layout runs before the row is returned, so its frames can be read at once. In the
    // picture style that same layout asks for a picture, so a block set on the returned row would
    // miss the first request.
    std::shared_ptr<KestoVerificationTextField> place(std::int64_t style) {
        auto row = KestoVerificationTextField::makeVerificationTextFieldWithStyle(style);
        window->addSubview(row);
        window->layoutIfNeeded();
        return row;
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

TEST_F(KestoVerificationTest, RowLayoutOnANarrowScreen) {
    const auto row = place(KestoVerificationTextField::StyleMessage);
    EXPECT_EQ(row->leftLabel()->text(), "验证码");
    EXPECT_EQ(row->textfield()->placeholder(), "输入短信验证码");
    // The pieces follow each other with equal gaps: the field ends at 94 + 116 = 210, the
    // separator stands 7 further at 217, and the button starts 7 after the separator's right edge,
    // at 225. The separator is centred in the 44 high row, as 13 + 18 / 2 = 22.
    EXPECT_EQ(row->textfield()->frame(), Rect(94, 0, 116, 44));
    EXPECT_EQ(row->verticalIntervalView()->frame(), Rect(217, 13, 1, 18));
    EXPECT_EQ(row->rightButton()->frame(), Rect(225, 0, 80, 44));
    EXPECT_EQ(row->rightButton()->title(), "发送验证码");
    EXPECT_EQ(row->rightButton()->titleColor(), Color::rgb(66, 133, 244));
    EXPECT_EQ(row->textfield()->clearButtonMode(), platform::ui::TextFieldViewMode::Never);
}

TEST_F(KestoVerificationTest, CountdownRunsOnTheClockThenOffersToResend) {
    const auto row = place(KestoVerificationTextField::StyleMessage);
    int sends = 0;
    row->setMessageVerifyBlock([&] { ++sends; });
    ui.tap("发送验证码");
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(row->verifyState(), KestoVerificationTextField::StateCounting);
    const auto& button = row->rightButton();
    // The first entry is the title right after the tap, so titles[n] is what the button shows
    // after n seconds. The loop adds 60 more, which makes titles[60] the first one past the
    // countdown.
    std::vector<std::string> titles{button->title()};
    for (int second = 0; second < 60; ++second) {
        advanceAndRun(1);
        titles.push_back(button->title());
    }
    EXPECT_EQ(titles.front(), "60秒后重发");
    EXPECT_EQ(titles[59], "1秒后重发");
    EXPECT_EQ(titles[60], "重发验证码");
    for (int i = 0; i < 60; ++i) EXPECT_EQ(titles[i], std::to_string(60 - i) + "秒后重发");
    EXPECT_EQ(row->verifyState(), KestoVerificationTextField::StateMaySendAgain);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(button->titleColor(), Color::rgb(66, 133, 244));
    advanceAndRun(5);
    EXPECT_EQ(button->title(), "重发验证码");   // the timer is gone
}

TEST_F(KestoVerificationTest, TapsDuringTheCountdownAreIgnoredAndResendRestartsIt) {
    const auto row = place(KestoVerificationTextField::StyleMessage);
    int sends = 0;
    row->setMessageVerifyBlock([&] { ++sends; });
    row->setSendMessageInterval(3);
    // The handler is called directly, so the second call below meets its own check of the state
    // and not the button's disabled interaction.
    row->messageButtonOnClick();
    row->setSendMessageInterval(2);   // for the next countdown only
    row->messageButtonOnClick();      // counting: ignored
    EXPECT_EQ(sends, 1);
    EXPECT_FALSE(row->rightButton()->isUserInteractionEnabled());
    EXPECT_EQ(row->rightButton()->titleColor(), Color::rgb(188, 188, 188));
    // A colour set while counting is kept but not shown: the button stays grey until the countdown
    // ends, then turns red.
    row->setMessageButtonTextColor(Color::rgb(255, 0, 0));
    advanceAndRun(1);
    // 3 - 1 = 2, so the running countdown kept the interval it started with. Had it taken the new
    // interval of 2, the title would read one second here.
    EXPECT_EQ(row->rightButton()->title(), "2秒后重发");
    EXPECT_EQ(row->rightButton()->titleColor(), Color::rgb(188, 188, 188));
    // One second and these three make four, which is past the three second countdown.
    advanceAndRun(3);
    EXPECT_EQ(row->rightButton()->title(), "重发验证码");
    EXPECT_EQ(row->rightButton()->titleColor(), Color::rgb(255, 0, 0));

    ui.tap("重发验证码");
    EXPECT_EQ(sends, 2);
    // The second countdown starts from 2, the interval that was set while the first one was
    // running.
    EXPECT_EQ(row->rightButton()->title(), "2秒后重发");

    // The owner may end a countdown early.
    row->setTimeCounts(0);
    // The state is read after one more second, so that the timer has had a tick in which to see
    // the zero count.
    advanceAndRun(1);
    EXPECT_EQ(row->verifyState(), KestoVerificationTextField::StateMaySendAgain);
}

TEST_F(KestoVerificationTest, DestroyedRowStopsItsTimer) {
    auto row = place(KestoVerificationTextField::StyleMessage);
    row->messageButtonOnClick();
    row->removeFromSuperview();
    // Taken while the row still lives. The window's reference is already gone, so the reset below
    // drops the last one known here, and the row expires only if its running timer does not own
    // it.
    std::weak_ptr<KestoVerificationTextField> weak = row;
    row.reset();
    EXPECT_TRUE(weak.expired());
    advanceAndRun(2);   // nothing fires on a dead row
}

TEST_F(KestoVerificationTest, PictureCodeComesBackFromAnyThread) {
    // Built by hand and not through place(), because the block must be set before the first layout
    // asks for a picture.
    auto row = KestoVerificationTextField::makeVerificationTextFieldWithStyle(KestoVerificationTextField::StyleImage);
    std::vector<KestoVerificationTextField::ImageCallback> requests;
    row->setImageVerifyBlock([&](KestoVerificationTextField::ImageCallback done) { requests.push_back(done); });
    window->addSubview(row);
    window->layoutIfNeeded();
    ASSERT_EQ(requests.size(), 1u);   // each layout asks for a picture
    EXPECT_EQ(row->textfield()->placeholder(), "输入右侧验证码");
    const auto& button = row->rightButton();
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_FALSE(row->imageVerifyCodePlaceholder()->isHidden());
    EXPECT_EQ(row->imageVerifyCodeView()->frame(), Rect(1, 13, 49, 18));
    // Centred in the row's height: (44 - 13) / 2 = 15.5.
    EXPECT_EQ(row->refreshButton()->frame(), Rect(66, 15.5, 13, 13));
    EXPECT_TRUE(row->refreshButton()->image());

    const platform::Image code = platform::Image::fromColor(Color::rgb(0, 160, 0), {49, 18});
    // join() only waits for the callback to return on its thread. The picture may reach the view
    // later, through the main loop, so the next line runs that loop until it is there.
    std::thread([done = requests.front(), code] { done(code); }).join();
    ASSERT_TRUE(runMainUntil([&] { return static_cast<bool>(row->imageVerifyCodeView()->image()); }));
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_TRUE(row->imageVerifyCodePlaceholder()->isHidden());

    window->layoutIfNeeded();
    // Counted after the extra layout, which may have asked again, so that the tap alone accounts
    // for the one further request.
    const std::size_t asked = requests.size();
    ui.tap(*button);
    EXPECT_EQ(requests.size(), asked + 1);
    // The old picture goes at once, before the new one has come. The state stays at never sent,
    // since a tap in this style starts no countdown.
    EXPECT_FALSE(row->imageVerifyCodeView()->image());
    EXPECT_EQ(row->verifyState(), KestoVerificationTextField::StateNeverSent);

    // A late answer for a row that is gone touches nothing.
    const auto late = requests.back();
    // The window and the test both let go of the row, while the copied callback lives on and is
    // then called from another thread.
    row->removeFromSuperview();
    row.reset();
    std::thread([late, code] { late(code); }).join();
    advanceAndRun(0.1);
}

TEST_F(KestoVerificationTest, ImageRowWithoutOwnerShowsLoading) {
    // No picture block is set here, so the layout has nobody to ask and the placeholder stays up.
    const auto row = place(KestoVerificationTextField::StyleImage);
    EXPECT_EQ(row->imageVerifyCodePlaceholder()->text(), "加载中");
    EXPECT_FALSE(row->imageVerifyCodePlaceholder()->isHidden());
    EXPECT_FALSE(row->rightButton()->isUserInteractionEnabled());
}

TEST_F(KestoVerificationTest, KeyboardTypes) {
    const auto row = place(KestoVerificationTextField::StyleMessage);
    using platform::ui::KeyboardType;
    // 0 and 9 both give the default keyboard, yet keyboardType() still returns the number that was
    // set, 9 included.
    const std::pair<std::int64_t, KeyboardType> cases[] = {
        {1, KeyboardType::NumberPad}, {2, KeyboardType::ASCIICapable}, {0, KeyboardType::Default}, {9, KeyboardType::Default}};
    for (const auto& [value, type] : cases) {
        row->setKeyboardType(value);
        EXPECT_EQ(row->keyboardType(), value);
        EXPECT_EQ(row->textfield()->keyboardType(), type) << value;
    }
}

TEST_F(KestoVerificationTest, RendersCaptionSeparatorAndButton) {
    const auto row = place(KestoVerificationTextField::StyleMessage);
    // Moved down to y = 100, so the separator covers 113 to 131 on the screen. The sample at 122
    // falls on it and the one at 110 just above it, where the row is still white.
    row->setFrame({0, 100, 320, 44});
    window->layoutIfNeeded();
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/verification.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {217.5, 122}), Color::rgb(229, 229, 229), 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {217.5, 110}), Color::white()));
    const Rect title = uitest::inkBox(screen, {225, 100, 80, 44}, Color::white());
    // An empty box has no middle to compare, so the test stops here if no title was drawn. The
    // button spans 225 to 305, which puts its middle at 265.
    ASSERT_FALSE(title.isNull());
    EXPECT_NEAR(title.midX(), 265, 2);
    EXPECT_FALSE(uitest::inkBox(screen, {15, 100, 79, 44}, Color::white()).isNull());   // "验证码"
}

}  // namespace
