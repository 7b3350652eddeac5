/*
 * Runs callables on a worker's own thread through perform(), whose second argument says whether
 * the caller waits. Because posts run in order, the tests use an empty waiting post as a barrier
 * before they look at results. They also cover naming, posts made from the worker itself,
 * cancelling, and the wake-up timer that a new worker leaves on the creating thread's run loop.
 */
#include "CmnLib/CLWorkingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"

namespace {

class WorkerOwner : public platform::Object {};
CV_REGISTER_CLASS(WorkerOwner, "WorkerOwner", "NSObject");

std::string nameOnWorker(CLWorkingThread& worker) {
    std::string name;
    // Waiting is essential here: the callable writes to a local by reference, which must still
    // exist when it runs.
    EXPECT_TRUE(worker.perform([&] { name = platform::Thread::currentName(); }, true));
    return name;
}

TEST(CLWorkingThreadTest, NamedAfterTheTextOrTheOwnersClass) {
    CLWorkingThread plain;
    EXPECT_EQ(nameOnWorker(plain), "CLWorkingThread");
    CLWorkingThread named("FileSystemHelper");
    EXPECT_EQ(nameOnWorker(named), "FileSystemHelper");
    EXPECT_EQ(named.thread()->name(), "FileSystemHelper");
    WorkerOwner owner;
    CLWorkingThread owned(owner);
    EXPECT_EQ(nameOnWorker(owned), "WorkerOwner");
}

TEST(CLWorkingThreadTest, PostsRunOnTheWorkerInOrder) {
    CLWorkingThread worker;
    std::mutex mutex;
    std::vector<int> order;
    bool allOnWorker = true;
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(worker.perform(
            [&, i] {
                // The vector and the flag are written on the worker and read on the test thread,
                // so both sides take the lock.
                std::lock_guard lock(mutex);
                allOnWorker = allOnWorker && worker.thread()->isCurrent();
                order.push_back(i);
            },
            false));
    }
    worker.perform([] {}, true);   // everything posted before has run
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnWorker);
}

TEST(CLWorkingThreadTest, APostFromTheWorkerItselfIsDeclined) {
    CLWorkingThread worker;
    bool accepted = true;
    bool ranNested = false;
    // The inner post asks to wait; were it accepted, the worker would be waiting for itself. The
    // further barrier below shows that the declined callable was not queued for later either.
    worker.perform([&] { accepted = worker.perform([&] { ranNested = true; }, true); }, true);
    worker.perform([] {}, true);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ranNested);
}

TEST(CLWorkingThreadTest, EnginePatternRunsTheWorkOnTheWorker) {
    // An engine operation re-posts itself and does the work where it finds itself on the worker.
    struct Engine {
        CLWorkingThread worker{"Engine"};
        std::atomic<int> onWorker{0}, elsewhere{0};
        void op() {
            // Off the worker perform() accepts the post and this call ends. On the worker it
            // returns false, so the same function falls through and does the work.
            if (worker.perform([this] { op(); }, false)) return;
            (worker.thread()->isCurrent() ? onWorker : elsewhere)++;
        }
    } engine;
    std::thread other([&] { engine.op(); });
    // Joining first makes sure the other thread's post is queued ahead of the barrier, so both
    // operations are counted.
    other.join();
    engine.op();
    engine.worker.perform([] {}, true);
    EXPECT_EQ(engine.onWorker, 2);
    EXPECT_EQ(engine.elsewhere, 0);
}

TEST(CLWorkingThreadTest, ACancelledWorkerTakesNoMoreRequests) {
    CLWorkingThread worker;
    worker.cancel();
    bool ran = false;
    // True means the request was taken, not that it ran, as the next check shows.
    EXPECT_TRUE(worker.perform([&] { ran = true; }, true));   // returns instead of waiting for ever
    EXPECT_FALSE(ran);
    EXPECT_TRUE(worker.thread()->isCancelled());
}

class CLWorkingThreadClockTest : public testsupport::ClockFixture {};

TEST_F(CLWorkingThreadClockTest, WakeUpIsScheduledHalfASecondLaterOnTheCreatingThread) {
    auto& loop = platform::RunLoop::main();
    // Taken before the worker exists; the exact deadline below relies on the fixture's clock
    // standing still until it is advanced.
    const std::int64_t created = platform::Clock::current().monotonicNanos();
    {
        CLWorkingThread worker;
        EXPECT_EQ(loop.nextTimerDeadline(), created + 500'000'000);
        advanceAndRun(0.5);
        // INT64_MAX stands for no pending timer: the wake-up fires once and is not scheduled
        // again.
        EXPECT_EQ(loop.nextTimerDeadline(), INT64_MAX);
        EXPECT_TRUE(worker.perform([] {}, true));   // the worker still serves requests
    }
    {
        CLWorkingThread gone;
        EXPECT_NE(loop.nextTimerDeadline(), INT64_MAX);
    }
    EXPECT_EQ(loop.nextTimerDeadline(), INT64_MAX);   // a destroyed worker leaves no wake-up behind
}

}  // namespace
