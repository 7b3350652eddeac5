/*
 * Turns closures into work on three kinds of queue: posts to the main run loop, calls on a thread
 * owned by a serial queue, and entries in the priority lists of a shared pool. Each kind
 * implements schedule(), which after() and the timer source build on, so a timed closure runs
 * where the queue's blocks run. The pool and the main and global queues are never freed, so raw
 * pointers to them stay valid. The timer source guards its state with a mutex, a generation number
 * and a running-thread mark, because rescheduling and cancelling can race with a firing.
 */
#include "platform/foundation/dispatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/thread.h"

namespace platform {
namespace {

// Set by a worker around each block and by sync() around its inline call, so isCurrent() needs no
// lock. Null on a thread that is running no global block.
thread_local const DispatchQueue* runningGlobalQueue = nullptr;

// Counts a block handed to a global queue until its holder, the queued work, is released (after
// the block has run).
struct BlockInFlight {
    explicit BlockInFlight(std::atomic<std::size_t>& count) : count(count) { ++count; }
    ~BlockInFlight() { --count; }
    BlockInFlight(const BlockInFlight&) = delete;
    BlockInFlight& operator=(const BlockInFlight&) = delete;
    std::atomic<std::size_t>& count;
};

RunLoop::TimerSpec inEveryMode(RunLoop::TimerSpec timing) {
    timing.mode = RunLoop::Mode::Common;
    return timing;
}

class MainQueue final : public DispatchQueue {
public:
    const std::string& label() const override { return label_; }
    void async(std::function<void()> fn) override { RunLoop::main().post(std::move(fn)); }
    void sync(std::function<void()> fn) override { RunLoop::main().postAndWait(std::move(fn)); }
    bool isCurrent() const override { return RunLoop::isMainThread(); }

private:
    std::shared_ptr<Timer> schedule(const RunLoop::TimerSpec& timing, std::function<void()> fn) override {
        RunLoop::TimerSpec named = inEveryMode(timing);
        // Read before the closure is moved below; the run loop would otherwise see only the type
        // of the wrapping lambda.
        if (!named.origin) named.origin = &fn.target_type();
        return RunLoop::main().addTimer(named, [fn = std::move(fn)](Timer&) { fn(); });
    }

    const std::string label_ = "main";
};

class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label) : label_(std::move(label)), thread_(Thread::start(label_)) {}

    const std::string& label() const override { return label_; }
    void async(std::function<void()> fn) override {
        // The captured pointer keeps the queue and its thread alive until the block has run, even
        // if the caller drops its last reference right after this call.
        thread_->perform([self = shared_from_this(), fn = std::move(fn)] { fn(); });
    }
    void sync(std::function<void()> fn) override { thread_->perform(std::move(fn), true); }
    bool isCurrent() const override { return thread_->isCurrent(); }

private:
    std::shared_ptr<Timer> schedule(const RunLoop::TimerSpec& timing, std::function<void()> fn) override {
        return thread_->runLoop().addTimer(inEveryMode(timing),
                                           [self = shared_from_this(), fn = std::move(fn)](Timer&) { fn(); });
    }

    // Must stay declared before thread_, which is initialised from it.
    const std::string label_;
    const std::shared_ptr<Thread> thread_;   // ends (cancelled and joined) with the queue
};

// The threads behind the global queues, and one thread for their timers. Never destroyed.
class Pool {
public:
    static Pool& instance() {
        // The workers wait on the mutex and condition for as long as the process lives, so
        // destroying them at exit would pull them from under running threads.
        static auto* pool = new Pool;
        return *pool;
    }

    void submit(DispatchQueue::Priority priority, const DispatchQueue* queue, std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            // The enumerator's value is the list index, so the order of Priority is also the order
            // in which workers search.
            waiting_[static_cast<std::size_t>(priority)].push_back({queue, std::move(fn)});
        }
        cv_.notify_one();
    }

    RunLoop& timerLoop() { return timerThread_->runLoop(); }

