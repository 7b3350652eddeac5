// The button and toolbar variants: colour per highlight, the underline, block actions, the
// transparent and the picture toolbar; and the image view with a spinner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/widgets/Buttons.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/test_views.h"
#include "platform/ui/toolbar.h"
#include "window_test_support.h"

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

using ButtonsToolbarsTest = commonuitest::WindowTest;

// The share of the row's pixels (in points, from x0 to x1 at y) that are near `color`.
double buttonRowShare(const platform::Image& image, double y, double x0, double x1, const Color& color) {
    int hits = 0, all = 0;
    for (double x = x0; x < x1; x += 0.5, ++all)
        if (uitest::near(uitest::colorAt(image, {x, y}), color, 0.25)) ++hits;
    return all ? static_cast<double>(hits) / all : 0;
}

}  // namespace

TEST_F(ButtonsToolbarsTest, ColorButtonStaysItsColourUntilAHighlightedOneIsSet) {
    const Color grey{0.5, 0.5, 0.5, 1};
    const Color orange{1, 0.5, 0, 1};
    auto button = std::make_shared<UIColorButton>(Rect(100, 100, 120, 40), grey);
    window->addSubview(button);
    auto& app = Application::instance();

    auto touch = app.beginTouch({160, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->backgroundColor(), grey);
    app.endTouch(touch);

    button->highlightedColor = orange;
    EXPECT_EQ(button->backgroundColor(), grey);   // applied at the next highlight change
    touch = app.beginTouch({160, 120});
    EXPECT_EQ(button->backgroundColor(), orange);
    app.moveTouch(touch, {400, 400});             // dragged out: no longer highlighted
    EXPECT_EQ(button->backgroundColor(), grey);
    app.moveTouch(touch, {160, 120});
    EXPECT_EQ(button->backgroundColor(), orange);
    app.endTouch(touch);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->backgroundColor(), grey);
}

TEST_F(ButtonsToolbarsTest, UnderlineSitsAtTheTitleBaselineInTheTitleColourOfTheState) {
    const Color blue{0, 0, 1, 1};
    const Color red{1, 0, 0, 1};
    auto button = UnderlinedButton::make({40, 100, 240, 44});
    EXPECT_TRUE(button->bAddStateObs());
    button->addStateObs();
    EXPECT_TRUE(button->bAddStateObs());
    button->setTitle("Underlined title");
    button->setTitleColor(blue);
    button->setTitleColor(red, ControlState::Highlighted);
    window->addSubview(button);
    advanceAndRun(0.1);

    const auto label = button->titleLabel();
    const Rect f = label->frame();
    ASSERT_GT(f.width(), 40);
    const double baseline = button->frame().y() + f.y() + f.height() + label->font().descender();
    const double x0 = button->frame().x() + f.x() + 1, x1 = button->frame().x() + f.maxX() - 1;
    auto image = ui.screenshot();
    EXPECT_GT(buttonRowShare(image, baseline, x0, x1, blue), 0.9);
    // Well below the line the row is the window's white.
    EXPECT_GT(buttonRowShare(image, baseline + 4, x0, x1, Color::white()), 0.9);

    auto& app = Application::instance();
    const auto touch = app.beginTouch({160, 122});
    advanceAndRun(0.1);
    image = ui.screenshot();
    EXPECT_GT(buttonRowShare(image, baseline, x0, x1, red), 0.9);
    app.endTouch(touch);
    advanceAndRun(0.1);
    image = ui.screenshot();
    EXPECT_GT(buttonRowShare(image, baseline, x0, x1, blue), 0.9);

    button->removeStateObs();
    EXPECT_FALSE(button->bAddStateObs());
}

