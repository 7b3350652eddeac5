#include "platform/foundation/operation_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <list>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/thread.h"

namespace platform {

namespace {

// How long a queue's thread waits for more work before it ends.
constexpr std::chrono::seconds kIdleLinger{5};

// Every queue core, so that idle threads can be ended before the process's own exit handlers run.
struct CoreRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<OperationQueueCore>> cores;
    bool exitHandlerInstalled = false;
};

// Set once the process exits: from then on a thread ends as soon as it finds nothing to run.
std::atomic<bool> exiting{false};

CoreRegistry& coreRegistry() {
    static auto* const registry = new CoreRegistry;   // never destroyed: used while the process exits
    return *registry;
}

}  // namespace

struct OperationQueueCore : std::enable_shared_from_this<OperationQueueCore> {
    // A thread of the queue. `thread` is empty once the exit handler has taken it to join.
    struct Worker {
        std::thread thread;
        bool busy = false;   // running an operation
        bool idle = false;   // waiting for one
    };

    mutable std::mutex mutex;
    std::condition_variable emptied;
    std::condition_variable workArrived;
    std::string name;
    int width = OperationQueue::kDefaultMaxConcurrentOperationCount;
    std::deque<std::shared_ptr<Operation>> waiting;     // in the order added
    std::vector<std::shared_ptr<Operation>> running;
    std::list<Worker> workers;                         // threads alive, idle or running an operation
    bool closing = false;                              // the queue is gone

    std::size_t effectiveWidth() const {
        if (width >= 0) return static_cast<std::size_t>(width);
        return std::max(1u, std::thread::hardware_concurrency());
    }

    bool canStartOne() const { return running.size() < effectiveWidth() && !waiting.empty(); }

    // Takes the waiting operation to start next and marks it executing, or returns null. Under the lock.
    std::shared_ptr<Operation> takeNext() {
        while (running.size() < effectiveWidth() && !waiting.empty()) {
            auto best = waiting.begin();
            for (auto it = waiting.begin(); it != waiting.end(); ++it)
                if ((*it)->queuePriority() > (*best)->queuePriority()) best = it;
            auto operation = std::move(*best);
            waiting.erase(best);
            std::lock_guard lock(operation->mutex_);
            if (operation->cancelled_) continue;
            operation->state_ = Operation::State::Executing;
            running.push_back(operation);
            return operation;
        }
        return nullptr;
    }

    // Wakes idle threads for what the width allows and starts threads for the rest. Under the lock.
    void startWhatFits() {
        if (closing) return;
        const std::size_t startable =
            std::min(effectiveWidth() - std::min(effectiveWidth(), running.size()), waiting.size());
        if (startable == 0) return;
        std::size_t available = 0;   // idle, or started and not yet at work
        for (const auto& worker : workers) available += worker.busy ? 0 : 1;
        if (available > 0) workArrived.notify_all();
        for (std::size_t i = available; i < startable; ++i) spawn();
    }

    void spawn() {
        installExitHandler();
        workers.emplace_back();
        auto worker = std::prev(workers.end());
        worker->thread = std::thread([core = shared_from_this(), worker, name = name] {
            Thread::setCurrentName(name);
            core->work(worker, name);
        });
    }