private:
    struct Work {
        const DispatchQueue* queue;
        std::function<void()> fn;
    };

    Pool() : timerThread_(Thread::start("dispatch-timers")) {
        // hardware_concurrency() may return 0 when the count is unknown; the floor covers that
        // too. Two cores give 4 workers, sixteen give 16.
        const unsigned count = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            workers_.push_back(Thread::start("dispatch-worker-" + std::to_string(i + 1), [this] { work(); }));
    }

    // Each pass takes the oldest entry of the highest non-empty priority and runs it unlocked.
    // With one Low and two High blocks waiting, both High ones start first. Priority decides only
    // the starting order: a running block is not interrupted.
    void work() {
        for (;;) {
            // Local to the pass, so the closure and its captures are destroyed before the worker
            // sleeps again; the queue's in-flight count drops at that point.
            Work work;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] {
                    return std::any_of(waiting_.begin(), waiting_.end(), [](const auto& q) { return !q.empty(); });
                });
                // The wait ended with the lock still held and a list non-empty, so the search
                // cannot reach end().
                auto& queue = *std::find_if(waiting_.begin(), waiting_.end(), [](const auto& q) { return !q.empty(); });
                work = std::move(queue.front());
                queue.pop_front();
            }
            runningGlobalQueue = work.queue;
            work.fn();
            runningGlobalQueue = nullptr;
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::array<std::deque<Work>, 4> waiting_;   // by priority, highest first
    const std::shared_ptr<Thread> timerThread_;
    std::vector<std::shared_ptr<Thread>> workers_;
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue(Priority priority, std::string label) : priority_(priority), label_(std::move(label)) {}

    const std::string& label() const override { return label_; }
    void async(std::function<void()> fn) override {
        // std::function needs a copyable closure and BlockInFlight cannot be copied, so the
        // closure shares it. Copies count as one block, which is counted from before it is queued.
        Pool::instance().submit(priority_, this,
                                [fn = std::move(fn), inFlight = std::make_shared<BlockInFlight>(blocks_)] { fn(); });
    }
    std::size_t blocksInFlight() const { return blocks_.load(); }
    void sync(std::function<void()> fn) override {
        // Runs on the calling thread, so it needs no free worker and is not counted in blocks_.
        // The outer queue is put back afterwards, which keeps isCurrent() right in nested calls.
        const DispatchQueue* outer = std::exchange(runningGlobalQueue, this);
        fn();
        runningGlobalQueue = outer;
    }
    bool isCurrent() const override { return runningGlobalQueue == this; }

private:
    std::shared_ptr<Timer> schedule(const RunLoop::TimerSpec& timing, std::function<void()> fn) override {
        // The timer thread only hands the block over, copying fn because a repeating timer needs
        // it again. A slow block can therefore overlap the next one on another worker.
        return Pool::instance().timerLoop().addTimer(timing, [this, fn = std::move(fn)](Timer&) { async(fn); });
    }

    const Priority priority_;
    const std::string label_;
    std::atomic<std::size_t> blocks_{0};   // handed over with async(), waiting or running
};

// The entries follow the order of the Priority enumerators, because global() indexes by the
// enumerator's value.
std::array<std::shared_ptr<GlobalQueue>, 4>& globalQueues() {
    static auto* queues = new std::array<std::shared_ptr<GlobalQueue>, 4>{
        std::make_shared<GlobalQueue>(DispatchQueue::Priority::High, "global-high"),
        std::make_shared<GlobalQueue>(DispatchQueue::Priority::Default, "global-default"),
        std::make_shared<GlobalQueue>(DispatchQueue::Priority::Low, "global-low"),
        std::make_shared<GlobalQueue>(DispatchQueue::Priority::Background, "global-background"),
    };
    return *queues;
}

}  // namespace

