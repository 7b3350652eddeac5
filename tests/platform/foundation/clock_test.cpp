#include "platform/foundation/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace {

using platform::Clock;
using platform::RunLoop;
using platform::Thread;
using testsupport::ClockFixture;

TEST(ClockInstall, ManualClockReplacesAndRestoresRealClock) {
    Clock& before = Clock::current();
    EXPECT_FALSE(before.isManual());
    Clock::install(std::make_shared<platform::ManualClock>(1000.0));
    EXPECT_TRUE(Clock::current().isManual());
    EXPECT_DOUBLE_EQ(Clock::current().now(), 1000.0);
    Clock::install(nullptr);
    EXPECT_FALSE(Clock::current().isManual());
    EXPECT_GT(before.now(), 1.6e9);   // references taken earlier stay usable
}

TEST(ClockConversion, NanosSaturateAndNegativesCountAsZero) {
    EXPECT_EQ(Clock::toNanos(1.5), 1'500'000'000);
    EXPECT_EQ(Clock::toNanos(-2), 0);
    EXPECT_EQ(Clock::toNanos(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Clock::toNanos(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Clock::later(10, 1e-8), 20);
    EXPECT_EQ(Clock::later(10, -1), 10);
    EXPECT_EQ(Clock::later(1'000, std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Clock::later(std::numeric_limits<std::int64_t>::max() - 5, 1), std::numeric_limits<std::int64_t>::max());
}

using ManualClockTest = ClockFixture;

TEST_F(ManualClockTest, AdvanceMovesWallAndMonotonicTimeSetWallTimeOnlyWall) {
    const std::int64_t mono = clock().monotonicNanos();
    EXPECT_DOUBLE_EQ(clock().now(), 1'700'000'000.0);

    clock().advance(1.5);
    EXPECT_EQ(clock().monotonicNanos() - mono, 1'500'000'000);
    EXPECT_DOUBLE_EQ(clock().now(), 1'700'000'001.5);
    EXPECT_DOUBLE_EQ(clock().nowMillis(), 1'700'000'001'500.0);

    clock().setWallTime(100.0);
    EXPECT_DOUBLE_EQ(clock().now(), 100.0);
    EXPECT_EQ(clock().monotonicNanos() - mono, 1'500'000'000);

    clock().advance(-3);   // time never goes back
    EXPECT_THROW(clock().advance(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(clock().advance(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    clock().advance(0.25);
    EXPECT_DOUBLE_EQ(clock().now(), 100.25);
}

TEST_F(ManualClockTest, WaitUntilEndsAtTheDeadlineOrWhenReady) {
    std::mutex mutex;
    std::condition_variable cv;
    bool ready = false;
    const std::int64_t deadline = clock().monotonicNanos() + 5'000'000'000;
    // Waits as a sleeper does: until the deadline on the clock.
    auto sleeper = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        while (Clock::current().monotonicNanos() < deadline)
            Clock::current().waitUntil(lock, cv, deadline, [] { return false; });
    });
    auto waiter = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        while (!Clock::current().waitUntil(lock, cv, std::numeric_limits<std::int64_t>::max(), [&] { return ready; })) {
        }
    });
    clock().advance(4.9);
    EXPECT_NE(sleeper.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    clock().advance(0.1);
    EXPECT_EQ(sleeper.wait_for(testsupport::kHangLimit), std::future_status::ready);

    EXPECT_NE(waiter.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    {
        std::lock_guard lock(mutex);
        ready = true;
    }
    cv.notify_all();
    EXPECT_EQ(waiter.wait_for(testsupport::kHangLimit), std::future_status::ready);
}

TEST_F(ManualClockTest, SleepForWithoutDurationReturnsAtOnce) {
    // waits-check: allow (the sleep is the subject)
    Clock::current().sleepFor(0);
    Clock::current().sleepFor(-1);   // waits-check: allow (the sleep is the subject)
    SUCCEED();
}

// advance() steps from deadline to deadline and lets each loop fire before moving on, so timers of
// different threads fire in time order, each at its own time and on its own thread.
TEST_F(ManualClockTest, AdvanceFiresTimersOfEveryLoopInTimeOrder) {
    struct Firing {
        std::string name;
        double at;
        bool onMain;
    };
    std::mutex mutex;
    std::vector<Firing> firings;
    const double start = clock().now();
    auto record = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            firings.push_back({name, Clock::current().now() - start, RunLoop::isMainThread()});
        };
    };
    auto worker = Thread::start("timer-worker");
    RunLoop::main().postDelayed(3, record("main-3"));
    worker->runLoop().postDelayed(2, record("worker-2"));
    RunLoop::main().postDelayed(1, record("main-1"));
    worker->runLoop().addTimer({.firstDelay = 2.5, .wallClock = true}, [f = record("worker-wall-2.5")](auto&) { f(); });
    worker->runLoop().scheduleTimer(4, false, [f = record("worker-4")](auto&) { f(); });

    clock().advance(5);

    std::lock_guard lock(mutex);
    ASSERT_EQ(firings.size(), 5u);
    const std::vector<std::pair<std::string, double>> expected = {
        {"main-1", 1}, {"worker-2", 2}, {"worker-wall-2.5", 2.5}, {"main-3", 3}, {"worker-4", 4}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(firings[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(firings[i].at, expected[i].second) << firings[i].name;
        EXPECT_EQ(firings[i].onMain, firings[i].name.starts_with("main")) << firings[i].name;
    }
}

// A worker's timer waits for the main thread while the main thread advances the clock: the advance
// does not wait for that worker, and the worker's call runs on the main loop.
TEST_F(ManualClockTest, AdvanceDoesNotWaitForALoopBlockedOnTheCaller) {
    auto worker = Thread::start("blocked-worker");
    bool ranOnMain = false;
    std::atomic<bool> workerDone = false;
    worker->runLoop().postDelayed(1, [&] {
        RunLoop::main().postAndWait([&] { ranOnMain = true; });
        workerDone = true;
    });

    const auto realStart = std::chrono::steady_clock::now();
    clock().advance(3);
    // waits-check: allow (the real time advance() takes is the subject: below the limit it would
    // wait out for a blocked loop)
    EXPECT_LT(std::chrono::steady_clock::now() - realStart,
              std::chrono::duration<double>(platform::ManualClock::kLoopRealLimitSeconds));

    EXPECT_TRUE(testsupport::runMainUntil([&] { return ranOnMain; }));
    worker->perform([] {}, true);
    EXPECT_TRUE(workerDone);
}

}  // namespace
