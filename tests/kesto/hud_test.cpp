/*
 * Runs the toasts and progress panels over a 320 by 568 target and checks their frames, drawn
 * pixels, touches and callbacks as the test clock is moved on. KestoToast puts up a
 * KestoUEDProgressHud that is found again by its tag, and a new toast takes the place of the old
 * one. KestoProgress goes through the shared KestoLoading panel instead. KestoProgressHudManager
 * adds KestoProgressHud views that may lie on top of one another. Timers and animations advance
 * through advanceAndRun, so the sums of the steps matter: changing one step shifts the later
 * checks.
 */
#include <gtest/gtest.h>

#include "kesto/KestoLoading.h"
#include "kesto/KestoProgressHud.h"
#include "kesto/KestoUEDProgressHud.h"
#include "kesto/LoadingCircle.h"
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
using platform::ui::View;

namespace {

// The toasts go into `target`, a plain view filling the window. It starts without subviews, so
// tests can count what a toast leaves behind.
class KestoToastTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        target = uitest::addSubview<View>(*window, Rect{0, 0, 320, 568});
    }

    // Gives null when no view has the tag or the tagged view is of another type. Once a toast is
    // removed it can't be found this way, so tests take the pointer while it is showing and keep
    // it.
    std::shared_ptr<KestoUEDProgressHud> hud() const {
        return std::dynamic_pointer_cast<KestoUEDProgressHud>(target->viewWithTag(KestoUEDProgressHud::kHudTag));
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<View> target;
    platform::ui::UIDriver ui;
};

}  // namespace

TEST_F(KestoToastTest, TextToastBoxHidesAndCallsBackAfterTwoPointSixSeconds) {
    int done = 0;
    KestoToast::showToast(target, "好的", [&] { ++done; });
    const auto toast = hud();
    ASSERT_NE(toast, nullptr);
    // The box is centred across, (320 - 137) / 2 = 91.5, with its top at 0.3 of the height, 170.4.
    // Its size is the title plus 15 points on every side: 107 + 30 = 137 and 19 + 30 = 49.
    EXPECT_EQ(toast->containerView()->frame(), (Rect{(320 - 137) / 2.0, 0.3 * 568, 137, 49}));
    EXPECT_EQ(toast->titleLabel()->frame(), (Rect{15, 15, 107, 19}));
    EXPECT_TRUE(toast->indicatorIcon()->isHidden());
    EXPECT_TRUE(toast->indicatorView()->isHidden());
    EXPECT_NE(toast->containerView()->layer()->animationForKey(KestoUEDProgressHud::kShowAnimationKey), nullptr);

    // Drawn: the dark box with the text's white ink in it.
    advanceAndRun(0.5);
    const platform::Image screen = ui.screenshot();
    const Rect box = toast->containerView()->frame();
    // 6 points in from the corner lies within the 15-point padding, so the sample meets the box
    // colour and not the text.
    EXPECT_LT(uitest::colorAt(screen, {box.minX() + 6, box.minY() + 6}).red, 0.4);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {box.minX() - 5, box.midY()}), Color::white()));
    // The inset of 12 drops the edges of the box, leaving the title as what can differ from the
    // dark background.
    EXPECT_FALSE(uitest::inkBox(screen, box.insetBy(12, 12), Color::rgb(51, 51, 51)).isNull());

    // The clock now stands at 2.58: hiding began at 2.2 and ends at 2.6. The toast is already
    // invisible but still attached, and the callback hasn't run. The next 0.03 passes the end,
    // which removes the view and runs the callback.
    advanceAndRun(2.2 + 0.38 - 0.5);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(toast->isHidden());   // invisible from 0.36 into hiding
    EXPECT_EQ(toast->superview(), target);
    advanceAndRun(0.03);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(toast->superview(), nullptr);
    // Waiting longer shows that the callback doesn't run a second time.
    advanceAndRun(5);
    EXPECT_EQ(done, 1);
}

