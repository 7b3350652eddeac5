/*
 * Checks how an operation queue starts, orders, cancels and finishes its work, and how it reuses
 * and ends its threads. Where timing matters, a Gate holds operation bodies on their threads: a
 * test adds bodies, waits until the expected number is held, looks at the queue, then releases
 * permits and waits for the queue to empty. Waiting on these counts rather than sleeping keeps the
 * results independent of thread scheduling. Locals that operations capture by reference have to
 * live until that last wait has returned.
 */
#include "platform/foundation/operation_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "support/hang_guard.h"

namespace {

using platform::Operation;
using platform::OperationQueue;
using Priority = Operation::QueuePriority;

// Operations that hold until the test lets them go, with what the test watches.
class Gate {
public:
    // An operation body: counts itself running, waits for a permit, logs `name`.
    std::function<void()> body(std::string name = {}) {
        // The closure keeps the gate's address and its own copy of the name, so the gate must stay
        // alive until the body has ended.
        return [this, name] {
            std::unique_lock lock(mutex_);
            // Raised under the same lock as the running count, so no overlap of two bodies can be
            // missed.
            maxRunning_ = std::max(maxRunning_, ++running_);
            cv_.notify_all();
            // Waiting gives up the mutex, which lets other bodies come in and be counted as
            // running too. The time limit keeps a missing permit from hanging the test run.
            cv_.wait_for(lock, testsupport::kHangLimit, [&] { return permits_ > 0; });
            --permits_;
            --running_;
            ++finished_;
            if (!name.empty()) log_.push_back(name);
            // Bodies and waitFor share one condition variable with different conditions, so
            // everyone is woken; a single wake could reach a thread that still has to wait.
            cv_.notify_all();
        };
    }
    void release(int permits) {
        std::lock_guard lock(mutex_);
        // Permits add up and stay until taken, so they may be released before the bodies that will
        // use them have started.
        permits_ += permits;
        cv_.notify_all();
    }
    // Waits (real-time safety limit) until `running` operations hold and `finished` have ended.
    bool waitFor(int running, int finished) {
        std::unique_lock lock(mutex_);
        // Both counts must match exactly: waitFor(2, 1) holds while two bodies are held and one
        // has ended. At the time limit it returns false, which the tests assert on.
        return cv_.wait_for(lock, testsupport::kHangLimit,
                            [&] { return running_ == running && finished_ == finished; });
    }
    int maxRunning() {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    std::vector<std::string> log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    // The counts, the permits and the log are guarded by mutex_, which is why even the plain
    // readers lock it.
    int running_ = 0;
    int maxRunning_ = 0;
    int finished_ = 0;
    int permits_ = 0;
    std::vector<std::string> log_;
};

TEST(OperationQueueTest, RunsNoMoreOperationsAtOnceThanItsWidth) {
    Gate gate;
    OperationQueue queue("width-2", 2);
    for (int i = 0; i < 6; ++i) queue.addOperation(gate.body());
    // The count takes in running and waiting operations alike, so it is 6 whether or not the first
    // two have started.
    EXPECT_EQ(queue.operationCount(), 6u);
    // One permit ends one body, and the wait in the next turn shows that a waiting one took its
    // place. Four turns end four of the six bodies, which leaves the last two held together.
    for (int finished = 0; finished < 4; ++finished) {
        ASSERT_TRUE(gate.waitFor(2, finished));
        gate.release(1);
    }
    ASSERT_TRUE(gate.waitFor(2, 4));
    gate.release(2);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_EQ(gate.maxRunning(), 2);
}

TEST(OperationQueueTest, WaitingOperationsStartByPriorityThenInOrder) {
    Gate gate;
    OperationQueue queue("width-1", 1);
    queue.addOperation(gate.body("first"));
    // The first operation must hold the single place before the others are added; otherwise one of
    // them could start before its rivals are in the queue, whatever its priority.
    ASSERT_TRUE(gate.waitFor(1, 0));
    const std::vector<std::pair<std::string, Priority>> added = {
        {"a-low", Priority::Low},        {"b-high", Priority::High},         {"c-normal", Priority::Normal},
        {"d-high", Priority::High},      {"e-veryhigh", Priority::VeryHigh}, {"f-verylow", Priority::VeryLow},
    };
    for (const auto& [name, priority] : added) {
        auto operation = std::make_shared<Operation>(gate.body(name));
        operation->setQueuePriority(priority);
        queue.addOperation(operation);
    }
    // Seven permits serve the held operation and the six waiting ones, so the queue drains in its
    // own order without further steps.
    gate.release(7);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.log(),
              (std::vector<std::string>{"first", "e-veryhigh", "b-high", "d-high", "c-normal", "a-low", "f-verylow"}));
}

TEST(OperationQueueTest, CancelledWaitingOperationsNeverRunNorCallBack) {
    Gate gate;
    OperationQueue queue("cancelling", 1);
    auto running = std::make_shared<Operation>(gate.body("running"));
    std::atomic<bool> runningCompleted = false;
    // Reading isFinished inside the block checks the order: the operation has to count as finished
    // before its completion block is called.
    running->setCompletionBlock([&] { runningCompleted = running->isFinished(); });
    queue.addOperation(running);
    ASSERT_TRUE(gate.waitFor(1, 0));

    // Bodies and completion blocks raise the same counter, so a final zero shows that neither ran
    // for a cancelled operation.
    std::atomic<int> calls = 0;
    auto makeWaiting = [&] {
        auto operation = std::make_shared<Operation>([&] { ++calls; });
        operation->setCompletionBlock([&] { ++calls; });
        queue.addOperation(operation);
        return operation;
    };
    auto cancelledAlone = makeWaiting();
    auto cancelledByQueue = makeWaiting();
    EXPECT_EQ(queue.operationCount(), 3u);
    cancelledAlone->cancel();
    EXPECT_EQ(queue.operationCount(), 2u);   // left the queue at once
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 1u);
    EXPECT_TRUE(running->isCancelled());      // a running one only sees the mark
    EXPECT_TRUE(running->isExecuting());

