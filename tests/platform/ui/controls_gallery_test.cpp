// A screen of the standard controls rendered to PNG and read back: each draws where it stands,
// in its state's colours.
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_field.h"
#include "support/sandbox_fixture.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ButtonType;
using uitest::addSubview;
using uitest::colorAt;
using uitest::inkBox;
using uitest::near;

namespace {

const Color kWhite = Color::white();
const Color kTint = Color::rgb(0, 122, 255);
const Color kGreen = Color::rgb(76, 217, 100);
const Color kBarColor = Color::rgb(32, 160, 96);
const Color kRed = Color::rgb(255, 0, 0);

class ControlsGalleryTest : public uitest::UiTest {};

}   // namespace

TEST_F(ControlsGalleryTest, RendersTheControlsToPNG) {
    auto window = showWindow();
    window->setBackgroundColor(kWhite);

    auto bar = addSubview<platform::ui::NavigationBar>(*window, {0, 20, 320, 44});
    bar->setBarTintColor(kBarColor);
    bar->setTranslucent(false);
    bar->setTitleTextAttributes({std::nullopt, kWhite});
    auto top = std::make_shared<platform::ui::NavigationItem>("个人云");
    top->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(platform::ui::BarButtonSystemItem::Done));
    bar->setItems({top});

    auto title = addSubview<platform::ui::Label>(*window, {20, 80, 280, 30});
    title->setText("照片和视频");
    title->setFont(platform::Font::boldSystem(20));
    auto system = addSubview<Button>(*window, {20, 120, 130, 40}, ButtonType::System);
    system->setTitle("Upload");
    auto custom = addSubview<Button>(*window, {170, 120, 130, 40}, ButtonType::Custom);
    custom->setBackgroundImage(Image::fromColor(kRed, {1, 1}));
    custom->setTitle("Delete");
    auto on = addSubview<platform::ui::Switch>(*window, {20, 180, 0, 0});
    on->setOn(true);
    auto off = addSubview<platform::ui::Switch>(*window, {100, 180, 0, 0});
    auto slider = addSubview<platform::ui::Slider>(*window, {20, 230, 280, 31});
    slider->setValue(0.5);
    auto progress = addSubview<platform::ui::ProgressView>(*window, {20, 280, 280, 2});
    progress->setProgress(0.25);
    auto segments = addSubview<platform::ui::SegmentedControl>(*window, {20, 300, 280, 29},
                                                               std::vector<std::string>{"全部", "照片", "视频"});
    segments->setSelectedSegmentIndex(0);
    auto field = addSubview<platform::ui::TextField>(*window, {20, 350, 280, 30});
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("搜索文件");

    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/controls.png";
    platform::ui::UIDriver ui;
    ASSERT_TRUE(ui.saveScreenshot(path));
    const Image screen = Image::fromFile(path).withScale(2);
    ASSERT_FALSE(screen.isNull());

    // The bar in its colour, the white title in its middle, the Done button on the right.
    EXPECT_TRUE(near(colorAt(screen, {60, 25}), kBarColor));
    const Rect titleInk = inkBox(screen, {80, 20, 160, 44}, kBarColor);
    ASSERT_FALSE(titleInk.isNull());
    EXPECT_NEAR(titleInk.midX(), 160, 3);
    const Rect doneInk = inkBox(screen, {240, 20, 80, 43}, kBarColor);
    ASSERT_FALSE(doneInk.isNull());
    EXPECT_NEAR(doneInk.maxX(), 312, 3);

    // The label's ink within its frame.
    const Rect labelInk = inkBox(screen, {10, 70, 300, 50}, kWhite);
    ASSERT_FALSE(labelInk.isNull());
    EXPECT_TRUE(title->frame().contains(labelInk));

    // The system button's title in the tint; the custom one white on its red background.
    const Rect systemInk = inkBox(screen, system->frame(), kWhite);
    ASSERT_FALSE(systemInk.isNull());
    EXPECT_NEAR(systemInk.midX(), system->frame().midX(), 2);
    bool tinted = false;
    for (double x = systemInk.minX(); x < systemInk.maxX() && !tinted; x += 0.5)
        tinted = near(colorAt(screen, {x, systemInk.midY()}), kTint, 0.1);
    EXPECT_TRUE(tinted);
    EXPECT_TRUE(near(colorAt(screen, {172, 122}), kRed));
    EXPECT_FALSE(inkBox(screen, custom->frame().insetBy(4, 4), kRed).isNull());

    // The switch on is green behind its thumb on the left; the one off is white there.
    EXPECT_TRUE(near(colorAt(screen, {26, 195}), kGreen));
    EXPECT_TRUE(near(colorAt(screen, {146, 195}), kWhite));

    // The slider's track: the tint left of the thumb, grey right of it.
    EXPECT_TRUE(near(colorAt(screen, {40, 245.5}), kTint, 0.05));
    EXPECT_FALSE(near(colorAt(screen, {280, 245.5}), kTint, 0.2));
    EXPECT_FALSE(near(colorAt(screen, {280, 245.5}), kWhite, 0.05));
    // The progress bar a quarter full.
    EXPECT_TRUE(near(colorAt(screen, {40, 281}), kTint));
    EXPECT_FALSE(near(colorAt(screen, {200, 281}), kTint, 0.2));

    // The selected segment filled with the tint, the others white inside the tinted border.
    EXPECT_TRUE(near(colorAt(screen, {25, 305}), kTint));
    EXPECT_TRUE(near(colorAt(screen, {135, 305}), kWhite));

    // The field's placeholder in light grey.
    const Rect placeholderInk = inkBox(screen, field->frame().insetBy(3, 3), kWhite);
    ASSERT_FALSE(placeholderInk.isNull());
    EXPECT_LT(placeholderInk.minX(), 40);
}