    // Runs operations until none comes within the linger, or the queue closes.
    void work(std::list<Worker>::iterator self, std::string threadName) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (auto operation = takeNext()) {
                if (threadName != name) Thread::setCurrentName(threadName = name);
                self->busy = true;
                lock.unlock();
                run(*operation);
                lock.lock();
                // Free again within the same hold of the lock, so that an operation added next finds this thread.
                self->busy = false;
                std::erase(running, operation);
                if (running.empty() && waiting.empty()) emptied.notify_all();
                lock.unlock();
                operation.reset();   // released outside the lock
                lock.lock();
                continue;
            }
            if (closing || exiting) break;
            self->idle = true;
            const bool woken =
                workArrived.wait_for(lock, kIdleLinger, [&] { return closing || exiting || canStartOne(); });
            self->idle = false;
            if (!woken) break;   // nothing came within the linger
        }
        // Only the exit handler joins (it has taken the thread); otherwise the thread ends on its own.
        if (self->thread.joinable()) self->thread.detach();
        workers.erase(self);
    }

    static void run(Operation& operation) {
        operation.main();
        std::function<void()> completion;
        {
            std::lock_guard lock(operation.mutex_);
            operation.state_ = Operation::State::Finished;
            completion = std::move(operation.completion_);
        }
        if (completion) completion();
    }

    void add(std::shared_ptr<Operation> operation) {
        std::lock_guard lock(mutex);
        {
            std::lock_guard operationLock(operation->mutex_);
            if (operation->added_) throw std::invalid_argument("OperationQueue: operation already added to a queue");
            operation->added_ = true;
            if (operation->cancelled_) return;
            operation->queue_ = weak_from_this();
        }
        waiting.push_back(std::move(operation));
        startWhatFits();
    }

    void removeWaiting(const Operation* operation) {
        std::shared_ptr<Operation> removed;   // released outside the lock
        std::lock_guard lock(mutex);
        auto it = std::find_if(waiting.begin(), waiting.end(), [&](const auto& op) { return op.get() == operation; });
        if (it == waiting.end()) return;
        removed = std::move(*it);
        waiting.erase(it);
        if (running.empty() && waiting.empty()) emptied.notify_all();
    }

    // Idle threads end at once; threads running an operation end when it returns.
    void close() {
        std::lock_guard lock(mutex);
        closing = true;
        workArrived.notify_all();
    }

    // At exit: wakes the idle threads to end and hands them over to be joined.
    std::vector<std::thread> endIdleThreads() {
        std::lock_guard lock(mutex);
        std::vector<std::thread> toJoin;
        for (auto& worker : workers)
            if (worker.idle && worker.thread.joinable()) toJoin.push_back(std::move(worker.thread));
        workArrived.notify_all();
        return toJoin;
    }

    void registerCore() {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        std::erase_if(registry.cores, [](const auto& core) { return core.expired(); });
        registry.cores.push_back(weak_from_this());
    }

    static void installExitHandler() {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        if (std::exchange(registry.exitHandlerInstalled, true)) return;
        std::atexit(&OperationQueue::endIdleThreads);
    }
};

void OperationQueue::endIdleThreads() {
    exiting = true;
    std::vector<std::shared_ptr<OperationQueueCore>> cores;
    {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& weak : registry.cores)
            if (auto core = weak.lock()) cores.push_back(std::move(core));
    }
    for (const auto& core : cores)
        for (auto& thread : core->endIdleThreads()) thread.join();
}
// --- Operation

Operation::Operation(std::function<void()> block) : block_(std::move(block)) {}

void Operation::main() {
    if (block_) block_();
}

void Operation::cancel() {
    std::shared_ptr<OperationQueueCore> queue;
    std::function<void()> completion;   // released outside the lock
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        if (state_ != State::Ready) return;
        completion = std::move(completion_);
        queue = queue_.lock();
    }
    if (queue) queue->removeWaiting(this);
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Executing;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Finished;
}

Operation::QueuePriority Operation::queuePriority() const {
    std::lock_guard lock(mutex_);
    return priority_;
}

void Operation::setQueuePriority(QueuePriority priority) {
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

double Operation::threadPriority() const {
    std::lock_guard lock(mutex_);
    return threadPriority_;
}

void Operation::setThreadPriority(double priority) {
    std::lock_guard lock(mutex_);
    threadPriority_ = std::clamp(priority, 0.0, 1.0);
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

// --- OperationQueue

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : core_(std::make_shared<OperationQueueCore>()) {
    core_->name = std::move(name);
    core_->width = maxConcurrentOperationCount;
    core_->registerCore();
}

OperationQueue::~OperationQueue() {
    std::deque<std::shared_ptr<Operation>> waiting;
    {
        std::lock_guard lock(core_->mutex);
        waiting = core_->waiting;
    }
    for (auto& operation : waiting) operation->cancel();
    core_->close();
}

std::string OperationQueue::name() const {
    std::lock_guard lock(core_->mutex);
    return core_->name;
}

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(core_->mutex);
    core_->name = std::move(name);
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->width;
}

void OperationQueue::setMaxConcurrentOperationCount(int width) {
    std::lock_guard lock(core_->mutex);
    core_->width = width < 0 ? kDefaultMaxConcurrentOperationCount : width;
    core_->startWhatFits();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) throw std::invalid_argument("OperationQueue: null operation");
    core_->add(std::move(operation));
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<Operation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<Operation>> all;
    {
        std::lock_guard lock(core_->mutex);
        all.assign(core_->waiting.begin(), core_->waiting.end());
        all.insert(all.end(), core_->running.begin(), core_->running.end());
    }
    for (auto& operation : all) operation->cancel();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->waiting.size() + core_->running.size();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(core_->mutex);
    core_->emptied.wait(lock, [&] { return core_->waiting.empty() && core_->running.empty(); });
}

}  // namespace platform
