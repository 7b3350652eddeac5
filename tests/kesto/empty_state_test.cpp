// The empty state: geometry from the screen's size, texts and pictures by type, the tap callback,
// the shared instance, and a rendered view.
#include <gtest/gtest.h>

#include "kesto/KestoEmptyState.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::Screen;

namespace {

// The window is full size while the parent inside it is 200 by 100. The geometry tests use the
// small parent, and the tap and render tests pass the window itself.
class KestoEmptyStateTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The expected 375 by 603 frame depends on this device. A test that needs another size
        // selects it again before calling show().
        Screen::main().selectDevice("phone-4.7");
        window = showWindow();
        window->setBackgroundColor(Color::white());
        // Smaller than the empty state and 64 points down, so a frame of 375 by 603 at the origin
        // can't have been taken from the parent.
        parent = uitest::addSubview<platform::ui::View>(*window, {0, 64, 200, 100});
    }

    // In the small parent unless told otherwise (touches reach only what lies within it).
    std::shared_ptr<KestoEmptyState> show(std::int64_t type, platform::ui::View* in = nullptr) {
        // A null `in` means the small parent. The layout is forced before returning, so callers
        // can read frames at once without advancing the clock.
        auto view = KestoEmptyState::makeEmptyStateWithViewType(type);
        (in ? *in : *parent).addSubview(view);
        window->layoutIfNeeded();
        return view;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> parent;
    platform::ui::UIDriver ui;
};

TEST_F(KestoEmptyStateTest, LaysOutFromTheScreenWhateverTheParent) {
    const auto view = show(KestoEmptyStateTypeTapToRetry);
    EXPECT_EQ(view->frame(), Rect(0, 0, 375, 603));
    // The picture is centred across the screen: (375 - 95) / 2 = 140. The label starts 15 points
    // below it: 201 + 95 + 15 = 311.
    EXPECT_EQ(view->noteImageView()->frame(), Rect(140, 201, 95, 95));
    EXPECT_DOUBLE_EQ(view->noteLabel()->frame().y(), 311);
    EXPECT_EQ(view->noteLabel()->text(), "点击重试");
    EXPECT_TRUE(view->noteImageView()->image());
    // One line: centred under the picture.
    EXPECT_NEAR(view->noteLabel()->frame().midX(), 187.5, 0.5);
    // 27 is the ceiling for one line. The wrapping test uses the same number as the height that
    // several lines must exceed.
    EXPECT_LE(view->noteLabel()->frame().height(), 27);
    EXPECT_EQ(view->noteLabel()->textColor(), Color::rgb(188, 188, 188));
}

TEST_F(KestoEmptyStateTest, SmallerScreensAndLandscapeMoveThePicture) {
    Screen::main().selectDevice("phone");
    const auto view = show(KestoEmptyStateTypeNoNetwork);
    EXPECT_NEAR(view->noteImageView()->frame().y(), 171.52, 1e-9);
    Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeLeft);
    // Turning the screen doesn't change the parent, so the view is marked by hand to make sure the
    // next pass lays it out again.
    view->setNeedsLayout();
    window->layoutIfNeeded();
    // In landscape the picture sits 64 points higher, at 107.52.
    EXPECT_NEAR(view->noteImageView()->frame().y(), 171.52 - 64, 1e-9);
    // The size follows the turned screen: 568 wide, and 320 - 64 = 256 high.
    EXPECT_EQ(view->frame(), Rect(0, 0, 568, 256));
}

TEST_F(KestoEmptyStateTest, LongTextsWrapFromTheLeftMargin) {
    const auto view = show(KestoEmptyStateTypeNoApp);
    view->setNoteText("这里还没有任何内容，请稍后再来看看，或者点击页面重新加载一次，也可以返回上一页");
    const Rect label = view->noteLabel()->frame();
    EXPECT_DOUBLE_EQ(label.x(), 15);
    EXPECT_GT(label.height(), 27);
    EXPECT_LE(label.height(), 72);
    // 345 is the screen width less a 15-point margin on both sides: 375 - 2 * 15.
    EXPECT_LE(label.width(), 345);
}

TEST_F(KestoEmptyStateTest, UnknownTypesShowNothingAndImagesKeepWithoutOne) {
    // 42 stands for a number outside the known types. It must give an empty text and a null image,
    // not a failure.
    const auto view = show(42);
    EXPECT_EQ(view->noteLabel()->text(), "");
    EXPECT_FALSE(view->noteImageView()->image());

    view->setErrorViewBy(KestoEmptyStateTypeNoTask);
    const auto picture = view->noteImageView()->image();
    ASSERT_TRUE(picture);
    view->setNoteImageNoteText(std::nullopt, "只有文字");
    // The surfaces are compared to show that the very same picture stays. Passing nullopt leaves
    // the image alone while the text is still replaced.
    EXPECT_EQ(view->noteImageView()->image().surface(), picture.surface());
    EXPECT_EQ(view->noteLabel()->text(), "只有文字");
}

TEST_F(KestoEmptyStateTest, TapRunsTheCallback) {
    // Shown in the window because the picture starts at y 201, far outside the 100-point parent,
    // where a touch wouldn't reach it.
    const auto view = show(KestoEmptyStateTypeTapToRetry, window.get());
    ui.tap(*view);   // no callback: nothing
    int taps = 0;
    view->setTapBlock([&] { ++taps; });
    ui.tap("点击重试");
    // Both the text and the picture lead to the same callback, hence two taps counted in total.
    ui.tap(*view->noteImageView());
    EXPECT_EQ(taps, 2);
}

TEST_F(KestoEmptyStateTest, SharedInstanceShowsTheLastType) {
    const auto first = KestoEmptyState::shareEmptyStateWithViewType(KestoEmptyStateTypeNoMessage);
    const auto second = KestoEmptyState::shareEmptyStateWithViewType(KestoEmptyStateTypeListNoData);
    // Both calls return one object, so the second type overwrites what the first one showed.
    // makeEmptyState() stays apart from it and gives a separate view.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->noteLabel()->text(), "列表无数据");
    EXPECT_NE(KestoEmptyState::makeEmptyState(), second);
}

TEST_F(KestoEmptyStateTest, RendersPictureAndText) {
    const auto view = show(KestoEmptyStateTypeNoContactor, window.get());
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/empty_state.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    // The file is given a scale of 2 so that the points taken from the view frames can be used to
    // look up its pixels.
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    const Rect picture = view->noteImageView()->frame();
    EXPECT_FALSE(uitest::near(uitest::colorAt(screen, picture.center()), Color::white()));
    // The picture has ink at its centre but none near its corner, where the white window shows
    // through.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {picture.minX() + 1, picture.minY() + 1}), Color::white()));
    const Rect label = view->noteLabel()->frame();
    // The search area reaches 2 points past the label while the check below allows 1. Ink spilling
    // further out is therefore found and fails, which a search within the label alone could never
    // show.
    const Rect ink = uitest::inkBox(screen, label.insetBy(-2, -2), Color::white());
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(label.insetBy(-1, -1).contains(ink));
}

}  // namespace
