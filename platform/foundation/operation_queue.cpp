#include "platform/foundation/operation_queue.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <atomic>
#include <chrono>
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

// Each operation runs on a new thread, and glibc hands new threads arenas of their own, up to eight a
// core: memory freed by one operation's thread stays in that thread's arena, in pieces the next
// threads, given other arenas, never reuse. Resident size then grew with every operation run (about
// 10 KB an uploaded photo over a photo backup). Two arenas keep the freed memory where the next
// operations take it from. Set while the program loads, before any thread has made an arena.
constexpr int kMallocArenas = 2;
[[maybe_unused]] const bool queueMallocArenasLimited = ::mallopt(M_ARENA_MAX, kMallocArenas) == 1;

// How long a queue's thread waits idle for its next operation before it ends. Real time: how long a
// thread is kept is no part of what the app times.
constexpr std::chrono::seconds kIdleLinger{5};

// Every queue core, so that idle threads can be ended before the process's own exit handlers run.
struct CoreRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<OperationQueueCore>> cores;
    bool exitHandlerInstalled = false;
};

CoreRegistry& coreRegistry() {
    static auto* const registry = new CoreRegistry;   // never destroyed: used while the process exits
    return *registry;
}

// Set once the process exits: from then on a thread ends as soon as it finds nothing to run.
std::atomic<bool>& exitingFlag() {
    static std::atomic<bool> exiting{false};
    return exiting;
}

bool exiting() { return exitingFlag().load(); }

void installExitHandler() {
    auto& registry = coreRegistry();
    std::lock_guard lock(registry.mutex);
    if (std::exchange(registry.exitHandlerInstalled, true)) return;
    std::atexit(&OperationQueue::endIdleThreads);
}

}  // namespace

struct OperationQueueCore : std::enable_shared_from_this<OperationQueueCore> {
    // A thread of the queue: running an operation, or idle and waiting to be handed the next one.
    struct Worker {
        std::thread thread;                   // empty once detached, or taken by the exit handler to join
        std::condition_variable handedOver;   // with the queue's mutex
        std::shared_ptr<Operation> next;      // handed over while idle
        bool idle = false;
    };

    mutable std::mutex mutex;
    std::condition_variable emptied;
    std::string name;
    int width = OperationQueue::kDefaultMaxConcurrentOperationCount;
    std::deque<std::shared_ptr<Operation>> waiting;     // in the order added
    std::vector<std::shared_ptr<Operation>> running;    // one thread each
    std::list<std::shared_ptr<Worker>> workers;         // alive; the idle ones last, the latest idle at the end
    bool closing = false;                               // the queue is gone: threads end when they find no work

