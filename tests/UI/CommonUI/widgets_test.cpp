#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/widgets/CountBadgeView.h"
#include "UI/CommonUI/widgets/KeyboardInfomation.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RollingTextLabel.h"
#include "UI/CommonUI/widgets/ShadingImage.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

using WidgetsTest = commonuitest::WindowTest;

}  // namespace

TEST_F(WidgetsTest, BadgeSizesToItsTextAndDraws) {
    const auto digit = sizeForIOS7WithFont("7", platform::Font::boldSystem(13), {9999, 9999});
    auto badge = CountBadgeView::customBadgeWithString("7");
    EXPECT_DOUBLE_EQ(badge->frame().width(), digit.height + 24);
    EXPECT_DOUBLE_EQ(badge->frame().height(), digit.height + 24);
    EXPECT_FALSE(badge->isUserInteractionEnabled());

    // A wide text: no roundness term at creation, one after a new font size.
    auto wide = CountBadgeView::customBadgeWithString("12345", 4);
    const auto text = sizeForIOS7WithFont("12345", platform::Font::boldSystem(13), {9999, 9999});
    EXPECT_DOUBLE_EQ(wide->frame().width(), text.width + 8);
    wide->setFTextFontSize(13);
    EXPECT_DOUBLE_EQ(wide->frame().width(), text.width + 8);
    wide->setFTextFontSize(20);
    const auto bigger = sizeForIOS7WithFont("12345", platform::Font::boldSystem(20), {9999, 9999});
    EXPECT_DOUBLE_EQ(wide->frame().width(), bigger.width + 8 + 2 * 4 * 0.4);

    // Rendered: red fill, white text in the middle, the glossy top lighter than the bottom.
    badge->setFrame({100, 100, badge->frame().width(), badge->frame().height()});
    window->addSubview(badge);
    advanceAndRun(0.1);
    const auto image = ui.screenshot();
    const Rect f = badge->frame();
    const Color low = uitest::colorAt(image, {f.midX() + 8, f.maxY() - 9});
    EXPECT_GT(low.red, 0.8);
    EXPECT_LT(low.green, 0.35);
    const Color top = uitest::colorAt(image, {f.midX() + 8, f.minY() + 9});
    EXPECT_GT(top.green, low.green + 0.2);   // the gloss
    bool white = false;
    for (double x = f.midX() - 3; x < f.midX() + 3; x += 0.5)
        white = white || uitest::near(uitest::colorAt(image, {x, f.midY()}), Color::white(), 0.15);
    EXPECT_TRUE(white);
}

TEST_F(WidgetsTest, GradientPicturesBlendTopToBottom) {
    const auto one = ShadingImage::AverageShadingImageWithStartColor(Color::black(), Color::white(), {10, 100});
    EXPECT_TRUE(uitest::near(one.pixelColor(5, 0), Color::black(), 0.02));
    EXPECT_TRUE(uitest::near(one.pixelColor(5, 50), Color::white(0.5), 0.02));
    EXPECT_TRUE(uitest::near(one.pixelColor(5, 99), Color::white(), 0.02));

    const auto two = ShadingImage::TwoPartAverageShadingImageWithStartColor(
        Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color::white(), {10, 100});
    EXPECT_TRUE(uitest::near(two.pixelColor(5, 0), Color{1, 0, 0, 1}, 0.03));
    EXPECT_TRUE(uitest::near(two.pixelColor(5, 49), Color{0, 1, 0, 1}, 0.03));   // the upper pair's end
    EXPECT_TRUE(uitest::near(two.pixelColor(5, 50), Color{0, 0, 1, 1}, 0.03));   // jumps to the lower's start
    EXPECT_TRUE(uitest::near(two.pixelColor(5, 99), Color::white(), 0.03));
}

TEST_F(WidgetsTest, FlatAndPartBars) {
    auto bar = std::make_shared<FBProgressView>(Rect(0, 100, 100, 10));
    window->addSubview(bar);
    advanceAndRun(0.1);
    EXPECT_TRUE(uitest::near(uitest::colorAt(ui.screenshot(), {5, 105}), Color::white()));   // nothing before
    for (const auto& [given, stored] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-0.2f, 0}, {0.5f, 0.5f}}) {
        bar->setProgress(given);
        EXPECT_FLOAT_EQ(bar->progress(), stored);
    }
    bar->color = Color{0, 0, 1, 1};
    advanceAndRun(0.1);
    auto image = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {25, 105}), Color{0, 0, 1, 1}));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {75, 105}), Color::white()));

    auto parts = std::make_shared<SubFBProgressView>(Rect(0, 200, 100, 10));
    parts->componetColors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    parts->componetPercents = {0.25, 0.5};
    parts->setProgress();
    window->addSubview(parts);
    advanceAndRun(0.1);
    image = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {10, 205}), Color{1, 0, 0, 1}));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {50, 205}), Color{0, 1, 0, 1}));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {90, 205}), Color::white()));
}

