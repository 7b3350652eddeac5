#include "CmnLib/GCDTimer.h"

#include <gtest/gtest.h>

#include "platform/foundation/dispatch.h"
#include "support/clock_fixture.h"

namespace {

class GCDTimerTest : public testsupport::ClockFixture {};

TEST_F(GCDTimerTest, SchedulingAValidTimerThrowsAndKeepsTheRunningSchedule) {
    auto timer = GCDTimer::timerOnMainQueueWithName("hideControls");
    int fired = 0;
    timer->scheduleBlockAfterInterval([&] { ++fired; }, 1.0);
    try {
        timer->scheduleBlockAfterInterval([&] { fired += 100; }, 0.5);
        FAIL() << "no exception";
    } catch (const GCDTimerException& e) {
        EXPECT_EQ(e.name(), "GCDTimerException");
        EXPECT_EQ(e.reason(), "Attempt to schedule block while timer is valid.");
        EXPECT_EQ(e.userInfo(), (platform::Dictionary{{"GCDTimerNameKey", "hideControls"}}));
    }
    advanceAndRun(2.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(GCDTimerTest, AnUnnamedTimerThrowsWithoutUserInformation) {
    auto timer = GCDTimer::timerOnMainQueue();
    timer->scheduleBlockAfterInterval([] {}, 1.0);
    try {
        timer->scheduleBlockAfterIntervalRepeat([] {}, 1.0, true);
        FAIL() << "no exception";
    } catch (const GCDTimerException& e) {
        EXPECT_TRUE(e.userInfo().empty());
    }
    timer->invalidate();
}

TEST_F(GCDTimerTest, OneShotFiresOnceAfterTheIntervalAndIsInvalidInItsBlock) {
    auto timer = GCDTimer::timerOnMainQueue();
    int fired = 0;
    bool validInBlock = true;
    timer->scheduleBlockAfterInterval(
        [&] {
            ++fired;
            validInBlock = timer->isValid();
        },
        1.5);
    EXPECT_TRUE(timer->isValid());
    advanceAndRun(1.25);
    EXPECT_EQ(fired, 0);
    advanceAndRun(0.25);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(validInBlock);
    EXPECT_FALSE(timer->isValid());
    advanceAndRun(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(GCDTimerTest, RescheduleInsideTheBlockIsAllowedButNeverFires) {
    auto timer = GCDTimer::timerOnMainQueue();
    int fired = 0;
    timer->scheduleBlockAfterInterval(
        [&] {
            ++fired;
            timer->scheduleBlockAfterInterval([&] { fired += 100; }, 1.0);
        },
        1.0);
    advanceAndRun(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(GCDTimerTest, AScheduledTimerKeepsItselfAliveUntilItIsDone) {
    int fired = 0;
    std::weak_ptr<GCDTimer> weak;
    {
        auto timer = GCDTimer::timerOnMainQueue();
        weak = timer;
        timer->scheduleBlockAfterInterval([&] { ++fired; }, 1.0);
    }
    EXPECT_FALSE(weak.expired());
    advanceAndRun(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(GCDTimerTest, RepeatingFiresEveryIntervalUntilInvalidated) {
    std::weak_ptr<GCDTimer> weak;
    int fired = 0;
    {
        auto timer = GCDTimer::timerOnQueueWithName(platform::DispatchQueue::main(), "refresh");
        weak = timer;
        timer->scheduleBlockAfterIntervalRepeat([&] { ++fired; }, 2.0, true);
    }
    advanceAndRun(1.5);
    EXPECT_EQ(fired, 0);
    advanceAndRun(4.5);
    EXPECT_EQ(fired, 3);
    ASSERT_FALSE(weak.expired());
    weak.lock()->invalidate();
    EXPECT_TRUE(weak.expired());
    advanceAndRun(10);
    EXPECT_EQ(fired, 3);
}

TEST_F(GCDTimerTest, InvalidateBeforeTheFiringCancelsIt) {
    auto timer = GCDTimer::timerOnMainQueue();
    int fired = 0;
    timer->scheduleBlockAfterInterval([&] { ++fired; }, 1.0);
    timer->invalidate();
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    advanceAndRun(2.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(GCDTimerTest, LeewayOfOneSecondOrMoreSelectsTheWallClock) {
    struct Case {
        std::uint64_t leeway;
        bool wallClock;
    };
    for (const auto& c : {Case{999'999'999, false}, Case{1'000'000'000, true}, Case{100'000'000, false}}) {
        auto timer = GCDTimer::timerOnMainQueueWithLeeway(c.leeway, "t");
        EXPECT_EQ(timer->leeway(), c.leeway);
        timer->scheduleBlockAfterInterval([] {}, 10);
        EXPECT_EQ(timer->timer()->usesWallClock(), c.wallClock) << c.leeway;
        timer->invalidate();
    }
}

TEST_F(GCDTimerTest, FactoriesSetNameAndLeeway) {
    auto queue = platform::DispatchQueue::serial("GCDTimerTest");
    EXPECT_EQ(GCDTimer::timerOnQueue(queue)->leeway(), GCDTimer::kDefaultLeeway);
    EXPECT_EQ(GCDTimer::timerOnQueue(queue)->name(), "");
    EXPECT_EQ(GCDTimer::timerOnQueueWithLeewayName(queue, 5, "n")->leeway(), 5u);
    EXPECT_EQ(GCDTimer::timerOnMainQueueWithName("m")->name(), "m");
    EXPECT_FALSE(GCDTimer::timerOnMainQueue()->isValid());
}

}  // namespace