TEST_F(KestoToastTest, ASecondToastReplacesTheFirstWithoutItsCallback) {
    int first = 0, second = 0;
    KestoToast::showToast(target, "第一", [&] { ++first; });
    const auto firstHud = hud();
    advanceAndRun(1);
    KestoToast::showOKToast(target, "好的", [&] { ++second; });
    // The first toast is taken off at once, without its hide animation. Its callback is dropped
    // for good, as the count is still 0 after 5 more seconds.
    EXPECT_EQ(firstHud->superview(), nullptr);
    const auto okHud = hud();
    ASSERT_NE(okHud, firstHud);
    EXPECT_EQ(okHud->containerView()->frame().size, (platform::Size{137, 106}));
    // The icon is centred in the box: (137 - 50) / 2 = 43.5.
    EXPECT_EQ(okHud->indicatorIcon()->frame(), (Rect{43.5, 15, 50, 50}));
    EXPECT_EQ(okHud->titleLabel()->frame(), (Rect{15, 50, 107, 76}));
    EXPECT_FALSE(okHud->indicatorIcon()->isHidden());
    EXPECT_FALSE(okHud->indicatorIcon()->image().isNull());
    advanceAndRun(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(KestoToastTest, DismissReplacesTheCallbackAndRunsItOnce) {
    int original = 0, replacement = 0;
    KestoToast::showFailToast(target, "失败", [&] { ++original; });
    const auto toast = hud();
    // Just before the automatic hide at 2.2, so the manual hide is still running when the
    // automatic one begins. The replacement callback must survive that overlap and run once.
    advanceAndRun(2.1);
    toast->dismissWithCompletion([&] { ++replacement; });
    advanceAndRun(5);   // the automatic hide starts a second hide meanwhile
    EXPECT_EQ(original, 0);
    EXPECT_EQ(replacement, 1);
}

TEST_F(KestoToastTest, LongTextWrapsTouchesPassAndNoTargetShowsNothing) {
    int taps = 0;
    // The button lies under the toast box, whose top is at 170.4. A tap at the centre of the box
    // must pass through the toast and reach it.
    auto button = uitest::addSubview<platform::ui::Button>(*target, Rect{0, 150, 320, 300});
    button->addAction("tap", platform::ui::ControlEvents::TouchUpInside,
                      [&](platform::ui::Control&, const platform::ui::Event*) { ++taps; });
    // The empty callback is deliberate: this toast also runs out during the wait below and must
    // hide without one.
    KestoToast::showToast(target, "这是一段二十个汉字长的提示文字需要换行显示", {});
    const auto toast = hud();
    // The text wraps at a box width of 190. The height must then exceed the 49 points of a
    // one-line box by more than 10.
    EXPECT_EQ(toast->containerView()->frame().width(), 190);
    EXPECT_GT(toast->containerView()->frame().height(), 49 + 10);
    uitest::UiTest::tap(toast->containerView()->frame().center());
    EXPECT_EQ(taps, 1);

    // Turning the device lays the box out again in the new orientation.
    platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeLeft);
    // After the turn the top is 0.3 of the toast's width, where upright it was 0.3 of the height.
    EXPECT_DOUBLE_EQ(toast->containerView()->frame().minY(), 0.3 * toast->frame().width());

    int called = 0;
    // Without a target the callback is not run either, so a caller can't rely on it to continue.
    KestoToast::showToast(nullptr, "好的", [&] { ++called; });
    advanceAndRun(5);
    EXPECT_EQ(called, 0);
}

TEST_F(KestoToastTest, ProgressIsTheSharedLoadingPanel) {
    KestoProgress::showProgress(target, "上传中");
    EXPECT_EQ(KestoLoading::shareLoading()->superview(), target);
    EXPECT_FALSE(target->isUserInteractionEnabled());
    int done = 0;
    auto other = uitest::addSubview<View>(*window, Rect{0, 0, 10, 10});
    // `other` never held the panel. Dismissing through it still takes the panel off `target`,
    // returns the touches there and runs the callback at once, with no time advanced.
    KestoProgress::dismissWithCompletion(other, [&] { ++done; });
    EXPECT_EQ(KestoLoading::shareLoading()->superview(), nullptr);
    EXPECT_TRUE(target->isUserInteractionEnabled());
    EXPECT_EQ(done, 1);
}

TEST_F(KestoToastTest, OlderToastsStackCentredAndTakeTouches) {
    int taps = 0, first = 0, second = 0;
    auto button = uitest::addSubview<platform::ui::Button>(*target, Rect{0, 0, 320, 568});
    button->addAction("tap", platform::ui::ControlEvents::TouchUpInside,
                      [&](platform::ui::Control&, const platform::ui::Event*) { ++taps; });
    KestoProgressHudManager::showToast("好的", target, [&] { ++first; });
    advanceAndRun(1);
    KestoProgressHudManager::showOKToast("完成", target, [&] { ++second; });
    std::vector<std::shared_ptr<KestoProgressHud>> huds;
    for (const auto& view : target->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<KestoProgressHud>(view)) huds.push_back(hud);
    }
    // Unlike the tagged toasts, a second one here leaves the first in place.
    ASSERT_EQ(huds.size(), 2u);
    // The frames are set in a layout pass, so it is forced before they are read.
    huds[0]->layoutIfNeeded();
    huds[1]->layoutIfNeeded();
    EXPECT_EQ(huds[0]->containerView()->frame(), (Rect{(320 - 79) / 2.0, (568 - 49) / 2.0, 79, 49}));
    EXPECT_EQ(huds[1]->containerView()->frame().size, (platform::Size{136, 106}));
    EXPECT_FALSE(huds[1]->indicatorIcon()->image().isNull());

    // The centre of the target, covered by both toasts. These keep the touch, so the full-size
    // button beneath gets nothing.
    uitest::UiTest::tap({160, 284});
    EXPECT_EQ(taps, 0);

    // Each hides 2.0 after its 0.2 show animation, in 0.2.
    advanceAndRun(1.2 + 0.25);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    advanceAndRun(1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(target->subviews().size(), 1u);   // the button alone
}

TEST_F(KestoToastTest, OlderProgressStaysUntilDismissed) {
    const auto progress = KestoProgressHudManager::showProgress("上传中", target);
    ASSERT_NE(progress, nullptr);
    // A null target gives no view back, so callers must check the result before dismissing it.
    EXPECT_EQ(KestoProgressHudManager::showProgress("上传中", nullptr), nullptr);
    // Far beyond the life of a toast: progress has no automatic hide.
    advanceAndRun(10);
    ASSERT_EQ(target->subviews().size(), 1u);
    int done = 0;
    progress->dismissWithCompletion([&] { ++done; });
    // The callback waits for the hide animation: not yet after 0.1, done by 0.3.
    advanceAndRun(0.1);
    EXPECT_EQ(done, 0);
    advanceAndRun(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(target->subviews().empty());
}
