/*
 * Drives serial, main and global queues and timer sources, and checks where their blocks run, in
 * what order and when. Time comes from the fixture's clock: a test advances it, and delays and
 * timers fall due without real waiting. The test body runs on the main thread, so blocks for the
 * main queue run when the test runs that thread's loop, through advanceAndRun, runMainUntil or
 * runUntilIdle. State written on other threads is atomic, guarded by a mutex, or read after a call
 * that waits for the writer.
 */
#include "platform/foundation/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace {

using platform::DispatchQueue;
using platform::DispatchTimerSource;
using platform::RunLoop;
using platform::Thread;
using testsupport::runMainUntil;

using DispatchTest = testsupport::ClockFixture;

TEST_F(DispatchTest, SerialQueueRunsBlocksInOrderOneAtATimeOnItself) {
    auto queue = DispatchQueue::serial("com.example.serial");
    EXPECT_EQ(queue->label(), "com.example.serial");
    std::atomic<int> active = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> allOnQueue = true;
    std::vector<int> order;   // touched on the queue only until sync returns
    for (int i = 0; i < 100; ++i) {
        queue->async([&, i] {
            // Counts the blocks now inside their body. With one at a time it goes to 1 and back to
            // 0, so a 2 betrays an overlap.
            overlapped = overlapped || ++active > 1;
            allOnQueue = allOnQueue && queue->isCurrent() && Thread::currentName() == "com.example.serial";
            order.push_back(i);
            --active;
        });
    }
    std::size_t seen = 0;
    // Waits its turn behind the hundred blocks, so it sees 100 entries, and the nested call makes
    // 101. Were the nested sync queued like any other block, it would wait for the block it is
    // called from and never return.
    queue->sync([&] {
        seen = order.size();
        queue->sync([&] { ++seen; });   // on the queue itself: in place
    });
    EXPECT_EQ(seen, 101u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(allOnQueue);
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(DispatchTest, SerialQueueLivesUntilItsPendingBlocksRan) {
    const testsupport::Signal ran;
    // The only pointer to the queue is a temporary that is gone after this statement, so the
    // pending block has to keep the queue going. The block takes its own copy of the signal.
    DispatchQueue::serial("short-lived")->async([ran] { ran.set(); });
    EXPECT_TRUE(ran.arrived());
}

TEST_F(DispatchTest, MainQueueRunsOnTheMainThreadAndSyncFromAWorkerWaits) {
    auto mainQueue = DispatchQueue::main();
    EXPECT_TRUE(mainQueue->isCurrent());
    auto worker = Thread::start("main-queue-client");
    std::vector<int> order;
    bool syncReturned = false;
    bool ranOnMain = true;
    // Runs on the worker while the test goes on to run the main loop below. If the test waited for
    // the worker here instead, sync would wait for the main thread and neither could move.
    worker->perform([&] {
        EXPECT_FALSE(mainQueue->isCurrent());
        for (int i = 0; i < 3; ++i) mainQueue->async([&, i] {
            ranOnMain = ranOnMain && RunLoop::isMainThread();
            order.push_back(i);
        });
        // Queued after the three async blocks, so it adds 3 after 0, 1 and 2.
        mainQueue->sync([&] { order.push_back(3); });
        // The flag is set by a main-queue block, not by the worker, so the main thread alone
        // touches it and it can be a plain bool.
        mainQueue->async([&] { syncReturned = true; });
    });
    ASSERT_TRUE(runMainUntil([&] { return syncReturned; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(ranOnMain);
    int inPlace = 0;
    mainQueue->sync([&] { ++inPlace; });   // on the main thread: in place
    EXPECT_EQ(inPlace, 1);
}

TEST_F(DispatchTest, GlobalQueueRunsBlocksConcurrently) {
    auto global = DispatchQueue::global();
    // Held by the blocks too: a wait that expires leaves them nothing of this frame to write into.
    struct Meeting {
        std::mutex mutex;
        std::condition_variable cv;
        int arrived = 0;
        bool bothMet = true;
        bool onQueue = true;
    };
    const auto meeting = std::make_shared<Meeting>();
    for (int i = 0; i < 2; ++i) {
        global->async([meeting, global] {
            auto& m = *meeting;
            std::unique_lock lock(m.mutex);
            // A queue of another priority is a different queue: a block on one must not count as
            // running on the other.
            const auto low = DispatchQueue::global(DispatchQueue::Priority::Low);
            m.onQueue = m.onQueue && global->isCurrent() && !low->isCurrent();
            ++m.arrived;
            m.cv.notify_all();
            // Each block waits for the other: only possible when they run at the same time.
            m.bothMet = m.cv.wait_for(lock, testsupport::kHangLimit, [&] { return m.arrived >= 2; }) && m.bothMet;
            // A second count on the way out: two arrivals and two departures make the 4 awaited
            // below. That is also why the blocks wait for at least 2, as the first to leave may
            // raise the count to 3 before the other wakes.
            ++m.arrived;
            m.cv.notify_all();
        });
    }
    std::unique_lock lock(meeting->mutex);
    // Waiting gives up the mutex, which the blocks need to get in.
    ASSERT_TRUE(meeting->cv.wait_for(lock, testsupport::kHangLimit, [&] { return meeting->arrived == 4; }));
    EXPECT_TRUE(meeting->bothMet);
    EXPECT_TRUE(meeting->onQueue);
    EXPECT_FALSE(global->isCurrent());
    int inPlace = 0;
    // isCurrent is true inside a block run through sync, though it was false on this same thread a
    // moment ago.
    global->sync([&] { inPlace += global->isCurrent() ? 1 : 0; });
    EXPECT_EQ(inPlace, 1);
}

TEST_F(DispatchTest, AfterRunsOnTheQueueWhenTheClockReachesTheDelay) {
    auto serial = DispatchQueue::serial("after");
    bool onMain = false;
    std::atomic<bool> onSerial = false;
    // Plain bool here and atomic for the serial queue, because this block runs on the test's own
    // thread and the other does not.
    DispatchQueue::main()->after(2, [&] { onMain = RunLoop::isMainThread(); });
    serial->after(1, [&] { onSerial = serial->isCurrent(); });
    // At 1 second the serial block is due and the main one, set for 2, is not.
    advanceAndRun(1);
    EXPECT_TRUE(onSerial);   // advance() waited for the queue's loop
    EXPECT_FALSE(onMain);
    advanceAndRun(1);
    EXPECT_TRUE(onMain);
}

TEST_F(DispatchTest, DispatchOnceRunsOncePerFlag) {
    std::once_flag flag;
    std::atomic<int> calls = 0;
    std::vector<std::shared_ptr<Thread>> threads;
    for (int i = 0; i < 4; ++i) {
        threads.push_back(Thread::start("once-" + std::to_string(i)));
        threads.back()->perform([&] { platform::dispatchOnce(flag, [&] { ++calls; }); });
    }
    // An empty block that is waited for on each thread, so the earlier blocks, which use this
    // frame's flag and counter, are finished before the count is read.
    for (auto& thread : threads) thread->perform([] {}, true);
    platform::dispatchOnce(flag, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

// Makes sources that are still suspended, so a test sets the handler and then calls resume. An
// interval of 0 means a single firing. Times in firings are relative to the clock at SetUp, so a
// test can state them as small whole numbers whatever the clock's starting value.
class TimerSourceTest : public testsupport::ClockFixture {
protected:
    std::shared_ptr<DispatchTimerSource> makeSource(double start, double interval, bool wallClock,
                                                    std::shared_ptr<DispatchQueue> queue = DispatchQueue::main()) {
        auto source = DispatchTimerSource::create(std::move(queue));
        source->setTimer(start, interval, 100'000'000, wallClock);
        return source;
    }
    void SetUp() override {
        // The override hides the base version, so it is called by hand, before the clock is read.
        ClockFixture::SetUp();
        start = clock().now();
    }
    std::vector<double> firings;   // clock seconds since the start of the test
    double start = 0;
    // The handler writes to firings without a lock, so it suits sources on the main queue, whose
    // handlers run on the test's thread.
    std::function<void()> record() {
        return [this] { firings.push_back(platform::Clock::current().now() - start); };
    }
};

TEST_F(TimerSourceTest, StartsOnResumeAndFiresOnceOrEveryInterval) {
    auto once = makeSource(1.5, 0, false);
    once->setEventHandler(record());
    advanceAndRun(2);
    EXPECT_TRUE(firings.empty());   // still suspended
    // The clock stands at 2 by now, so 2 is recorded and not 1.5.
    once->resume();   // the start was due at 1.5: fires at once
    advanceAndRun(5);
    EXPECT_EQ(firings, (std::vector<double>{2}));

    firings.clear();
    // The clock is at 7 here. A start of 1 and an interval of 2 give 8, 10 and 12; the advance of
    // 6 stops at 13, before the next firing at 14.
    auto repeating = makeSource(1, 2, false);
    repeating->setEventHandler(record());
    repeating->resume();
    advanceAndRun(6);
    EXPECT_EQ(firings, (std::vector<double>{8, 10, 12}));
    repeating->cancel();
    EXPECT_TRUE(repeating->isCancelled());
    advanceAndRun(10);
    EXPECT_EQ(firings.size(), 3u);
}

TEST_F(TimerSourceTest, WallClockStartFollowsWallTimeMonotonicDoesNot) {
    auto wall = makeSource(10, 0, true);
    auto monotonic = makeSource(10, 0, false);
    EXPECT_TRUE(wall->usesWallClock());
    EXPECT_FALSE(monotonic->usesWallClock());
    std::vector<std::string> fired;
    wall->setEventHandler([&] { fired.push_back("wall"); });
    monotonic->setEventHandler([&] { fired.push_back("monotonic"); });
    wall->resume();
    monotonic->resume();
    // Moves the wall time alone. The wall-clock source has thereby reached its start, while the
    // monotonic one still has its full 10 seconds to go.
    clock().setWallTime(clock().now() + 10);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"wall"}));
    advanceAndRun(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"wall", "monotonic"}));
}

TEST_F(TimerSourceTest, CancelFromInsideTheHandlerAndReleaseBothStopIt) {
    auto source = makeSource(1, 1, false);
    int fired = 0;
    // With an interval of 1, five seconds would bring five firings; cancelling inside the first
    // must stop the other four.
    source->setEventHandler([&] {
        ++fired;
        source->cancel();
    });
    source->resume();
    advanceAndRun(5);
    EXPECT_EQ(fired, 1);

    int releasedFired = 0;
    auto released = makeSource(1, 1, false);
    released->setEventHandler([&] { ++releasedFired; });
    released->resume();
    // Drops the last reference before the first firing is due. A source lives as long as its owner
    // holds it, so a caller that lets go of the pointer gets no firings.
    released.reset();
    advanceAndRun(5);
    EXPECT_EQ(releasedFired, 0);
}

TEST_F(TimerSourceTest, SettingTheTimerAgainReplacesTheSchedule) {
    auto source = makeSource(1, 0, false);
    source->setEventHandler(record());
    source->resume();
    // Replaces the start at 1 although the source is already running. One firing at 3 shows that
    // the old time is gone and not merely joined by a new one.
    source->setTimer(3, 0, 0, false);
    advanceAndRun(5);
    EXPECT_EQ(firings, (std::vector<double>{3}));
}

TEST_F(TimerSourceTest, HandlerRunsOnItsQueue) {
    auto serial = DispatchQueue::serial("timer-queue");
    auto source = makeSource(1, 1, false, serial);
    std::atomic<int> fired = 0;
    std::atomic<bool> onQueue = true;
    source->setEventHandler([&] {
        onQueue = onQueue && serial->isCurrent();
        ++fired;
    });
    source->resume();
    // Advancing is enough, with no run of the main loop, since the handler belongs to the serial
    // queue. Firings fall at 1, 2 and 3.
    clock().advance(3);
    EXPECT_EQ(fired, 3);   // advance() waited for the queue's loop each time
    source->cancel();
    clock().advance(3);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(onQueue);

    auto global = makeSource(1, 0, false, DispatchQueue::global());
    // Captured by value, so a handler that runs late still has something valid to write into.
    const testsupport::Handoff<bool> onGlobal;
    global->setEventHandler([onGlobal] { onGlobal.set(DispatchQueue::global()->isCurrent()); });
    global->resume();
    clock().advance(1);
    // The handler runs on the pool after the timer fired.
    EXPECT_EQ(onGlobal.take(), true);
}

}  // namespace