TEST_F(WidgetsTest, TintedBarStepsToItsTarget) {
    auto bar = std::make_shared<TintedProgressView>(ProgressViewStyle::Default, Color::rgb(200, 200, 200));
    bar->setFrame({10, 100, 200, 12});
    window->addSubview(bar);
    bar->setProgress(0.05, true);
    for (int step = 1; step <= 5; ++step) {
        advanceAndRun(0.01);
        EXPECT_TRUE(bar->isAnimating());
    }
    EXPECT_FLOAT_EQ(static_cast<float>(bar->progress()), 0.05f);
    advanceAndRun(0.01);   // the sixth step stops the timer
    EXPECT_FALSE(bar->isAnimating());

    bar->setProgress(0.5, false);
    advanceAndRun(0.1);
    const auto image = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {60, 108}), Color::rgb(43, 134, 225), 0.03));   // filled, below the gloss
    EXPECT_GT(uitest::colorAt(image, {60, 103}).red, 0.5);                                            // the gloss over it
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {170, 106}), Color::rgb(200, 200, 200), 0.03));
}

TEST_F(WidgetsTest, ProgressButtonTipsWholePercent) {
    auto view = std::make_shared<UIProgressButtonView>(Rect(20, 100, 200, 40));
    window->addSubview(view);
    view->setProgress(0.374, false);
    EXPECT_EQ(view->tipButton->title(), "37%");
    EXPECT_FALSE(view->tipButton->isHidden());
    EXPECT_DOUBLE_EQ(view->tipButton->frame().x(), 200 * 0.374 - 22);

    // An animated run ends only once the bar reached its target.
    view->setProgress(0.5, true);
    view->endProgressImmediately(true);
    advanceAndRun(0.1);
    EXPECT_TRUE(view->bPending);
    advanceAndRun(0.5);
    EXPECT_FALSE(view->bPending);
    EXPECT_TRUE(view->tipButton->isHidden());
    EXPECT_DOUBLE_EQ(view->prog, 0);
}

TEST_F(WidgetsTest, CircleProgressShowsThePictureOutsideTheSweptQuarter) {
    auto circle = std::make_shared<UICircleProgressView>(platform::Image::fromColor(Color{1, 0, 0, 1}, {100, 100}));
    circle->setFrame({0, 100, 100, 100});
    window->addSubview(circle);
    circle->setProgress(0.25);
    advanceAndRun(0.1);
    const auto image = ui.screenshot();
    const Color red{1, 0, 0, 1};
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {70, 130}), Color::white(), 0.05));   // 12 to 3 o'clock
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {30, 130}), red, 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {30, 170}), red, 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {70, 170}), red, 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {2, 102}), Color::white(), 0.05));    // outside the disc
    circle->setProgress(3);
    EXPECT_FLOAT_EQ(circle->progress(), 1);
}

TEST_F(WidgetsTest, RollingLabelScrollsLongTextAndResumesOnItsNotification) {
    auto label = RollingTextLabel::make({0, 100, 100, 20});
    window->addSubview(label);
    std::string text = "scrolling";
    while (sizeForIOS7WithFont(text, label->font(), {9999, 20}).width < 300) text += " text";
    const double w = sizeForIOS7WithFont(text, label->font(), {9999, 20}).width;
    label->setText(text);
    const auto& inside = label->insideLabel();
    EXPECT_FLOAT_EQ(label->scrollSpeed, 60);
    EXPECT_DOUBLE_EQ(inside->frame().x(), -w);
    const auto keys = inside->layer()->animationKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_NEAR(inside->layer()->animationForKey(keys.front())->duration, (w + 100) / 60, 1e-4);

    label->scrollSpeed = 30;
    inside->layer()->removeAllAnimations();
    platform::NotificationCenter::defaultCenter().post("resume_animation", nullptr,
                                                       platform::Dictionary{{"resume_animation", "other"}});
    EXPECT_TRUE(inside->layer()->animationKeys().empty());
    platform::NotificationCenter::defaultCenter().post("resume_animation", nullptr,
                                                       platform::Dictionary{{"resume_animation", "resume_animation"}});
    ASSERT_FALSE(inside->layer()->animationKeys().empty());
    EXPECT_NEAR(inside->layer()->animationForKey(inside->layer()->animationKeys().front())->duration, (w + 100) / 30,
                1e-4);

    label->setText("fits");
    EXPECT_EQ(inside->frame(), (Rect{0, 0, 100, 20}));
}