    // An operation cancelled before it is added is accepted without an exception, but does not
    // raise the count.
    auto addedCancelled = std::make_shared<Operation>([&] { ++calls; });
    addedCancelled->cancel();
    queue.addOperation(addedCancelled);
    EXPECT_EQ(queue.operationCount(), 1u);

    gate.release(1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(calls, 0);
    // Checked right after the wait, so the wait has to cover the completion block and not just the
    // body.
    EXPECT_TRUE(runningCompleted);
    for (const auto& operation : {cancelledAlone, cancelledByQueue, addedCancelled}) {
        EXPECT_TRUE(operation->isCancelled());
        EXPECT_FALSE(operation->isExecuting());
        // Cancelled while waiting is an end state of its own: such an operation does not become
        // finished.
        EXPECT_FALSE(operation->isFinished());
    }
}

class RecordingOperation : public Operation {
public:
    // Both flags start as the opposite of what the test expects, so a main that is not called
    // makes it fail.
    bool executingInMain = false;
    bool finishedInMain = true;

protected:
    void main() override {
        executingInMain = isExecuting();
        finishedInMain = isFinished();
    }
};

TEST(OperationQueueTest, SubclassMainRunsThenTheOperationFinishesThenItsCompletionRuns) {
    OperationQueue queue;
    EXPECT_EQ(queue.maxConcurrentOperationCount(), OperationQueue::kDefaultMaxConcurrentOperationCount);
    auto operation = std::make_shared<RecordingOperation>();
    EXPECT_FALSE(operation->isExecuting());
    bool finishedInCompletion = false;
    operation->setCompletionBlock([&] { finishedInCompletion = operation->isFinished() && !operation->isExecuting(); });
    // A thread priority above the range is cut to its upper end: 3.0 reads back as 1.0.
    operation->setThreadPriority(3.0);
    EXPECT_DOUBLE_EQ(operation->threadPriority(), 1.0);
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(operation->executingInMain);
    EXPECT_FALSE(operation->finishedInMain);
    EXPECT_TRUE(finishedInCompletion);
    EXPECT_TRUE(operation->isFinished());
}

TEST(OperationQueueTest, RejectsNullAndAlreadyAddedOperations) {
    OperationQueue first("first");
    OperationQueue second("second");
    auto operation = std::make_shared<Operation>([] {});
    first.addOperation(operation);
    // An operation can be added once in its life. Whether it is still queued, running or already
    // finished here, the second add has to throw, in its own queue as in another.
    EXPECT_THROW(first.addOperation(operation), std::invalid_argument);
    EXPECT_THROW(second.addOperation(operation), std::invalid_argument);
    EXPECT_THROW(first.addOperation(std::shared_ptr<Operation>()), std::invalid_argument);
    first.waitUntilAllOperationsAreFinished();
    EXPECT_THROW(first.addOperation(operation), std::invalid_argument);   // finished ones too
}

TEST(OperationQueueTest, WidthZeroHoldsOperationsUntilWidened) {
    OperationQueue queue("held", 0);
    std::atomic<bool> ran = false;
    queue.addOperation([&] { ran = true; });
    EXPECT_EQ(queue.operationCount(), 1u);
    EXPECT_FALSE(ran);
    EXPECT_EQ(queue.name(), "held");
    // Widening must itself start the held operation, as nothing is added afterwards that could set
    // the queue going.
    queue.setMaxConcurrentOperationCount(1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(ran);
}

// The threads of this process whose name is `name`.
int threadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        // A thread may end between being listed and being read; the read then fails and the thread
        // is not counted. The kernel cuts thread names to 15 characters, so longer queue names
        // would not match here.
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = testsupport::kHangLimit) {
    // Polls, because threads end and let go of objects on their own time, possibly after the
    // queue's wait or destructor has returned.
    return testsupport::pollUntil(condition, limit);
}

TEST(OperationQueueTest, OperationsOneAfterAnotherShareAThreadThatEndsWithTheQueue) {
    std::vector<std::thread::id> ids;
    {
        OperationQueue queue("kept-thread", 4);
        for (int i = 0; i < 20; ++i) {
            // The vector needs no lock, because the wait after each add keeps two of these
            // operations from overlapping.
            queue.addOperation([&] { ids.push_back(std::this_thread::get_id()); });
            queue.waitUntilAllOperationsAreFinished();
        }
        // A burst wider than the queue gets no more threads than its width.
        Gate gate;
        for (int i = 0; i < 10; ++i) queue.addOperation(gate.body());
        ASSERT_TRUE(gate.waitFor(4, 0));
        // The thread kept from the twenty single operations counts towards the four, so the burst
        // may add at most three.
        EXPECT_LE(threadsNamed("kept-thread"), 4);
        gate.release(10);
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(gate.maxRunning(), 4);
    }
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ids.front()), 20);
    // The queue is gone: its idle threads end at once, not after their few seconds idle.
    EXPECT_TRUE(eventually([] { return threadsNamed("kept-thread") == 0; }));
}

