// GIF support: the GIF-aware constructors and GIF playback in image views, on the manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "UI/CommonUI/widgets/UIImageGIF.h"
#include "UI/CommonUI/widgets/UIImageViewGIF.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/display_link.h"
#include "platform/ui/image_view.h"
#include "support/gif_fixture.h"
#include "support/own_process.h"
#include "support/sandbox_fixture.h"
#include "window_test_support.h"

namespace {

using platform::Image;
using platform::RunLoop;
using platform::ui::ImageView;
using testsupport::GifFrame;

// Frames red, blue, green (palette 0, 1, 2), each `delay` hundredths of a second.
std::vector<std::uint8_t> rgbGif(int loops, int delay = 10) {
    return testsupport::writeGif({GifFrame::solid(0, delay), GifFrame::solid(1, delay), GifFrame::solid(2, delay)},
                                 loops);
}

// The colour the view shows: 'R', 'B', 'G', 'W' (white) or '?'.
char shownColor(const ImageView& view) {
    const platform::Color c = view.layer()->contents().pixelColor(0, 0);
    if (c.alpha < 0.5) return '?';
    if (c.red > 0.9 && c.green > 0.9 && c.blue > 0.9) return 'W';
    if (c.red > 0.9) return 'R';
    if (c.blue > 0.9) return 'B';
    if (c.green > 0.9) return 'G';
    return '?';
}

// The constructors, once installed, stay for the process as in the app: each test starts in a
// process of its own, where they are not installed yet.
class GifConstructorsTest : public SandboxFixture {};
[[maybe_unused]] const bool kGifConstructorsInTheirOwnProcesses = testsupport::runEachTestInItsOwnProcess("GifConstructorsTest");

TEST_F(GifConstructorsTest, EnableGifInstallsOnceUnderConcurrentCalls) {
    std::atomic<int> installs = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { installs += UIImageGIF::enableGif() ? 1 : 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(installs, 1);
    EXPECT_FALSE(UIImageGIF::enableGif());
}

TEST_F(GifConstructorsTest, AnimatedGifsBecomeAnimatedImagesOnlyOnceEnabled) {
    const auto animated = rgbGif(2);
    const auto oneFrame = testsupport::writeGif({GifFrame::solid(0, 10)}, 0);
    const auto png = Image::fromColor(platform::Color::white(), {2, 2}).encodePNG();
    const std::string gifPath = platform::fs::join(home(), "loading@2x.gif");
    ASSERT_TRUE(platform::fs::writeAtomically(gifPath, animated));

    EXPECT_FALSE(Image::decode(animated).isAnimatedGIF());
    EXPECT_FALSE(Image::fromFile(gifPath).isAnimatedGIF());

    ASSERT_TRUE(UIImageGIF::enableGif());
    const Image gif = Image::decode(animated, 3);
    EXPECT_TRUE(gif.isAnimatedGIF());
    EXPECT_EQ(gif.scale(), 3);
    EXPECT_EQ(gif.loopCount(), 2);
    const Image fromFile = Image::fromFile(gifPath);
    EXPECT_TRUE(fromFile.isAnimatedGIF());
    EXPECT_EQ(fromFile.scale(), 2);

    // A one-frame GIF and other pictures load as plain images; bad input as none.
    const Image still = Image::decode(oneFrame);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still.isAnimatedGIF());
    EXPECT_EQ(still.frameCount(), 1u);
    EXPECT_FALSE(Image::decode(png).isAnimatedGIF());
    EXPECT_TRUE(Image::decode(png));
    EXPECT_FALSE(Image::decode(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}));
    EXPECT_FALSE(Image::fromFile(platform::fs::join(home(), "missing.gif")));
}

TEST_F(GifConstructorsTest, GifTestsWantMoreThanOneFrame) {
    const auto animated = rgbGif(0);
    const struct {
        std::vector<std::uint8_t> bytes;
        bool gif;
    } cases[] = {
        {animated, true},
        {testsupport::writeGif({GifFrame::solid(1, 10)}, 0), false},
        {Image::fromColor(platform::Color::white(), {2, 2}).encodePNG(), false},
        {std::vector<std::uint8_t>(animated.begin(), animated.begin() + 13), false},   // header only
        {{}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(UIImageGIF::isGIFWithData(cases[i].bytes), cases[i].gif) << i;
        const std::string path = platform::fs::join(home(), std::to_string(i));
        ASSERT_TRUE(platform::fs::writeAtomically(path, cases[i].bytes));
        EXPECT_EQ(UIImageGIF::isGIFWithPath(path), cases[i].gif) << i;
    }
    EXPECT_FALSE(UIImageGIF::isGIFWithPath(platform::fs::join(home(), "missing")));
}

class GifViewTest : public commonuitest::WindowTest {
protected:
    std::shared_ptr<ImageView> playingView(const Image& gif) {
        auto view = std::make_shared<ImageView>(platform::Rect(0, 0, 20, 20));
        window->addSubview(view);
        view->setImage(gif);
        return view;
    }

    // The colours shown refresh by refresh over `seconds`, repeats collapsed.
    std::string playFor(const ImageView& view, double seconds) {
        std::string seen(1, shownColor(view));
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            advanceAndRun(platform::ui::DisplayLink::kRefreshInterval);
            if (const char c = shownColor(view); c != seen.back()) seen += c;
        }
        return seen;
    }
};