TEST_F(ButtonsToolbarsTest, OnlyTheTouchInsideBlockRunsOncePerTapAndTheLatestWins) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect(100, 100, 80, 40));
    window->addSubview(button);
    std::vector<std::string> ran;
    ButtonBlockActions::setAction(*button, "TouchDown", [&] { ran.push_back("down"); });
    ButtonBlockActions::setAction(*button, ButtonBlockActions::kTouchInside, [&] { ran.push_back("first"); });
    ButtonBlockActions::setAction(*button, ButtonBlockActions::kTouchInside, [&] { ran.push_back("second"); });
    const auto stored = ButtonBlockActions::actions(*button);
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored.contains("TouchDown"));

    ui.tap(*button);
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));

    // Released outside: no touch up inside.
    auto& app = Application::instance();
    const auto touch = app.beginTouch({140, 120});
    app.moveTouch(touch, {400, 400});
    app.endTouch(touch);
    EXPECT_EQ(ran.size(), 1u);

    // Blocks of another button stay apart; a replaced table drops the block.
    auto other = std::make_shared<Button>(ButtonType::Custom, Rect(0, 0, 10, 10));
    EXPECT_TRUE(ButtonBlockActions::actions(*other).empty());
    ButtonBlockActions::setActions(*button, {});
    ui.tap(*button);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ButtonsToolbarsTest, TransparentToolbarLetsWhatLiesBelowShow) {
    const Color red{1, 0, 0, 1};
    auto below = std::make_shared<View>(Rect(0, 100, 320, 44));
    below->setBackgroundColor(red);
    window->addSubview(below);
    auto plain = std::make_shared<Toolbar>(Rect(0, 100, 160, 44));
    auto transparent = std::make_shared<TransparentToolbar>(Rect(160, 100, 160, 44));
    EXPECT_EQ(transparent->backgroundColor(), Color::clear());
    EXPECT_TRUE(transparent->isTranslucent());
    window->addSubview(plain);
    window->addSubview(transparent);
    advanceAndRun(0.1);
    const auto image = ui.screenshot();
    EXPECT_FALSE(uitest::near(uitest::colorAt(image, {80, 122}), red, 0.1));   // a toolbar draws its bar
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {240, 122}), red, 0.02));
}

TEST_F(ButtonsToolbarsTest, BackgroundToolbarKeepsThePictureHeightAndCapsItsAlphaWhileTranslucent) {
    auto toolbar = std::make_shared<BackgroundToolbar>(Rect(0, 0, 320, 30));
    const auto picture = platform::Image::fromColor(Color::black(), {10, 44});
    toolbar->setBackgroundImage(picture);
    EXPECT_TRUE(toolbar->Toolbar::backgroundImage(BarPosition::Any, BarMetrics::Default));
    for (const Rect& frame : {Rect(0, 0, 320, 30), Rect(10, 400, 200, 100), Rect(0, 0, 320, 0)}) {
        toolbar->setFrame(frame);
        EXPECT_EQ(toolbar->frame(), (Rect{frame.x(), frame.y(), frame.width(), 44}));
    }

    struct AlphaCase {
        bool translucent;
        double given;
        double shown;
    };
    for (const auto& c : {AlphaCase{true, 1.0, 0.9}, AlphaCase{true, 0.95, 0.9}, AlphaCase{true, 0.5, 0.5},
                          AlphaCase{false, 1.0, 1.0}, AlphaCase{false, 0.95, 0.95}}) {
        toolbar->setTranslucent(c.translucent);
        EXPECT_DOUBLE_EQ(toolbar->alpha(), c.translucent ? 0.9 : 1.0);
        toolbar->setAlpha(c.given);
        EXPECT_DOUBLE_EQ(toolbar->alpha(), c.shown) << c.translucent << " " << c.given;
    }

    // Without the picture the frame is taken as given; the toolbar keeps the one it was handed.
    toolbar->setBackgroundImage({});
    EXPECT_FALSE(toolbar->backgroundImage());
    EXPECT_TRUE(toolbar->Toolbar::backgroundImage(BarPosition::Any, BarMetrics::Default));
    toolbar->setFrame({0, 0, 320, 30});
    EXPECT_DOUBLE_EQ(toolbar->frame().height(), 30);
}

TEST_F(ButtonsToolbarsTest, IndicatorImageViewShowsACentredSpinnerUntilAPictureComes) {
    auto view = std::make_shared<IndicatorImageView>(Rect(100, 50, 80, 60));
    window->addSubview(view);
    view->showActivityIndicator();
    const auto spinner = view->aiView;
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->superview(), view);
    EXPECT_EQ(spinner->style(), ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(spinner->center(), (platform::Point{40, 30}));
    EXPECT_EQ(spinner->autoresizingMask(),
              View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());

    view->setImage(platform::Image::fromColor(Color::black(), {8, 8}));
    EXPECT_TRUE(view->image());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());

    // Shown again: the same spinner; the centre stays with the view as it grows.
    view->showActivityIndicator();
    EXPECT_EQ(view->aiView, spinner);
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_TRUE(spinner->isAnimating());
    view->setFrame({100, 50, 120, 100});
    EXPECT_EQ(spinner->center(), (platform::Point{60, 50}));

    // A style the owner chose is the one the spinner is made with.
    auto chosen = std::make_shared<IndicatorImageView>(Rect(0, 0, 40, 40));
    chosen->setActivityIndictoryStyle(ActivityIndicatorViewStyle::White);
    EXPECT_TRUE(chosen->indicatoryNoDefaultStyle);
    chosen->showActivityIndicator();
    EXPECT_EQ(chosen->aiView->style(), ActivityIndicatorViewStyle::White);
    chosen->setImage({});
    EXPECT_FALSE(chosen->aiView->isAnimating());
}
