/*
 * Exercises RunLoop and its timers from the test's own thread, which is the main thread here. Work
 * is posted or scheduled, the fixture's clock is advanced, and the loop is run until a condition
 * holds or nothing is left to do. Callbacks append to a shared log, whose order is then compared.
 * Worker threads only post, wake, stop, invalidate or move the clock, so the log itself needs no
 * lock.
 */
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"

namespace {

using platform::Clock;
using platform::RunLoop;
using platform::Thread;
using platform::Timer;
using testsupport::runMainUntil;

class RunLoopTest : public testsupport::ClockFixture {
protected:
    RunLoop& main = RunLoop::main();
    std::vector<std::string> log;
    // Builds a callback that logs its entry. The entry is captured by value because the callback
    // runs long after the argument is gone, while the fixture is captured by pointer and has to
    // outlive the run.
    auto note(std::string entry) {
        return [this, entry] { log.push_back(entry); };
    }
};

TEST_F(RunLoopTest, MainLoopBelongsToTheTestThread) {
    EXPECT_TRUE(RunLoop::isMainThread());
    EXPECT_EQ(&RunLoop::current(), &main);
    EXPECT_TRUE(main.isCurrent());
    auto worker = Thread::start("not-main");
    bool workerIsMain = true;
    bool workerLoopIsCurrent = false;
    // The waiting form of perform returns only after the lambda has run, which is what allows it
    // to write to locals by reference.
    worker->perform([&] {
        workerIsMain = RunLoop::isMainThread();
        workerLoopIsCurrent = &RunLoop::current() == &worker->runLoop() && !RunLoop::main().isCurrent();
    }, true);
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(workerLoopIsCurrent);
}

TEST_F(RunLoopTest, TheNextStepIsTheEarliestOneShotTimerThatIsNotAStandingCheck) {
    const auto now = [] { return Clock::current().monotonicNanos(); };
    const std::int64_t never = std::numeric_limits<std::int64_t>::max();
    auto repeating = main.scheduleTimer(0.5, true, [](Timer&) {});
    auto standing = main.addTimer({.firstDelay = 0.5, .standing = true}, [](Timer&) {});
    EXPECT_EQ(RunLoop::nextOneShotDeadline(), never);   // neither is a step under way
    auto step = main.postDelayed(2, [] {});
    const std::int64_t due = RunLoop::nextOneShotDeadline() - now();
    // The repeating and the standing timer are both due after 0.5 seconds, so a result above 1.5
    // shows that neither was chosen. The upper bound is the delay of the posted step.
    EXPECT_GT(due, Clock::toNanos(1.5));
    EXPECT_LE(due, Clock::toNanos(2));
    // Named by what it runs: the lambda posted here, not the loop's own wrapper.
    EXPECT_NE(RunLoop::nextOneShotOrigin().find("TheNextStepIsTheEarliestOneShotTimerThatIsNotAStandingCheck"),
              std::string::npos)
        << RunLoop::nextOneShotOrigin();
    // The three timers are invalidated before the loop runs, so the step leaves without firing and
    // the deadline goes back to the maximum value, with an empty origin.
    step->invalidate();
    repeating->invalidate();
    standing->invalidate();
    main.runUntilIdle();
    EXPECT_EQ(RunLoop::nextOneShotDeadline(), never);
    EXPECT_EQ(RunLoop::nextOneShotOrigin(), "");
}

TEST_F(RunLoopTest, PostsFromEachThreadRunInTheirOrder) {
    constexpr int kPerThread = 200;
    std::map<int, std::vector<int>> seen;   // by posting thread, touched on the main thread only
    int total = 0;
    std::vector<std::shared_ptr<Thread>> posters;
    for (int t = 0; t < 3; ++t) {
        posters.push_back(Thread::start("poster-" + std::to_string(t)));
        posters.back()->perform([&, t] {
            // t and i are captured by value, since both loops have moved on by the time the post
            // runs. The map and the total are changed inside the posts, thus on one thread.
            for (int i = 0; i < kPerThread; ++i) main.post([&, t, i] {
                seen[t].push_back(i);
                ++total;
            });
        });
    }
    // Waits for 3 * 200 = 600 posts. Threads may interleave freely, so only the order within each
    // poster is checked afterwards.
    ASSERT_TRUE(runMainUntil([&] { return total == 3 * kPerThread; }));
    for (auto& [t, order] : seen) EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "poster " << t;
}

// A nested run handles what was posted before and after it, and the outer work resumes after.
TEST_F(RunLoopTest, NestedRunUntilLetsEventsFlowAndReturnsWhenDone) {
    bool bRan = false;
    main.post([&] {
        log.push_back("A start");
        main.post([&] {
            log.push_back("B");
            bRan = true;
        });
        // C was queued before A ran and B while A was running, so the nested run handles C first,
        // then B. B sets the flag that ends the nested run, and only then does A log its end.
        EXPECT_TRUE(main.runUntil([&] { return bRan; }, testsupport::kHangLimitSeconds));
        log.push_back("A end");
    });
    main.post(note("C"));
    main.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"A start", "C", "B", "A end"}));
}