// A schedule runs only once a timer is set and the source is resumed, in either order. Cancelling
// is final: later calls to setTimer(), setEventHandler() or resume() start nothing.
class DispatchTimerSourceImpl final : public DispatchTimerSource,
                                      public std::enable_shared_from_this<DispatchTimerSourceImpl> {
public:
    explicit DispatchTimerSourceImpl(std::shared_ptr<DispatchQueue> queue) : queue_(std::move(queue)) {}
    // A firing holds a strong reference, so no handler is under way here and cancel() does not
    // wait.
    ~DispatchTimerSourceImpl() override { cancel(); }

    void setTimer(double startDelaySeconds, double intervalSeconds, std::uint64_t, bool wallClock) override {
        std::unique_lock lock(mutex_);
        spec_ = {.interval = intervalSeconds, .wallClock = wallClock};
        // Kept as an absolute instant so that suspended time counts: a delay of 5 s resumed 2 s
        // later leaves 3 s.
        startAt_ = Clock::later(reading(wallClock), startDelaySeconds);
        timerSet_ = true;
        reschedule(lock);
    }

    void setEventHandler(std::function<void()> handler) override {
        // After the swap this holds the old handler. Declared before the lock, it is destroyed
        // after the unlock, so captured objects may call back into this source as they go.
        auto replacement = std::make_shared<std::function<void()>>(std::move(handler));
        std::lock_guard lock(mutex_);
        if (!cancelled_) handler_.swap(replacement);
    }

    void resume() override {
        std::unique_lock lock(mutex_);
        // A second resume() must not restart a schedule already running.
        if (std::exchange(resumed_, true)) return;
        reschedule(lock);
    }

    void cancel() override {
        std::shared_ptr<Timer> timer;
        std::shared_ptr<std::function<void()>> handler;   // released outside the lock
        {
            std::unique_lock lock(mutex_);
            cancelled_ = true;
            ++generation_;
            timer = std::move(timer_);
            handler = std::move(handler_);
            // A handler that cancels its own source would wait for itself forever, so only other
            // threads wait for the run to end.
            if (runningOn_ != std::this_thread::get_id())
                idle_.wait(lock, [&] { return runningOn_ == std::thread::id(); });
        }
        if (timer) timer->invalidate();
    }

    bool isCancelled() const override {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

    bool usesWallClock() const override {
        std::lock_guard lock(mutex_);
        return spec_.wallClock;
    }

private:
    // Replaces the running schedule. Called with the lock held; returns with it held.
    void reschedule(std::unique_lock<std::mutex>& lock) {
        if (cancelled_) return;
        auto old = std::move(timer_);
        // Advanced even when no new timer starts, so a firing the old timer has already queued
        // fails the comparison in fire().
        const std::uint64_t generation = ++generation_;
        if (resumed_ && timerSet_) {
            // Nanoseconds to seconds: a start at 12,500,000,000 read at 10,000,000,000 gives 2.5.
            // A start already past gives a negative delay.
            spec_.firstDelay = static_cast<double>(startAt_ - reading(spec_.wallClock)) / 1e9;
            // A strong pointer would form a cycle, since the source owns the timer and the timer
            // owns this closure.
            std::weak_ptr<DispatchTimerSourceImpl> weak = weak_from_this();
            timer_ = queue_->schedule(spec_, [weak, generation] {
                if (auto self = weak.lock()) self->fire(generation);
            });
        }
        // Done last, because the unlock lets another setTimer() or cancel() in, which must find
        // the new timer and generation already stored.
        if (old) {
            lock.unlock();   // a firing under way may need the lock to end
            old->invalidate();
            lock.lock();
        }
    }

    static std::int64_t reading(bool wallClock) {
        const Clock& clock = Clock::current();
        return wallClock ? clock.wallNanos() : clock.monotonicNanos();
    }

    // On the queue. A firing that finds the handler still running (global queues) is dropped.
    void fire(std::uint64_t generation) {
        std::shared_ptr<std::function<void()>> handler;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || generation != generation_ || !handler_ || !*handler_ ||
                runningOn_ != std::thread::id())
                return;
            // The extra reference keeps the handler alive if it is replaced or cancelled while it
            // runs.
            handler = handler_;
            runningOn_ = std::this_thread::get_id();
        }
        (*handler)();
        std::lock_guard lock(mutex_);
        runningOn_ = std::thread::id();
        idle_.notify_all();
    }

    const std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    RunLoop::TimerSpec spec_;
    std::int64_t startAt_ = 0;   // the first firing, on the clock the timing names (ns)
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<std::function<void()>> handler_;
    std::uint64_t generation_ = 0;   // of the current schedule; older timers' firings are ignored
    std::thread::id runningOn_;      // the thread running the handler, if any
    bool timerSet_ = false;
    bool resumed_ = false;
    bool cancelled_ = false;
};

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(Priority priority) {
    return globalQueues()[static_cast<std::size_t>(priority)];
}

std::vector<Thread::Busy> DispatchQueue::busyQueues() {
    std::vector<Thread::Busy> busy;
    // The counts are read one after another, not at a single instant.
    for (const auto& queue : globalQueues())
        if (const std::size_t blocks = queue->blocksInFlight(); blocks > 0) busy.push_back({queue->label(), blocks});
    return busy;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::after(double seconds, std::function<void()> fn) {
    // The returned timer is dropped, so the caller has no handle to withdraw the call.
    schedule({.firstDelay = seconds}, std::move(fn));
}

// Concurrent callers wait for the first to finish; if fn throws, the flag stays unset and a later
// call tries again.
void dispatchOnce(std::once_flag& flag, const std::function<void()>& fn) { std::call_once(flag, fn); }

std::shared_ptr<DispatchTimerSource> DispatchTimerSource::create(std::shared_ptr<DispatchQueue> queue) {
    return std::make_shared<DispatchTimerSourceImpl>(std::move(queue));
}

}  // namespace platform
