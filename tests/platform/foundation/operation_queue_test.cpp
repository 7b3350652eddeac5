#include "platform/foundation/operation_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Operation;
using platform::OperationQueue;
using Priority = Operation::QueuePriority;

// Operations that hold until the test lets them go, with what the test watches.
class Gate {
public:
    // An operation body: counts itself running, waits for a permit, logs `name`.
    std::function<void()> body(std::string name = {}) {
        return [this, name] {
            std::unique_lock lock(mutex_);
            maxRunning_ = std::max(maxRunning_, ++running_);
            cv_.notify_all();
            cv_.wait_for(lock, std::chrono::seconds(20), [&] { return permits_ > 0; });
            --permits_;
            --running_;
            ++finished_;
            if (!name.empty()) log_.push_back(name);
            cv_.notify_all();
        };
    }
    void release(int permits) {
        std::lock_guard lock(mutex_);
        permits_ += permits;
        cv_.notify_all();
    }
    // Waits (real-time safety limit) until `running` operations hold and `finished` have ended.
    bool waitFor(int running, int finished) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(20),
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
    EXPECT_EQ(queue.operationCount(), 6u);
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
    running->setCompletionBlock([&] { runningCompleted = running->isFinished(); });
    queue.addOperation(running);
    ASSERT_TRUE(gate.waitFor(1, 0));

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

    auto addedCancelled = std::make_shared<Operation>([&] { ++calls; });
    addedCancelled->cancel();
    queue.addOperation(addedCancelled);
    EXPECT_EQ(queue.operationCount(), 1u);

    gate.release(1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(runningCompleted);
    for (const auto& operation : {cancelledAlone, cancelledByQueue, addedCancelled}) {
        EXPECT_TRUE(operation->isCancelled());
        EXPECT_FALSE(operation->isExecuting());
        EXPECT_FALSE(operation->isFinished());
    }
}

class RecordingOperation : public Operation {
public:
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
    queue.setMaxConcurrentOperationCount(1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(ran);
}

}  // namespace