TEST_F(RunLoopTest, RunUntilTimesOutOnTheClock) {
    auto advancer = Thread::start("advancer");
    const std::int64_t start = clock().monotonicNanos();
    // Asked from inside the run, so the time-out is counted from before the advance.
    main.post([&] { advancer->perform([&] { clock().advance(5); }); });
    // waits-check: allow (the time-out on the clock is the subject)
    EXPECT_FALSE(main.runUntil([] { return false; }, 5));
    // The clock moved by exactly the 5 seconds of the time-out, 5'000'000'000 ns, so the run ended
    // through the clock and not through real waiting.
    EXPECT_EQ(clock().monotonicNanos() - start, 5'000'000'000);
}

TEST_F(RunLoopTest, StopEndsTheInnermostRun) {
    bool outerDone = false;
    main.post([&] {
        log.push_back("inner start");
        // Blocks inside the callback until the second post, handled by this inner run, calls stop.
        // The outer run has to survive that stop, or outerDone would never be seen as true.
        main.run();
        log.push_back("inner end");
        outerDone = true;
    });
    main.post([&] {
        log.push_back("stop");
        main.stop();
    });
    ASSERT_TRUE(runMainUntil([&] { return outerDone; }));
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "stop", "inner end"}));

    // From another thread, while the loop waits.
    auto stopper = Thread::start("stopper");
    // The stop is requested from within the run about to start, so it can't come before it.
    // Returning from run() is the whole check; there is nothing to compare.
    main.post([&] { stopper->perform([&] { main.stop(); }); });
    main.run();
}

TEST_F(RunLoopTest, RunUntilIdleRunsWhatPostsAddButNotFutureTimers) {
    main.post([&] {
        log.push_back("first");
        main.post(note("added"));
    });
    // A timer with no delay is due at once, yet it is expected after the posts, including the one
    // added while running.
    main.postDelayed(0, note("due timer"));
    auto later = main.postDelayed(1, note("later timer"));
    main.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added", "due timer"}));
    // A zero wait with only a future timer pending handles nothing and reports false.
    EXPECT_FALSE(main.runOnce(0));
    later->invalidate();
}

