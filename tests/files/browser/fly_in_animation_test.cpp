// The fly-in layer views: one icon flies into the entry in 0.4 s shrinking to a tenth; several
// gather 0.03 s apart, 3 points apart, before the stack flies in; the layer view goes away when done
// and a missing target leaves nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CmnLib/AnimationBlocks.h"
#include "files/browser/DownloadAnimationLayerViews.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace {

// Shared scene for these tests: a 320 by 568 window with a 40-point target near its top right.
// Tests add an overlay with layerView(), add icons, start the animation, then step the clock with
// advanceAndRun() and look at what is still attached.
class FlyInAnimationTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        CAAnimationBlocks::initBlocks();
        window = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 320, 568));
        target = std::make_shared<platform::ui::View>(platform::Rect(270, 24, 40, 40));
        window->addSubview(target);
    }
    void TearDown() override {
        window.reset();
        ClockFixture::TearDown();
    }

    // Builds 20-point icons in a column, 60 points apart from y = 100, so the third sits at y =
    // 220. They are attached to the window, which is why a test can later check that an original
    // icon still has a superview.
    std::vector<std::shared_ptr<platform::ui::View>> icons(int count) {
        std::vector<std::shared_ptr<platform::ui::View>> list;
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_shared<platform::ui::ImageView>(
                platform::Image::fromColor(platform::Color::rgb(10, 20, 30), {20, 20}));
            icon->setFrame({10, 100 + 60.0 * i, 20, 20});
            window->addSubview(icon);
            list.push_back(icon);
        }
        return list;
    }

    // The overlay fills the window from its origin, so frames and centres in the two can be
    // compared without conversion. Once it is attached here, a null superview() later means the
    // overlay has taken itself away.
    template <class T>
    std::shared_ptr<T> layerView() {
        auto layer = std::make_shared<T>();
        layer->setFrame(window->bounds());
        window->addSubview(layer);
        return layer;
    }

    // Casting to a reference throws std::bad_cast when the animation under the key is not a group.
    // The local handle ends with this call, so read the result before moving the clock on, while
    // the layer still holds the animation.
    static const platform::ui::AnimationGroup& group(const platform::ui::View& view, const char* key) {
        const auto animation = view.layer()->animationForKey(key);
        EXPECT_TRUE(animation);
        return dynamic_cast<const platform::ui::AnimationGroup&>(*animation);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> target;
};

TEST_F(FlyInAnimationTest, OneIconShrinksIntoTheEntryAndTheOverlayGoes) {
    const auto layer = layerView<SingleDownloadAnimationLayerView>();
    const auto item = icons(1).front();
    layer->beginDownloadAnimation(item, target);
    ASSERT_TRUE(layer->addImgView);
    EXPECT_EQ(layer->addImgView->frame(), item->frame());   // the copy starts where the icon is
    const auto& fly = group(*layer->addImgView, MaskAnimationLayerView::kSingleMoveInKey);
    EXPECT_DOUBLE_EQ(fly.duration, 0.4);
    // Both flags start false, so a group lacking either part fails the test. The order of the
    // parts does not matter.
    bool scaled = false;
    bool moved = false;
    for (const auto& part : fly.animations) {
        const auto basic = std::dynamic_pointer_cast<platform::ui::BasicAnimation>(part);
        if (!basic) continue;
        if (basic->keyPath == "transform.scale") scaled = std::get<double>(basic->toValue) == 0.1;
        // The target's centre is (270 + 40 / 2, 24 + 40 / 2) = (290, 44).
        if (basic->keyPath == "position") moved = std::get<platform::Point>(basic->toValue) == target->center();
    }
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(layer->superview());
    // Steps 0.05 s past the 0.4 s flight, so its end has been handled before the checks.
    advanceAndRun(0.45);
    EXPECT_FALSE(layer->superview());
    EXPECT_FALSE(layer->addImgView->superview());
    EXPECT_TRUE(item->superview());   // the list's own icon never moves
}

TEST_F(FlyInAnimationTest, SeveralIconsGatherOneAfterAnotherBeforeTheStackFliesIn) {
    const auto layer = layerView<MutilDownloadAnimationLayerView>();
    layer->beginDownloadsAnimation(icons(5), target, true);
    ASSERT_EQ(layer->animationViewArray.size(), 5u);
    const double now = platform::ui::currentMediaTime();
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& gather = group(*layer->animationViewArray[i], MaskAnimationLayerView::kCentreKey);
        // Start times are staggered from the first copy on: 0.03 s for index 0, 0.15 s for index
        // 4.
        EXPECT_NEAR(gather.beginTime - now, 0.03 * static_cast<double>(i + 1), 1e-6);
    }
    advanceAndRun(0.3);   // the first three have arrived (0.23 to 0.29 s), the last two have not
    // The array holds the copies still on their way and shrinks as each one arrives. The last two
    // are due at 0.32 and 0.35 s, so two remain at 0.3 s.
    EXPECT_EQ(layer->animationViewArray.size(), 2u);
    // The stack must not set off while a copy is still gathering.
    EXPECT_FALSE(layer->centerAreaView->layer()->animationForKey(MaskAnimationLayerView::kMoveInKey));
    // Now at 0.4 s, past the last arrival at 0.35 s. The copies have moved from the array into
    // centerAreaView, and the stack's own flight has begun.
    advanceAndRun(0.1);
    EXPECT_TRUE(layer->animationViewArray.empty());
    const auto& stacked = layer->centerAreaView->subviews();
    ASSERT_EQ(stacked.size(), 5u);
    // Starts at 1 because each view is compared with the one before it; five views put the last 12
    // points below the first.
    for (std::size_t i = 1; i < stacked.size(); ++i)
        EXPECT_NEAR(stacked[i]->frame().y() - stacked[i - 1]->frame().y(), 3, 1e-6);
    EXPECT_TRUE(layer->centerAreaView->layer()->animationForKey(MaskAnimationLayerView::kMoveInKey));
    advanceAndRun(0.45);
    EXPECT_FALSE(layer->superview());
}

// With the last argument false the copies stay in the array until they land. The overlay must
// still be there at 0.2 s and be gone at 0.45 s, with the array empty.
TEST_F(FlyInAnimationTest, WithoutGatheringTheOverlayStaysUntilTheLastCopyArrives) {
    const auto layer = layerView<MutilDownloadAnimationLayerView>();
    layer->beginDownloadsAnimation(icons(3), target, false);
    EXPECT_EQ(layer->animationViewArray.size(), 3u);
    advanceAndRun(0.2);
    EXPECT_TRUE(layer->superview());
    advanceAndRun(0.25);
    EXPECT_TRUE(layer->animationViewArray.empty());
    EXPECT_FALSE(layer->superview());
}

// The clock is never advanced here, so the overlay has to be removed inside the begin call itself.
TEST_F(FlyInAnimationTest, AMissingTargetLeavesNoOverlay) {
    const auto single = layerView<SingleDownloadAnimationLayerView>();
    single->beginDownloadAnimation(icons(1).front(), nullptr);
    EXPECT_FALSE(single->superview());
    const auto several = layerView<MutilDownloadAnimationLayerView>();
    several->beginDownloadsAnimation(icons(2), nullptr, true);
    EXPECT_FALSE(several->superview());
    const auto none = layerView<MutilDownloadAnimationLayerView>();
    // A valid target with no icons: no flight would ever end and take the overlay down, so the
    // empty list needs its own exit.
    none->beginDownloadsAnimation({}, target, true);
    EXPECT_FALSE(none->superview());
}

}  // namespace