TEST(OperationQueueTest, AnIdleThreadTakesOneOperationAndNewThreadsTheOthersOfABurst) {
    OperationQueue queue("idle-then-burst", 3);
    queue.addOperation([] {});
    queue.waitUntilAllOperationsAreFinished();   // one thread now waits idle
    // Three operations that can only end together: each needs a thread of its own at once.
    Gate gate;
    for (int i = 0; i < 3; ++i) queue.addOperation(gate.body());
    // Nothing is released before this point, so three held bodies mean three threads: the idle one
    // and two new ones. Were the idle thread taken as enough for the whole burst, this wait would
    // run into its limit.
    ASSERT_TRUE(gate.waitFor(3, 0));
    gate.release(3);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.maxRunning(), 3);
}

TEST(OperationQueueTest, WhatAnOperationLeavesOnItsThreadNeverReachesTheNext) {
    OperationQueue queue("clean-thread", 1);
    struct Seen {
        std::thread::id thread;
        std::string name;
        // Starts as true, against the expected result, so that a second operation that does not
        // run is noticed.
        bool hasThreadObject = true;
        bool postRan = false;
    };
    Seen first, second;
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> postRan = false;
    // The closure takes over the only reference, and mutable lets the body move it on into the
    // posted call. From then on watch tells whether that call still exists.
    queue.addOperation([&, held = std::move(held)]() mutable {
        first.thread = std::this_thread::get_id();
        first.name = platform::Thread::currentName();
        // Work left behind on the thread's loop, holding an object, and a renamed thread.
        platform::RunLoop::current().post([&postRan, held = std::move(held)] { postRan = true; });
        // Even with a delay of zero the call needs a turn of the loop, and the operation ends
        // without running one.
        platform::RunLoop::current().postDelayed(0, [&postRan] { postRan = true; });
        platform::Thread::setCurrentName("renamed-by-work");
    });
    queue.waitUntilAllOperationsAreFinished();
    queue.addOperation([&] {
        second.thread = std::this_thread::get_id();
        second.name = platform::Thread::currentName();
        second.hasThreadObject = platform::Thread::current() != nullptr;
        // A fresh loop: nothing of the first operation's is waiting in it.
        second.postRan = platform::RunLoop::current().runOnce(0) || postRan;
    });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(second.thread, first.thread);   // the same kept thread
    EXPECT_EQ(first.name, "clean-thread");
    EXPECT_EQ(second.name, "clean-thread");
    EXPECT_FALSE(second.hasThreadObject);
    EXPECT_FALSE(second.postRan);
    EXPECT_TRUE(watch.expired());   // what the dropped call held is released

    // A finished operation, with what its block holds, is let go before its thread waits idle.
    auto captured = std::make_shared<int>(2);
    std::weak_ptr<int> capturedWatch = captured;
    queue.addOperation([captured = std::move(captured)] {});
    queue.waitUntilAllOperationsAreFinished();
    // Polled, since the thread may let go of the operation shortly after the wait has returned.
    EXPECT_TRUE(eventually([&] { return capturedWatch.expired(); }));
}

TEST(OperationQueueTest, ARenamedQueueNamesTheThreadsOfItsLaterOperations) {
    OperationQueue queue("before-rename", 1);
    std::string seen;
    // Creates the thread under the old name, so the check covers a kept thread taking on the new
    // name, not just a new one.
    queue.addOperation([] {});
    queue.waitUntilAllOperationsAreFinished();
    queue.setName("after-rename");
    queue.addOperation([&] { seen = platform::Thread::currentName(); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(seen, "after-rename");
}

}  // namespace
