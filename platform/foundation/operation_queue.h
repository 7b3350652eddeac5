// Operations and the queues that run them: a fixed width of operations at a time; waiting operations
// start by queue priority, then in the order they were added. A queue keeps a thread for the next
// operations, returned to a fresh thread's state after each one (Thread::resetCurrent), and lets it
// end after a few seconds without work; idle threads end at once with their queue, and at exit.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct OperationQueueCore;

class Operation {
public:
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    // An operation running `block` (subclasses override main() instead).
    explicit Operation(std::function<void()> block = {});
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // An operation that has not started then never runs, nor calls its completion block, and leaves its
    // queue at once. A running one only sees isCancelled() turn true.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);   // read when the queue picks what starts next
    double threadPriority() const;                   // advisory, 0 to 1
    void setThreadPriority(double priority);
    // Runs on the operation's thread once it has finished.
    void setCompletionBlock(std::function<void()> block);

protected:
    // The work; by default runs the block. Long work checks isCancelled().
    virtual void main();

private:
    friend struct OperationQueueCore;
    enum class State { Ready, Executing, Finished };

    mutable std::mutex mutex_;
    std::function<void()> block_;
    std::function<void()> completion_;
    QueuePriority priority_ = QueuePriority::Normal;
    double threadPriority_ = 0.5;
    State state_ = State::Ready;
    bool cancelled_ = false;
    bool added_ = false;
    std::weak_ptr<OperationQueueCore> queue_;
};

class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;   // the processor count

    explicit OperationQueue(std::string name = {},
                            int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);
    // Cancels the waiting operations; running ones end on their own threads, idle threads at once.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    std::string name() const;
    void setName(std::string name);   // names the threads of the operations started afterwards
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int width);   // 0 starts nothing; negative: the default

    // Throws std::invalid_argument for a null operation or one already added to a queue.
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);
    // Cancels every operation of the queue, waiting or running.
    void cancelAllOperations();
    // Operations waiting or running (a running one counts until its completion block has returned).
    std::size_t operationCount() const;
    // Blocks until the queue is empty. Never call it from one of the queue's operations.
    void waitUntilAllOperationsAreFinished();

    // The queues of the process that have operations waiting or running, by name, with
    // operationCount() of each (what the app still has under way, for status and diagnostics).
    struct Busy {
        std::string name;
        std::size_t operations = 0;
    };
    static std::vector<Busy> busyQueues();

    // Ends every queue's idle threads and joins them; later, a thread ends as soon as it finds no work.
    // Installed as an exit handler with the first thread; a library whose exit handler frees what such
    // threads keep (per-thread state) installs it again after its own, so that it runs first.
    static void endIdleThreads();

private:
    std::shared_ptr<OperationQueueCore> core_;
};

}  // namespace platform
