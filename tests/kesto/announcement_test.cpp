// The shared announcement bar: layout in a parent, with and without picture, closing on the clock,
// showing again, and a rendered band.
#include <gtest/gtest.h>

#include "kesto/KestoAnnouncement.h"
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

// One solid colour, as large as the icon view, so that a single sampled pixel shows whether the
// picture was drawn.
const platform::Image kPicture = platform::Image::fromColor(Color::rgb(0, 0, 255), {48, 48});

// Gives the bar a parent 300 wide at the window's origin. The parent is narrower than the 320
// window, so a width of 300 can only have come from the parent.
class KestoAnnouncementTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        parent = uitest::addSubview<platform::ui::View>(*window, {0, 0, 300, 400});
    }

    void TearDown() override {
        // The bar is shared: leave it closed for the next test.
        const auto bar = KestoAnnouncement::shareAnnouncement();
        // onDismiss only starts the fade; the bar leaves its parent once kFadeDuration has passed
        // on the test clock, so that time must run before the base TearDown.
        if (bar->superview()) {
            bar->onDismiss();
            advanceAndRun(KestoAnnouncement::kFadeDuration);
        }
        // The choice of layout without a picture outlives closing and creating again. This call
        // brings the picture layout back, which the other tests expect.
        bar->setCenterTextHaveLeftImage("");
        UiTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> parent;
    platform::ui::UIDriver ui;
};

TEST_F(KestoAnnouncementTest, TakesItsParentsWidth) {
    const auto bar = KestoAnnouncement::addAnnouncementWithImage(kPicture, "系统维护通知", 20, *parent);
    EXPECT_EQ(bar, KestoAnnouncement::shareAnnouncement());
    EXPECT_EQ(bar->superview(), parent);
    EXPECT_EQ(bar->frame(), Rect(0, 20, 300, 60));
    EXPECT_EQ(bar->leftIconView()->frame(), Rect(6, 6, 48, 48));
    EXPECT_FALSE(bar->leftIconView()->isHidden());
    // The text starts 10 after the icon (6 + 48 + 10 = 64) and stops 28 before the right edge: 300
    // - 64 - 28 = 208.
    EXPECT_EQ(bar->centerText()->frame(), Rect(64, 6, 208, 48));
    // The button reaches 5 past the bar, 277 + 28 = 305, while its insets keep the picture to 18
    // by 18, ending at x 295.
    EXPECT_EQ(bar->rightCloseButton()->frame(), Rect(277, 5, 28, 28));
    EXPECT_EQ(bar->rightCloseButton()->imageEdgeInsets(), (platform::EdgeInsets{0, 0, 10, 10}));
    EXPECT_TRUE(bar->rightCloseButton()->image());   // the configuration's close image
    EXPECT_EQ(bar->centerText()->text(), "系统维护通知");
    EXPECT_EQ(bar->centerText()->numberOfLines(), 2);

    // A width of 92 is exactly the 64 and 28 beside the text and would leave it nothing, so the
    // bar moves to the new parent but keeps its width of 300.
    auto narrow = uitest::addSubview<platform::ui::View>(*window, {0, 400, 92, 60});
    bar->addToParentView(*narrow);
    EXPECT_DOUBLE_EQ(bar->announcementWidth(), 300);
    EXPECT_EQ(bar->superview(), narrow);
}

TEST_F(KestoAnnouncementTest, WithoutPictureTheTextTakesTheTopLine) {
    const auto bar = KestoAnnouncement::addAnnouncementWithImage(kPicture, "a", 0, *parent);
    bar->setCenterTextNoLeftImage("只有文字");
    EXPECT_TRUE(bar->leftIconView()->isHidden());
    // Without the picture the margins are 28 on both sides: 300 - 56 = 244.
    EXPECT_EQ(bar->centerText()->frame(), Rect(28, 0, 244, 24));
    // Creating again keeps the flag.
    KestoAnnouncement::makeAnnouncementWithImage(kPicture, "again");
    bar->addToParentView(*parent);
    EXPECT_FALSE(bar->showImage());
    EXPECT_TRUE(bar->leftIconView()->isHidden());
}

TEST_F(KestoAnnouncementTest, CloseFadesOutAndResetsThenShowsAgain) {
    const auto bar = KestoAnnouncement::addAnnouncementWithImage(kPicture, "通知", 80, *parent);
    ui.tap(*bar->rightCloseButton());
    EXPECT_EQ(bar->superview(), parent);   // still fading
    advanceAndRun(KestoAnnouncement::kFadeDuration);
    EXPECT_EQ(bar->superview(), nullptr);
    // Closing puts the offset of 80 back to 0 and the width of 300 back to 320, so the next
    // showing does not inherit the old place.
    EXPECT_DOUBLE_EQ(bar->verticalOffset(), 0);
    EXPECT_DOUBLE_EQ(bar->announcementWidth(), 320);

    const auto again = KestoAnnouncement::makeAnnouncementWithImage(kPicture, "再次");
    EXPECT_EQ(again, bar);
    EXPECT_FALSE(again->isHidden());
    again->addToParentView(*parent);
    EXPECT_DOUBLE_EQ(again->frame().y(), 0);
    EXPECT_DOUBLE_EQ(again->alpha(), 1);
}

TEST_F(KestoAnnouncementTest, RendersATranslucentBandWithWhiteText) {
    const auto bar = KestoAnnouncement::addAnnouncementWithImage(kPicture, "通知内容", 100, *parent);
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/announcement.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    const Color band = Color::rgb(128, 128, 128);
    // The bar covers y 100 to 160 and its text frame ends at 154, so y 158 shows the band clear of
    // any glyph. The second point, (30, 130), is inside the icon.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {200, 158}), band, 0.03));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {30, 130}), Color::rgb(0, 0, 255)));
    // The label's frame is relative to the bar, which starts at y 100. Ink is whatever differs
    // from the band's grey.
    const Rect text = uitest::inkBox(screen, bar->centerText()->frame().offsetBy(0, 100), band);
    EXPECT_FALSE(text.isNull());
}

}  // namespace
