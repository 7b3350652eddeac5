// The display link on the manual clock: frames per refresh, pausing, late frames, invalidation.
#include "platform/ui/display_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "support/clock_fixture.h"

namespace {

using platform::RunLoop;
using platform::ui::DisplayLink;

class DisplayLinkTest : public testsupport::ClockFixture {
protected:
    // A link that logs the duration of each frame.
    std::shared_ptr<DisplayLink> makeLink() {
        return DisplayLink::create([this](DisplayLink& link) { durations.push_back(link.duration()); });
    }

    // Advances the clock while the main loop runs in tracking mode: default-mode frames are held.
    void stallInTracking(double seconds) {
        bool advanced = false;
        RunLoop::main().post([&] {
            clock().advance(seconds);
            advanced = true;
        });
        RunLoop::main().runUntil([&] { return advanced; }, 60, RunLoop::Mode::Tracking);
    }

    std::vector<double> durations;
};

TEST_F(DisplayLinkTest, FiresOncePerRefreshWithItsDuration) {
    const auto link = makeLink();
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Common);
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Common);   // once is enough
    advanceAndRun(0.5);
    ASSERT_EQ(durations.size(), 30u);
    for (const double d : durations) EXPECT_NEAR(d, DisplayLink::kRefreshInterval, 1e-6);
    EXPECT_NEAR(link->timestamp(), static_cast<double>(clock().monotonicNanos()) / 1e9, 1e-6);

    // Common frames go on while the loop tracks.
    durations.clear();
    stallInTracking(0.1);
    EXPECT_EQ(durations.size(), 6u);
    link->invalidate();
}

TEST_F(DisplayLinkTest, PausedLinkSkipsFramesAndCountsFromUnpausing) {
    const auto link = makeLink();
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Default);
    link->setPaused(true);
    EXPECT_TRUE(link->isPaused());
    advanceAndRun(1);
    EXPECT_TRUE(durations.empty());

    link->setPaused(false);
    advanceAndRun(DisplayLink::kRefreshInterval);
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_NEAR(durations[0], DisplayLink::kRefreshInterval, 1e-6);   // not the paused second
    link->invalidate();
}

TEST_F(DisplayLinkTest, LateFrameComesOnceWithTheWholeGap) {
    const auto link = makeLink();
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Default);
    advanceAndRun(DisplayLink::kRefreshInterval);
    ASSERT_EQ(durations.size(), 1u);

    stallInTracking(2.5);
    EXPECT_EQ(durations.size(), 1u);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(durations.size(), 2u);
    EXPECT_NEAR(durations[1], 2.5, 1e-6);
    link->invalidate();
}

TEST_F(DisplayLinkTest, RemovedOrInvalidatedLinkNeverFiresAgain) {
    auto owned = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owned;
    int frames = 0;
    auto link = DisplayLink::create([&frames, owned = std::move(owned)](DisplayLink& l) {
        if (++frames == 3) l.invalidate();   // from inside its own frame
    });
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Common);
    advanceAndRun(0.5);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(link->isValid());
    EXPECT_TRUE(watch.expired());   // the action is released
    link->addToRunLoop(RunLoop::main(), RunLoop::Mode::Common);
    link->setPaused(false);
    advanceAndRun(0.5);
    EXPECT_EQ(frames, 3);

    const auto removed = makeLink();
    removed->addToRunLoop(RunLoop::main(), RunLoop::Mode::Default);
    removed->removeFromRunLoop(RunLoop::main(), RunLoop::Mode::Default);
    advanceAndRun(0.5);
    EXPECT_TRUE(durations.empty());

    // Dropping the last handle ends the frames too.
    auto dropped = makeLink();
    dropped->addToRunLoop(RunLoop::main(), RunLoop::Mode::Default);
    dropped.reset();
    advanceAndRun(0.5);
    EXPECT_TRUE(durations.empty());
}

}  // namespace
