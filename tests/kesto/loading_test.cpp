/*
 * Checks the one shared loading panel: where it sits, how its size follows the text, and how it
 * blocks touches. Showing the panel turns off user interaction on the view that holds it, and
 * moving or dismissing it turns that back on. Because the panel is shared, its text and its parent
 * carry over from one test to the next, so the tests put them back. The last test covers the ring,
 * LoadingCircle, by itself.
 */
#include <gtest/gtest.h>

#include "kesto/KestoLoading.h"
#include "kesto/LoadingCircle.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

class KestoLoadingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        // Lies in the top left corner, clear of the panel, which starts at (107, 174.2). A lost
        // tap therefore means that the window refuses touches, not that the panel covers the
        // button.
        button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{0, 0, 100, 44});
        button->setTitle("Tap");
        button->addAction("tapped", platform::ui::ControlEvents::TouchUpInside,
                          [this](platform::ui::Control&, const platform::ui::Event*) { ++taps; });
        window->addSubview(button);
    }

    void TearDown() override {
        // The shared panel outlives the test. Left showing, it would still be attached to this
        // test's window when the next one starts. Dismissing is also fine when the panel was never
        // shown.
        KestoLoading::dismiss();
        UiTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<Button> button;
    int taps = 0;
    platform::ui::UIDriver ui;
};

}  // namespace

TEST_F(KestoLoadingTest, PanelOverTheFirstWindowRefusesTouchesUntilDismissed) {
    KestoLoading::showLoadingWithText("加载中");
    const auto& panel = KestoLoading::shareLoading();
    ui.advance(0.1);   // a layout pass
    ASSERT_EQ(panel->superview(), window);
    // Centred across at 160 and at 0.4 of the height, 227.2. Half of 106 is taken off both, giving
    // (107, 174.2).
    EXPECT_EQ(panel->frame(), (Rect{320 / 2.0 - 53, 0.4 * 568 - 53, 106, 106}));
    // The circle is placed as if 40 wide: 33 + 20 = 53, the middle of the panel. The text then
    // starts 19 below it, at 15 + 40 + 19 = 74.
    EXPECT_EQ(panel->loadingCircle()->frame().origin, (platform::Point{33, 15}));
    EXPECT_EQ(panel->loadingText()->frame().minY(), 15 + 40 + 19);
    EXPECT_TRUE(panel->loadingCircle()->isAnimation());
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.9);

    uitest::UiTest::tap({50, 22});
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(window->isUserInteractionEnabled());

    // The dark panel, with the white window around it.
    const platform::Image screen = ui.screenshot();
    const Color inside = uitest::colorAt(screen, {panel->frame().minX() + 10, panel->frame().maxY() - 10});
    // The limit leaves room for the white window, which shows through a little at an alpha of 0.9.
    EXPECT_LT(inside.red, 0.4);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {panel->frame().minX() - 5, panel->frame().midY()}), Color::white()));

    // Showing again changes nothing; dismissing gives the touches back.
    KestoLoading::show();
    EXPECT_EQ(panel->superview(), window);
    KestoLoading::dismiss();
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_FALSE(panel->loadingCircle()->isAnimation());
    // The same tap as before, now counted because dismissing turned the window's interaction on
    // again.
    uitest::UiTest::tap({50, 22});
    EXPECT_EQ(taps, 1);
}

TEST_F(KestoLoadingTest, PanelSizesFollowTheText) {
    const auto& panel = KestoLoading::shareLoading();
    // The panel isn't shown here: setting the text is enough to size it. With no text the height
    // is 70, the circle's 40 with 15 above and below.
    panel->setLoadingLabelText("");
    EXPECT_EQ(panel->frame().size, (platform::Size{106, 70}));

    // A long text widens the panel up to the screen less 20, centred.
    panel->setLoadingLabelText("正在登录正在登录正在登录正在登录正在登录正在登录正在登录");
    // 320 - 20 = 300, which leaves 10 on both sides. The circle is centred again in the wider
    // panel, and the text may take at most 280.
    EXPECT_EQ(panel->frame().width(), 300);
    EXPECT_EQ(panel->frame().minX(), 10);
    EXPECT_EQ(panel->loadingCircle()->frame().minX(), 300 / 2.0 - 20);
    EXPECT_LE(panel->loadingText()->frame().width(), 320 - 40);
    // The shared panel keeps its text, so the usual one is put back for later tests.
    panel->setLoadingLabelText("加载中");
}

TEST_F(KestoLoadingTest, ShowingInAnotherViewMovesThePanelAndGivesTouchesBack) {
    auto first = uitest::addSubview<View>(*window, Rect{0, 100, 320, 200});
    auto second = uitest::addSubview<View>(*window, Rect{0, 300, 320, 200});
    KestoLoading::showLoadingWithTextInParentView("正在登录", first);
    EXPECT_EQ(KestoLoading::shareLoading()->superview(), first);
    EXPECT_FALSE(first->isUserInteractionEnabled());

    KestoLoading::showLoadingWithTextInParentView("正在登录", second);
    EXPECT_EQ(KestoLoading::shareLoading()->superview(), second);
    // Moving the panel must release the view it leaves, or `first` would stay dead to touches with
    // nothing over it.
    EXPECT_TRUE(first->isUserInteractionEnabled());
    EXPECT_FALSE(second->isUserInteractionEnabled());

    // Again in the same view: it keeps refusing touches.
    KestoLoading::showLoadingWithTextInParentView("正在登录", second);
    EXPECT_FALSE(second->isUserInteractionEnabled());

    // Without a parent the call is ignored as a whole: the text "x" isn't taken over, and the
    // panel stays in `second`.
    KestoLoading::showLoadingWithTextInParentView("x", nullptr);
    EXPECT_EQ(KestoLoading::shareLoading()->loadingText()->text(), "正在登录");
    KestoLoading::dismiss();
    EXPECT_TRUE(second->isUserInteractionEnabled());
}

TEST(LoadingCircleTest, StartsAndStopsOnce) {
    auto ring = std::make_shared<LoadingCircle>();
    EXPECT_EQ(ring->frame(), (Rect{0, 0, 42, 42}));
    // The ring can't be seen until it starts, since its stroke is clear.
    EXPECT_EQ(ring->shapeLayer()->strokeColor(), Color::clear());
    ring->startAnimation();
    // Starting and stopping are called twice to show that repeating either does no harm. The calls
    // aren't counted in pairs.
    ring->startAnimation();
    EXPECT_TRUE(ring->isAnimation());
    EXPECT_EQ(ring->shapeLayer()->strokeColor(), Color::white());
    // The animation is on the gradient layer, while the stroke that makes the ring visible belongs
    // to the shape layer.
    ASSERT_NE(ring->gradientLayer()->animationForKey(LoadingCircle::kAnimationKey), nullptr);
    ring->stopAnimation();
    ring->stopAnimation();
    EXPECT_FALSE(ring->isAnimation());
    EXPECT_EQ(ring->gradientLayer()->animationForKey(LoadingCircle::kAnimationKey), nullptr);
}