TEST_F(WidgetsTest, RollingLabelSettersWorkThroughAPlainLabel) {
    auto rolling = RollingTextLabel::make({0, 100, 100, 20}, "short");
    window->addSubview(rolling);
    Label& label = *rolling;
    const auto& inside = rolling->insideLabel();
    std::string text = "scrolling";
    while (sizeForIOS7WithFont(text, inside->font(), {9999, 20}).width < 300) text += " text";

    label.setText(text);
    EXPECT_EQ(inside->text(), text);
    EXPECT_FALSE(inside->layer()->animationKeys().empty());   // the ticker runs
    label.setTextColor(Color{0, 0, 1, 1});
    EXPECT_EQ(inside->textColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(rolling->textColor(), Color::clear());          // the outer label stays hidden
    label.setFont(platform::Font::system(11));
    EXPECT_DOUBLE_EQ(inside->font().pointSize(), 11);
}

TEST_F(WidgetsTest, ScaleButtonGrowsItsBackgroundWhilePressed) {
    auto button = BackgroundScaleButton::make({100, 100, 40, 40});
    button->setScaleBackgroundImage(platform::Image::fromColor(Color::black(), {40, 40}));
    EXPECT_EQ(button->scaleBgImgView()->superview(), nullptr);
    window->addSubview(button);
    const auto background = button->scaleBgImgView();
    ASSERT_EQ(background->superview(), window);
    EXPECT_TRUE(background->isHidden());
    EXPECT_EQ(background->frame(), button->frame());

    auto& app = Application::instance();
    const auto touch = app.beginTouch({120, 120});
    advanceAndRun(0.001);
    EXPECT_FALSE(background->isHidden());
    const auto group = background->layer()->animationForKey(BackgroundScaleButton::kAnimationKey);
    ASSERT_NE(group, nullptr);
    EXPECT_DOUBLE_EQ(group->duration, 0.1);
    advanceAndRun(0.049);
    EXPECT_NEAR(std::get<double>(background->layer()->presentationValue("transform.scale")), 0.625, 0.02);
    EXPECT_NEAR(std::get<double>(background->layer()->presentationValue("opacity")), 0.3, 0.02);
    // Out of the button and back: hidden, and not shown again.
    app.moveTouch(touch, {300, 300});
    EXPECT_TRUE(background->isHidden());
    app.moveTouch(touch, {120, 120});
    EXPECT_TRUE(background->isHidden());
    app.endTouch(touch);
    advanceAndRun(0.2);
    EXPECT_TRUE(background->isHidden());

    button->removeFromSuperview();
    EXPECT_EQ(background->superview(), nullptr);
}

TEST_F(WidgetsTest, KeyboardTrackerFollowsTheNotifications) {
    auto& tracker = KeyboardInfomation::instance();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kKeyboardWillShowNotification);   // not started: ignored
    EXPECT_FALSE(tracker.isKeyBoardShowing());

    tracker.start();
    tracker.start();
    EXPECT_EQ(tracker.registrations(), 10u);
    center.post(kKeyboardWillShowNotification);
    EXPECT_TRUE(tracker.isKeyBoardShowing());
    center.post(kKeyboardDidShowNotification);
    center.post(kKeyboardDidChangeFrameNotification, nullptr,
                platform::Dictionary{{kKeyboardFrameEndUserInfoKey, platform::toString(Rect(0, 264, 320, 216))}});
    EXPECT_EQ(tracker.getKeyBoardFrame(), (Rect{0, 264, 320, 216}));
    center.post(kKeyboardWillHideNotification);
    EXPECT_TRUE(tracker.isKeyBoardShown());
    EXPECT_TRUE(tracker.isKeyBoardHiding());
    center.post(kKeyboardDidHideNotification);
    EXPECT_FALSE(tracker.isKeyBoardShown());
    EXPECT_FALSE(tracker.isKeyBoardHiding());

    tracker.end();
    EXPECT_EQ(tracker.registrations(), 0u);
    center.post(kKeyboardWillShowNotification);
    EXPECT_FALSE(tracker.isKeyBoardShowing());
    tracker.keyBoardFrame = {};
}