TEST_F(RunLoopTest, TimersFireInDeadlineOrderThenInSchedulingOrder) {
    main.postDelayed(3, note("3"));
    main.postDelayed(1, note("1a"));
    main.postDelayed(2, note("2"));
    main.postDelayed(1, note("1b"));
    EXPECT_EQ(main.nextTimerDeadline(), clock().monotonicNanos() + 1'000'000'000);
    // At 2.5 seconds the timers for 1, 1 and 2 are due and the one for 3 is not. The remaining 0.5
    // brings it to its deadline. The two with equal deadlines keep the order in which they were
    // scheduled.
    advanceAndRun(2.5);
    EXPECT_EQ(log, (std::vector<std::string>{"1a", "1b", "2"}));
    advanceAndRun(0.5);
    EXPECT_EQ(log.back(), "3");
    EXPECT_EQ(main.nextTimerDeadline(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<double> at;
    const double start = clock().now();
    auto timer = main.scheduleTimer(2, true, [&](Timer& t) {
        at.push_back(clock().now() - start);
        EXPECT_TRUE(t.isValid());
    });
    EXPECT_DOUBLE_EQ(timer->interval(), 2);
    advanceAndRun(7);
    // One advance of 7 seconds gives three firings, with the next due at 8. The recorded times are
    // 2, 4 and 6, so each callback sees the clock at its own deadline and not at the end of the
    // advance.
    EXPECT_EQ(at, (std::vector<double>{2, 4, 6}));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    advanceAndRun(10);
    EXPECT_EQ(at.size(), 3u);

    // Invalidated from its own callback.
    int fired = 0;
    // The returned handle is dropped, so the loop alone keeps this timer alive. Without the
    // invalidation it would fire five times in the 5 seconds.
    main.scheduleTimer(1, true, [&](Timer& t) {
        ++fired;
        t.invalidate();
    });
    advanceAndRun(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, OneShotTimerIsInvalidOnceFiredAndDroppingItsHandleDoesNotCancelIt) {
    bool fired = false;
    std::weak_ptr<Timer> weak;
    {
        // A one-shot timer is already invalid inside its own callback, unlike a repeating one. Its
        // interval reads 0 although it was scheduled with a delay of 1.
        auto timer = main.scheduleTimer(1, false, [&](Timer& t) { fired = !t.isValid(); });
        weak = timer;
        EXPECT_EQ(timer->interval(), 0);
    }
    advanceAndRun(1);
    EXPECT_TRUE(fired);
    // After firing, the loop has let go of the timer too, so nothing owns it any more.
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, TimerInvalidatedFromAnotherThreadNeverFires) {
    auto worker = Thread::start("invalidator");
    // Atomic because the two callbacks would run on different threads if either timer fired.
    std::atomic<int> fired = 0;
    auto onMain = main.postDelayed(1, [&] { ++fired; });
    auto onWorker = worker->runLoop().scheduleTimer(1, true, [&](Timer&) { ++fired; });
    // Waiting for the worker makes sure the timer is invalid before the clock moves; otherwise the
    // two would race.
    worker->perform([&] { onMain->invalidate(); }, true);
    onWorker->invalidate();
    advanceAndRun(5);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(onMain->isValid());
    EXPECT_FALSE(onWorker->isValid());
}

TEST_F(RunLoopTest, DefaultTimersWaitWhileTrackingCommonOnesDoNot) {
    main.scheduleTimer(1, false, [&](Timer&) { log.push_back("default"); });
    main.scheduleTimer(1, false, [&](Timer&) { log.push_back("common"); }, RunLoop::Mode::Common);
    main.scheduleTimer(1, false, [&](Timer&) { log.push_back("tracking"); }, RunLoop::Mode::Tracking);
    main.post([&] {
        clock().advance(2);   // in place, in the mode of the run under way
        log.push_back("tracking ends");
    });
    // The clock advance inside the post makes all three timers due while the loop runs in Tracking
    // mode. The Common and the Tracking timer fire there, before the post logs its end, and the
    // Default one stays pending until the later ordinary run.
    EXPECT_TRUE(main.runOnce(0, RunLoop::Mode::Tracking));
    EXPECT_EQ(log, (std::vector<std::string>{"common", "tracking", "tracking ends"}));
    main.runUntilIdle();
    EXPECT_EQ(log.back(), "default");
}

TEST_F(RunLoopTest, WallClockTimerFollowsChangesOfWallTime) {
    main.addTimer({.firstDelay = 10, .wallClock = true}, [&](Timer&) { log.push_back("wall"); });
    main.addTimer({.firstDelay = 10}, [&](Timer&) { log.push_back("monotonic"); });
    // Moves wall time ahead by 10 seconds, enough for the wall-clock timer. The other timer counts
    // monotonic time and still needs the real advance below.
    clock().setWallTime(clock().now() + 10);
    main.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"wall"}));
    advanceAndRun(10);
    EXPECT_EQ(log, (std::vector<std::string>{"wall", "monotonic"}));
}

TEST_F(RunLoopTest, WakeUpEndsAWaitingRunOnce) {
    auto waker = Thread::start("waker");
    main.post([&] { waker->perform([&] { main.wakeUp(); }); });
    EXPECT_TRUE(main.runOnce(0));   // the post
    // Waits without limit, so only the wake-up can end it, and false says that no work was
    // handled. The waker may call before this wait begins, so a wake-up has to be remembered until
    // then.
    EXPECT_FALSE(main.runOnce(std::numeric_limits<double>::infinity()));
}

}  // namespace
