#include "platform/foundation/operation_queue.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <thread>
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

}  // namespace

struct OperationQueueCore : std::enable_shared_from_this<OperationQueueCore> {
    mutable std::mutex mutex;
    std::condition_variable emptied;
    std::string name;
    int width = OperationQueue::kDefaultMaxConcurrentOperationCount;
    std::deque<std::shared_ptr<Operation>> waiting;     // in the order added
    std::vector<std::shared_ptr<Operation>> running;    // one thread each

    std::size_t effectiveWidth() const {
        if (width >= 0) return static_cast<std::size_t>(width);
        return std::max(1u, std::thread::hardware_concurrency());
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

    // Starts threads for what the width allows. Under the lock.
    void startWhatFits() {
        while (auto operation = takeNext()) {
            std::thread([core = shared_from_this(), operation = std::move(operation), name = name]() mutable {
                Thread::setCurrentName(name);
                core->work(std::move(operation));
            }).detach();
        }
    }

    // Runs operations on this thread until none is left to start.
    void work(std::shared_ptr<Operation> operation) {
        while (operation) {
            operation->main();
            std::function<void()> completion;
            {
                std::lock_guard lock(operation->mutex_);
                operation->state_ = Operation::State::Finished;
                completion = std::move(operation->completion_);
            }
            if (completion) completion();
            completion = nullptr;
            const auto finished = std::move(operation);   // released outside the lock
            std::lock_guard lock(mutex);
            std::erase(running, finished);
            operation = takeNext();
            if (running.empty() && waiting.empty()) emptied.notify_all();
        }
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
};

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
}

OperationQueue::~OperationQueue() {
    std::deque<std::shared_ptr<Operation>> waiting;
    {
        std::lock_guard lock(core_->mutex);
        waiting = core_->waiting;
    }
    for (auto& operation : waiting) operation->cancel();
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