    std::size_t effectiveWidth() const {
        if (width >= 0) return static_cast<std::size_t>(width);
        static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());   // reads /sys
        return processors;
    }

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

    // Idle threads handed an operation, to be woken once the lock is released: woken under it, a
    // thread would wake only to wait for the lock.
    using Handed = std::vector<std::shared_ptr<Worker>>;

    static void wake(const Handed& handed) {
        for (const auto& worker : handed) worker->handedOver.notify_one();
    }

    // Hands what the width allows to idle threads, the one idle the shortest first, and starts threads
    // for the rest. Under the lock; the threads handed work are returned for wake().
    [[nodiscard]] Handed startWhatFits() {
        Handed handed;
        while (auto operation = takeNext()) {
            if (!workers.empty() && workers.back()->idle) {
                const auto& worker = workers.back();
                worker->idle = false;
                worker->next = std::move(operation);
                handed.push_back(worker);
                workers.splice(workers.begin(), workers, std::prev(workers.end()));   // busy ones first
            } else {
                spawn(std::move(operation));
            }
        }
        return handed;
    }

    void spawn(std::shared_ptr<Operation> operation) {
        installExitHandler();
        auto worker = std::make_shared<Worker>();
        workers.push_front(worker);
        // The thread's first step takes the lock, which the caller holds until the worker is complete.
        worker->thread = std::thread([core = shared_from_this(), worker, operation = std::move(operation)]() mutable {
            core->work(*worker, std::move(operation));
        });
    }

    // Runs operations, idling between them, until none comes within the linger or the queue closes.
    void work(Worker& self, std::shared_ptr<Operation> operation) {
        std::string threadName;
        {
            std::lock_guard lock(mutex);
            threadName = name;
        }
        Thread::setCurrentName(threadName);
        while (operation) {
            run(*operation);
            // What one operation left on the thread never reaches the next.
            Thread::resetCurrent(threadName);
            std::unique_lock lock(mutex);
            std::erase(running, operation);
            auto next = takeNext();
            if (running.empty() && waiting.empty()) emptied.notify_all();
            if (!next) {
                // Idle from now, so that the next operation comes to this thread; the finished
                // operation, and what it holds, goes before the thread waits.
                const bool waits = becomeIdle(self);
                lock.unlock();
                operation.reset();
                lock.lock();
                next = awaitNext(self, lock, waits);
            }
            if (next && threadName != name) Thread::setCurrentName(threadName = name);
            lock.unlock();
            operation = std::move(next);   // the finished one is released outside the lock
        }
    }

    // Marks the thread idle, the first to be handed work; false when it is to end instead (the queue
    // closed, or the process is exiting). Under the lock.
    bool becomeIdle(Worker& self) {
        if (closing || exiting()) return false;
        self.idle = true;
        const auto entry = std::find_if(workers.begin(), workers.end(), [&](const auto& w) { return w.get() == &self; });
        workers.splice(workers.end(), workers, entry);   // the latest idle is handed work first
        return true;
    }

    // Waits idle for an operation to be handed over; null when none came within the linger, the queue
    // closed or the process is exiting, and the thread then leaves the queue. Under the lock.
    std::shared_ptr<Operation> awaitNext(Worker& self, std::unique_lock<std::mutex>& lock, bool waits) {
        if (waits) self.handedOver.wait_for(lock, kIdleLinger, [&] { return self.next || closing || exiting(); });
        self.idle = false;
        if (self.next) return std::move(self.next);
        // Only the exit handler joins (it has taken the thread); otherwise the thread ends on its own.
        if (self.thread.joinable()) self.thread.detach();
        workers.erase(std::find_if(workers.begin(), workers.end(), [&](const auto& w) { return w.get() == &self; }));
        return nullptr;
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
        Handed handed;
        {
            std::lock_guard lock(mutex);
            {
                std::lock_guard operationLock(operation->mutex_);
                if (operation->added_) throw std::invalid_argument("OperationQueue: operation already added to a queue");
                operation->added_ = true;
                if (operation->cancelled_) return;
                operation->queue_ = weak_from_this();
            }
            waiting.push_back(std::move(operation));
            handed = startWhatFits();
        }
        wake(handed);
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

    // Idle threads end at once; busy ones when their operation returns.
    void close() {
        std::lock_guard lock(mutex);
        closing = true;
        for (const auto& worker : workers) worker->handedOver.notify_one();
    }

    // At exit: wakes the idle threads to end and hands them over to be joined.
    std::vector<std::thread> takeIdleThreads() {
        std::lock_guard lock(mutex);
        std::vector<std::thread> idle;
        for (const auto& worker : workers) {
            if (!worker->idle || !worker->thread.joinable()) continue;
            idle.push_back(std::move(worker->thread));
            worker->handedOver.notify_one();
        }
        return idle;
    }

    void registerCore() {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        std::erase_if(registry.cores, [](const auto& core) { return core.expired(); });
        registry.cores.push_back(weak_from_this());
    }
};

void OperationQueue::endIdleThreads() {
    exitingFlag() = true;
    std::vector<std::shared_ptr<OperationQueueCore>> cores;
    {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& weak : registry.cores)
            if (auto core = weak.lock()) cores.push_back(std::move(core));
    }
    for (const auto& core : cores)
        for (auto& thread : core->takeIdleThreads()) thread.join();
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
    OperationQueueCore::Handed handed;
    {
        std::lock_guard lock(core_->mutex);
        core_->width = width < 0 ? kDefaultMaxConcurrentOperationCount : width;
        handed = core_->startWhatFits();
    }
    OperationQueueCore::wake(handed);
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

std::vector<OperationQueue::Busy> OperationQueue::busyQueues() {
    std::vector<std::shared_ptr<OperationQueueCore>> cores;
    {
        auto& registry = coreRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& weak : registry.cores)
            if (auto core = weak.lock()) cores.push_back(std::move(core));
    }
    std::vector<Busy> busy;
    for (const auto& core : cores) {
        std::lock_guard lock(core->mutex);
        if (const std::size_t count = core->waiting.size() + core->running.size(); count > 0)
            busy.push_back({core->name, count});
    }
    return busy;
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