TEST_F(GifViewTest, LoopCountTwoPlaysTwiceAndStopsOnTheLastFrame) {
    const Image gif = Image::animatedGIF(rgbGif(2));
    const auto view = playingView(gif);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_TRUE(view->image().isSame(gif));   // the playing image, not its first frame
    EXPECT_EQ(UIImageViewGIF::loopCountdown(*view), 2u);

    EXPECT_EQ(playFor(*view, 1.0), "RBGRBG");
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(UIImageViewGIF::currentFrameIndex(*view), 3u);
    EXPECT_TRUE(UIImageViewGIF::currentFrame(*view).isSame(gif.frame(2)));
    EXPECT_EQ(playFor(*view, 0.5), "G");

    // Loop count 0 plays on and on.
    const auto endless = playingView(Image::animatedGIF(rgbGif(0)));
    EXPECT_EQ(playFor(*endless, 1.5), "RBGRBGRBGRBGRBG");
    EXPECT_TRUE(endless->isAnimating());
    EXPECT_EQ(UIImageViewGIF::loopCountdown(*endless), std::numeric_limits<std::uint32_t>::max());
}

TEST_F(GifViewTest, StallAdvancesTheAccumulatorByOneSecondOnly) {
    const auto view = playingView(Image::animatedGIF(rgbGif(0, 200)));   // 2 s a frame
    UIImageViewGIF::setRunLoopMode(*view, RunLoop::Mode::Default);
    EXPECT_EQ(UIImageViewGIF::runLoopMode(*view), RunLoop::Mode::Default);
    advanceAndRun(platform::ui::DisplayLink::kRefreshInterval);
    const double before = UIImageViewGIF::accumulator(*view);
    EXPECT_GT(before, 0);

    // The main loop tracks for 2.5 s; the default-mode link comes back with one 2.5 s frame.
    bool stalled = false;
    RunLoop::main().post([&] {
        clock().advance(2.5);
        stalled = true;
    });
    RunLoop::main().runUntil([&] { return stalled; }, 60, RunLoop::Mode::Tracking);
    EXPECT_DOUBLE_EQ(UIImageViewGIF::accumulator(*view), before);
    RunLoop::main().runUntilIdle();
    EXPECT_NEAR(UIImageViewGIF::accumulator(*view) - before, 1.0, 1e-9);
    EXPECT_EQ(UIImageViewGIF::currentFrameIndex(*view), 0u);
    EXPECT_EQ(shownColor(*view), 'R');
}

TEST_F(GifViewTest, HighlightingWhilePlayingChangesNothing) {
    const auto view = playingView(Image::animatedGIF(rgbGif(0)));
    view->setHighlightedImage(Image::fromColor(platform::Color::white(), {2, 2}));
    advanceAndRun(0.15);   // on the blue frame
    view->setHighlighted(true);
    EXPECT_FALSE(view->isHighlighted());
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(shownColor(*view), 'B');
    EXPECT_EQ(playFor(*view, 0.2), "BGR");

    // A plain image takes the platform's way again.
    view->setImage(Image::fromColor(platform::Color::rgb(255, 0, 0), {2, 2}));
    EXPECT_FALSE(UIImageViewGIF::animatedImage(*view));
    EXPECT_FALSE(view->isAnimating());
    view->setHighlighted(true);
    EXPECT_TRUE(view->isHighlighted());
    EXPECT_EQ(shownColor(*view), 'W');
}

TEST_F(GifViewTest, SettingTheSameGifAgainKeepsPlayingAnotherRestarts) {
    const Image gif = Image::animatedGIF(rgbGif(0));
    const auto view = playingView(gif);
    advanceAndRun(0.15);
    view->setImage(gif);
    EXPECT_EQ(UIImageViewGIF::currentFrameIndex(*view), 1u);

    view->setImage(Image::animatedGIF(rgbGif(0)));
    EXPECT_EQ(UIImageViewGIF::currentFrameIndex(*view), 0u);
    EXPECT_EQ(shownColor(*view), 'R');
    EXPECT_EQ(playFor(*view, 0.25), "RBG");
}

TEST_F(GifViewTest, LeavingTheWindowPausesOnTheNextTurnUnlessBack) {
    const auto view = playingView(Image::animatedGIF(rgbGif(0)));
    const auto holder = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 50, 50));

    // Moved within the same turn: plays on.
    view->removeFromSuperview();
    window->addSubview(view);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(view->isAnimating());

    // Out of any window (still in a superview): paused once the main queue turns.
    holder->addSubview(view);
    EXPECT_TRUE(view->isAnimating());
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(playFor(*view, 0.3), "R");
}

TEST_F(GifViewTest, LeavingTheSuperviewDropsTheLinkAndPlaybackResumesOnReturn) {
    const auto view = playingView(Image::animatedGIF(rgbGif(0)));
    const std::weak_ptr<platform::ui::DisplayLink> first = UIImageViewGIF::displayLink(*view);
    ASSERT_FALSE(first.expired());
    advanceAndRun(0.15);

    view->removeFromSuperview();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(shownColor(*view), 'B');

    window->addSubview(view);
    EXPECT_TRUE(view->isAnimating());
    const auto second = UIImageViewGIF::displayLink(*view);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(playFor(*view, 0.2), "BGR");
}

TEST_F(GifViewTest, GifGivenBeforeASuperviewPlaysOnceShownAndReleaseEndsTheLink) {
    auto view = std::make_shared<ImageView>(platform::Rect(0, 0, 20, 20));
    view->setImage(Image::animatedGIF(rgbGif(0)));
    EXPECT_FALSE(UIImageViewGIF::displayLink(*view));
    EXPECT_EQ(shownColor(*view), 'R');

    window->addSubview(view);
    EXPECT_EQ(playFor(*view, 0.15), "RB");
    const std::weak_ptr<platform::ui::DisplayLink> link = UIImageViewGIF::displayLink(*view);
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(link.expired());
    advanceAndRun(0.5);   // no frame reaches the released view
}

}  // namespace
