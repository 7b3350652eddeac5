/*
 * Gives a thread a queue of posted calls and a list of timers, and runs them one at a time on that
 * thread. Other threads add work under the loop's mutex, bump a change counter and signal;
 * runOnceUntil() on the owning thread handles one item through handleOne() or sleeps on the clock
 * until the counter moves or a deadline comes. Callbacks run with the mutex released, so they may
 * post, schedule or run the loop again. A thread-local holder creates the loop on first use and
 * closes it when the thread ends, while the main loop is kept for the life of the process.
 */
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform {
namespace {

constexpr std::int64_t kRunLoopNever = std::numeric_limits<std::int64_t>::max();
// Floor for the period of a repeating timer. It keeps interval_ above zero for any repeat, which
// reschedule() needs because it divides by it; a period of 1e-9 s becomes 1e-4 s.
constexpr double kMinRepeatSeconds = 1e-4;

// Adds a delay without overflowing past the largest value, which stands for "no deadline": a base
// 5 below the maximum plus 10 gives kRunLoopNever rather than wrapping.
std::int64_t addSaturated(std::int64_t base, std::int64_t delta) {
    if (delta > 0 && base > kRunLoopNever - delta) return kRunLoopNever;
    return base + delta;
}

bool firesIn(RunLoop::Mode timerMode, RunLoop::Mode runMode) {
    return timerMode == RunLoop::Mode::Common || runMode == RunLoop::Mode::Common || timerMode == runMode;
}

// Both readings of the clock, taken once per decision.
struct Now {
    std::int64_t mono;
    std::int64_t wall;
    static Now read() {
        const Clock& clock = Clock::current();
        return {clock.monotonicNanos(), clock.wallNanos()};
    }
};

class LoopImpl;

// A timer's state is split between two locks. The deadline belongs to the loop's mutex, while
// validity, the callback and the firing flag belong to the timer's own mutex. The two are not held
// together: the loop unlocks before fire() or disarm(), and invalidate() lets go of its own lock
// before it calls unschedule().
class TimerImpl final : public Timer {
public:
    TimerImpl(std::weak_ptr<LoopImpl> loop, std::thread::id owner, const RunLoop::TimerSpec& timing,
              std::function<void(Timer&)> fn, std::uint64_t seq, const Now& now)
        : loop_(std::move(loop)),
          owner_(owner),
          interval_(timing.interval > 0 ? Clock::toNanos(std::max(timing.interval, kMinRepeatSeconds)) : 0),
          wallClock_(timing.wallClock),
          mode_(timing.mode),
          standing_(timing.standing),
          origin_(timing.origin ? timing.origin : &fn.target_type()),
          seq_(seq),
          deadline_(Clock::later(timing.wallClock ? now.wall : now.mono, timing.firstDelay)),
          fn_(std::make_shared<std::function<void(Timer&)>>(std::move(fn))) {}

    void invalidate() override;
    bool isValid() const override {
        std::lock_guard lock(mutex_);
        return valid_;
    }
    double interval() const override { return static_cast<double>(interval_) / 1e9; }

    // Schedule, read and changed by the loop under its mutex.
    RunLoop::Mode mode() const { return mode_; }
    std::uint64_t seq() const { return seq_; }
    bool repeats() const { return interval_ > 0; }
    bool standing() const { return standing_; }
    const std::type_info& origin() const { return *origin_; }
    // Moves a wall-clock deadline onto the monotonic scale by its remaining distance. With wall
    // time 400, monotonic time 50 and a deadline of 1000, 600 remain and the result is 650. The
    // value shifts when wall time is changed, so it is computed anew from each reading.
    std::int64_t dueAt(const Now& now) const {   // on the monotonic clock
        if (!wallClock_ || deadline_ == kRunLoopNever) return deadline_;
        return addSaturated(now.mono, deadline_ - now.wall);
    }
    bool isDue(const Now& now) const { return (wallClock_ ? now.wall : now.mono) >= deadline_; }
    // Steps to the first deadline after the current time on the original grid, so late handling
    // adds no drift and missed firings are not made up. With deadline 100, interval 30 and current
    // time 170, (70 / 30 + 1) * 30 = 90 gives 190, skipping 130 and 160.
    void reschedule(const Now& now) {
        const std::int64_t current = wallClock_ ? now.wall : now.mono;
        if (deadline_ <= current) deadline_ += ((current - deadline_) / interval_ + 1) * interval_;
    }

    // Runs the callback on the loop's thread unless invalidated meanwhile.
    void fire() {
        // This local reference keeps the callback alive while it runs, even if it invalidates its
        // own timer and so empties fn_.
        std::shared_ptr<std::function<void(Timer&)>> fn;
        {
            std::lock_guard lock(mutex_);
            if (!valid_ || !fn_) return;
            fn = repeats() ? fn_ : std::move(fn_);
            // A one-shot is already invalid while its callback runs, whereas a repeating timer
            // stays valid until it is invalidated.
            valid_ = repeats();
            firing_ = true;
        }
        (*fn)(*this);
        // Clearing the flag under the lock releases a thread that waits in invalidate() for this
        // callback to end.
        std::lock_guard lock(mutex_);
        firing_ = false;
        idle_.notify_all();
    }

    // The loop is gone: the timer can never fire. Returns the callback, to be released outside the lock.
    std::shared_ptr<std::function<void(Timer&)>> disarm() {
        std::lock_guard lock(mutex_);
        valid_ = false;
        return std::move(fn_);
    }

private:
    const std::weak_ptr<LoopImpl> loop_;
    const std::thread::id owner_;
    const std::int64_t interval_;
    const bool wallClock_;
    const RunLoop::Mode mode_;
    const bool standing_;
    const std::type_info* const origin_;
    const std::uint64_t seq_;
    std::int64_t deadline_;   // monotonic or wall ns; guarded by the loop's mutex

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool valid_ = true;
    bool firing_ = false;
    // Must stay declared after origin_: members are initialized in declaration order, and origin_
    // may read the callback's type, which has to happen before the callback is moved in here.
    std::shared_ptr<std::function<void(Timer&)>> fn_;
};

class LoopImpl final : public RunLoop, public TimerHost, public std::enable_shared_from_this<LoopImpl> {
public:
    static std::shared_ptr<LoopImpl> create() {
        // The constructor records the constructing thread as owner_, so this has to be called on
        // the thread the loop will serve.
        auto loop = std::make_shared<LoopImpl>();
        Clock::addTimerHost(loop);
        return loop;
    }

    // The earliest one-shot, not standing timer's due time and what it runs.
    std::pair<std::int64_t, const std::type_info*> nextOneShot() const {
        std::lock_guard lock(mutex_);
        const Now now = Now::read();
        std::pair<std::int64_t, const std::type_info*> next{kRunLoopNever, nullptr};
        // The strict comparison keeps the first scheduled of equal timers. A timer that is never
        // due is not picked either, so the origin stays null when nothing is ahead.
        for (const auto& timer : timers_)
            if (!timer->repeats() && !timer->standing() && timer->dueAt(now) < next.first)
                next = {timer->dueAt(now), &timer->origin()};
        return next;
    }

    // The sequence number the next timer gets: timers scheduled from now on have it or a later one.
    std::uint64_t nextTimerSeq() const {
        std::lock_guard lock(mutex_);
        return nextSeq_;
    }

    // How many one-shot, not standing timers numbered below `before` are still to fire by `deadline`.
    std::size_t oneShotsPending(std::uint64_t before, std::int64_t deadline) const {
        std::lock_guard lock(mutex_);
        const Now now = Now::read();
        // With a mark of 5, timers numbered 3 and 4 count and number 5 does not, since the mark is
        // the number the next timer would receive.
        return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [&](const auto& timer) {
            return !timer->repeats() && !timer->standing() && timer->seq() < before && timer->dueAt(now) <= deadline;
        }));
    }

    std::thread::id owner() const { return owner_; }
    bool isCurrent() const override { return std::this_thread::get_id() == owner_; }

    bool post(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;   // `fn` is released on return, outside the lock
            posts_.push_back(std::move(fn));
            ++changes_;
        }
        cv_.notify_all();
        return true;
    }

    std::shared_ptr<Timer> addTimer(const TimerSpec& timing, std::function<void(Timer&)> fn) override {
        std::shared_ptr<TimerImpl> timer;
        bool scheduled = false;
        {
            std::lock_guard lock(mutex_);
            // The number is drawn under the lock, so numbers rise in the order of timers_, and
            // ties between deadlines are settled by them.
            timer = std::make_shared<TimerImpl>(weak_from_this(), owner_, timing, std::move(fn), nextSeq_++, Now::read());
            if (!closed_) {
                timers_.push_back(timer);
                ++changes_;
                scheduled = true;
            }
        }
        if (scheduled) {
            cv_.notify_all();
        } else {
            // A closed loop still hands back a timer, but one that is invalid and has given up its
            // callback, so callers need no null check.
            timer->disarm();
        }
        return timer;
    }

    bool runOnce(double timeoutSeconds, Mode mode) override {
        return runOnceUntil(Clock::later(Clock::current().monotonicNanos(), timeoutSeconds), mode);
    }

    bool runUntil(const std::function<bool()>& done, double timeoutSeconds, Mode mode) override {
        // The end is fixed once, so work handled on the way does not extend the timeout.
        const std::int64_t end = Clock::later(Clock::current().monotonicNanos(), timeoutSeconds);
        while (!done() && !takeStop() && Clock::current().monotonicNanos() < end) runOnceUntil(end, mode);
        return done();
    }

    void run() override {
        while (!takeStop()) runOnceUntil(kRunLoopNever, Mode::Default);
    }

    void stop() override {
        {
            std::lock_guard lock(mutex_);
            // Two flags are needed: the wake-up gets a sleeping runOnceUntil() to return, and the
            // stop request then ends the run() or runUntil() around it. takeStop() clears the
            // request, so one stop() ends one run.
            stopRequested_ = true;
            wakeRequested_ = true;
            ++changes_;
        }
        cv_.notify_all();
    }

    void wakeUp() override {
        {
            std::lock_guard lock(mutex_);
            // The flag stays set until runOnceUntil() consumes it, so a wake-up sent before the
            // loop goes to sleep is not lost.
            wakeRequested_ = true;
            ++changes_;
        }
        cv_.notify_all();
    }

    void runUntilIdle() override {
        assert(isCurrent());
        std::unique_lock lock(mutex_);
        // Uses the mode of the innermost run, so a call made from within a Tracking run leaves
        // Default timers pending.
        while (handleOne(lock, mode_)) {
        }
    }

    std::int64_t nextTimerDeadline() const override {
        return nextTimerDeadlineAfter(std::numeric_limits<std::int64_t>::min());
    }

    std::int64_t nextTimerDeadlineAfter(std::int64_t afterNanos) const override {
        std::lock_guard lock(mutex_);
        const Now now = Now::read();
        std::int64_t next = kRunLoopNever;
        for (const auto& timer : timers_) {
            // Timers of every mode are considered here, unlike in nextDeadlineIn(), which looks
            // only at those the current run may fire.
            const std::int64_t due = timer->dueAt(now);
            if (due > afterNanos) next = std::min(next, due);
        }
        return next;
    }

    bool letDueTimersFire(double realLimitSeconds) override {
        if (isCurrent()) {
            runUntilIdle();
            return true;
        }
        std::unique_lock lock(mutex_);
        // Waits until nothing due is left in the loop's current mode. firingTimer_ is checked as
        // well because a one-shot leaves timers_ before its callback runs, so the list alone would
        // look finished too early. The wait also ends if the loop closes, or if its thread is
        // blocked on the calling thread; in that last case no timer could fire until the caller
        // moves on, and the result is false.
        const bool answered = handled_.wait_for(lock, std::chrono::duration<double>(realLimitSeconds), [&] {
            return closed_ || waitsForCaller() || (!firingTimer_ && !dueTimer(Now::read(), mode_));
        });
        return answered && !waitsForCaller();
    }

    // Marks this loop's thread as blocked until `loop` runs a call for it (nullptr: no longer).
    void setBlockedOn(const RunLoop* loop) {
        {
            std::lock_guard lock(mutex_);
            blockedOn_ = loop;
        }
        // A thread already waiting in letDueTimersFire() must look again, because being blocked on
        // it is one of the conditions that end its wait.
        handled_.notify_all();
    }

    // Drops the loop's work when its thread ends; later posts and timers are refused.
    void close() {
        // Declared outside the locked block so that the dropped calls are destroyed after
        // unlocking. Destroying one may run code of its own: for postAndWait() it is what wakes
        // the waiting caller.
        std::deque<std::function<void()>> posts;
        std::vector<std::shared_ptr<TimerImpl>> timers;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            posts.swap(posts_);
            timers.swap(timers_);
        }
        handled_.notify_all();
        for (auto& timer : timers) timer->disarm();
    }

    void unschedule(const TimerImpl* timer) {
        std::shared_ptr<TimerImpl> removed;   // released outside the lock
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == timer; });
            // Nothing is found for a one-shot that handleOne() has already taken out, or after
            // close() emptied the list.
            if (it == timers_.end()) return;
            removed = std::move(*it);
            timers_.erase(it);
            ++changes_;
        }
        // The removed timer may have been the last due one that letDueTimersFire() was waiting
        // for.
        handled_.notify_all();
    }

private:
    bool takeStop() {
        std::lock_guard lock(mutex_);
        return std::exchange(stopRequested_, false);
    }

    // Whether this loop's thread waits for a call on the calling thread's loop. Under the lock.
    bool waitsForCaller() const { return blockedOn_ && blockedOn_->isCurrent(); }

    // The earliest due timer that fires in `mode` (ties: first scheduled). Under the lock.
    std::shared_ptr<TimerImpl> dueTimer(const Now& now, Mode mode) const {
        std::shared_ptr<TimerImpl> best;
        for (const auto& timer : timers_) {
            if (!firesIn(timer->mode(), mode) || !timer->isDue(now)) continue;
            // Comparing dueAt() puts wall-clock and monotonic timers on one scale, so the most
            // overdue goes first whichever clock it follows.
            if (!best || timer->dueAt(now) < best->dueAt(now) ||
                (timer->dueAt(now) == best->dueAt(now) && timer->seq() < best->seq()))
                best = timer;
        }
        return best;
    }

    std::int64_t nextDeadlineIn(const Now& now, Mode mode) const {
        std::int64_t next = kRunLoopNever;
        for (const auto& timer : timers_)
            if (firesIn(timer->mode(), mode)) next = std::min(next, timer->dueAt(now));
        return next;
    }

    // Handles one posted call, else one due timer of `mode`. Called and returns with the lock held.
    bool handleOne(std::unique_lock<std::mutex>& lock, Mode mode) {
        // Posts go before timers: a due timer fires only once no posted call is left.
        if (!posts_.empty()) {
            auto fn = std::move(posts_.front());
            posts_.pop_front();
            lock.unlock();
            fn();
            // Destroys the captures before locking again; a destructor that posts to this loop
            // would otherwise deadlock on the mutex.
            fn = nullptr;
            lock.lock();
            return true;
        }
        const Now now = Now::read();
        auto timer = dueTimer(now, mode);
        if (!timer) return false;
        // The timer is moved on or removed before its callback runs, so a nested run inside the
        // callback does not find the same firing due again.
        if (timer->repeats()) {
            timer->reschedule(now);
        } else {
            std::erase(timers_, timer);
        }
        firingTimer_ = true;
        lock.unlock();
        timer->fire();
        timer.reset();
        lock.lock();
        firingTimer_ = false;
        handled_.notify_all();
        return true;
    }

    bool runOnceUntil(std::int64_t end, Mode mode) {
        assert(isCurrent());
        std::unique_lock lock(mutex_);
        // The former mode is put back at the end, so a nested run leaves the outer run's mode as
        // it was.
        const Mode outerMode = std::exchange(mode_, mode);
        bool handled = false;
        for (;;) {
            // Work is tried before the wake flag and the time are checked, so an item that is
            // already due is handled even when the timeout is zero.
            if (handleOne(lock, mode)) {
                handled = true;
                break;
            }
            if (std::exchange(wakeRequested_, false)) break;
            Clock& clock = Clock::current();
            const Now now = Now::read();
            if (now.mono >= end) break;
            // Read under the lock that the wait gives up, so a post or timer arriving at any later
            // moment changes the counter and ends the wait. With an end of 500 and a timer due at
            // 300 the sleep lasts until 300, and the next pass fires it.
            const std::uint64_t seen = changes_;
            clock.waitUntil(lock, cv_, std::min(end, nextDeadlineIn(now, mode)), [&] { return changes_ != seen; });
        }
        mode_ = outerMode;
        return handled;
    }

    const std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::condition_variable cv_;        // work, wake-ups and stops for the loop's thread
    std::condition_variable handled_;   // a timer was handled or removed (ManualClock::advance waits)
    std::deque<std::function<void()>> posts_;
    std::vector<std::shared_ptr<TimerImpl>> timers_;
    std::uint64_t changes_ = 0;   // bumped by every post, timer change and wake-up
    std::uint64_t nextSeq_ = 0;
    Mode mode_ = Mode::Default;   // of the innermost run
    bool wakeRequested_ = false;
    bool stopRequested_ = false;
    bool firingTimer_ = false;
    bool closed_ = false;
    const RunLoop* blockedOn_ = nullptr;   // the loop this thread waits on in postAndWait()
};

void TimerImpl::invalidate() {
    std::shared_ptr<std::function<void(Timer&)>> fn;   // released outside the locks
    {
        std::unique_lock lock(mutex_);
        valid_ = false;
        fn = std::move(fn_);
        // Only other threads wait for a running callback. On the owner's thread the caller may be
        // that very callback, which would then wait for itself.
        if (std::this_thread::get_id() != owner_) idle_.wait(lock, [&] { return !firing_; });
    }
    if (auto loop = loop_.lock()) loop->unschedule(this);
}

// The calling thread's loop; closed when the thread ends.
struct CurrentLoop {
    std::shared_ptr<LoopImpl> loop;
    ~CurrentLoop() {
        if (loop) loop->close();
    }
};
thread_local CurrentLoop currentLoop;

LoopImpl& currentImpl() {
    if (!currentLoop.loop) currentLoop.loop = LoopImpl::create();
    return *currentLoop.loop;
}

std::atomic<LoopImpl*> mainLoop{nullptr};

}  // namespace

RunLoop& RunLoop::current() { return currentImpl(); }

std::shared_ptr<RunLoop> RunLoop::currentShared() { return currentImpl().shared_from_this(); }

void RunLoop::endCurrent() {
    if (!currentLoop.loop || currentLoop.loop.get() == mainLoop.load()) return;
    // The slot is emptied before closing, so code run by the destruction of dropped work that asks
    // for the current loop gets a new one, not the one being closed.
    std::exchange(currentLoop.loop, nullptr)->close();
}

RunLoop& RunLoop::main() {
    static std::once_flag bound;
    std::call_once(bound, [] {
        // Kept for the life of the process, also past the main thread's end.
        static auto* keep = new std::shared_ptr<LoopImpl>(currentImpl().shared_from_this());
        mainLoop = keep->get();
    });
    return *mainLoop.load();
}

bool RunLoop::isMainThread() {
    const LoopImpl* loop = mainLoop.load();
    return loop && loop->owner() == std::this_thread::get_id();
}

bool RunLoop::postAndWait(std::function<void()> fn) {
    // On its own thread the call runs at once, ahead of earlier posts, since blocking here would
    // keep the loop from ever reaching it.
    if (isCurrent()) {
        fn();
        return true;
    }
    // Signalled when the posted call is released: after it ran, or when an ending loop drops it.
    struct Completion {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        bool ran = false;
    };
    struct Release {
        std::shared_ptr<Completion> completion;
        ~Release() {
            std::lock_guard lock(completion->mutex);
            completion->released = true;
            completion->cv.notify_all();
        }
    };
    auto completion = std::make_shared<Completion>();
    // The posted call shares this object, and its destructor signals the caller. That covers a
    // call that ran, one dropped by close() and one refused by post(); only the first sets `ran`.
    auto release = std::shared_ptr<Release>(new Release{completion});
    post([fn = std::move(fn), release] {
        fn();
        std::lock_guard lock(release->completion->mutex);
        release->completion->ran = true;
    });
    // Gives up the caller's own reference; while it was held, the destructor could not run and the
    // wait below would not end.
    release.reset();
    // A manual clock advancing on this loop's thread must not wait for the caller's timers meanwhile.
    LoopImpl* caller = currentLoop.loop.get();
    if (caller) caller->setBlockedOn(this);
    {
        std::unique_lock lock(completion->mutex);
        completion->cv.wait(lock, [&] { return completion->released; });
    }
    if (caller) caller->setBlockedOn(nullptr);
    std::lock_guard lock(completion->mutex);
    return completion->ran;
}

std::int64_t RunLoop::nextOneShotDeadline() {
    const LoopImpl* loop = mainLoop.load();
    return loop ? loop->nextOneShot().first : kRunLoopNever;
}

std::string RunLoop::nextOneShotOrigin() {
    const LoopImpl* loop = mainLoop.load();
    const std::type_info* origin = loop ? loop->nextOneShot().second : nullptr;
    if (!origin) return {};
    int status = 0;
    // The demangler allocates its result with malloc, hence the release through free. If it fails,
    // the raw type name is returned.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(origin->name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? name.get() : origin->name();
}

std::uint64_t RunLoop::oneShotsMark() {
    const LoopImpl* loop = mainLoop.load();
    return loop ? loop->nextTimerSeq() : 0;
}

std::size_t RunLoop::oneShotsPending(std::uint64_t mark, std::int64_t deadline) {
    const LoopImpl* loop = mainLoop.load();
    return loop ? loop->oneShotsPending(mark, deadline) : 0;
}

std::shared_ptr<Timer> RunLoop::postDelayed(double seconds, std::function<void()> fn) {
    // Taken before `fn` is moved into the wrapper; by default the timer would report the type of
    // the wrapping lambda instead of the caller's code.
    const std::type_info& origin = fn.target_type();
    return addTimer({.firstDelay = seconds, .origin = &origin}, [fn = std::move(fn)](Timer&) { fn(); });
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn,
                                              Mode mode) {
    // Only the period has a floor, not the first delay: an interval of 0 with `repeats` is due at
    // once and then every 1e-4 s. A period of 0 marks a one-shot.
    const double period = repeats ? std::max(interval, kMinRepeatSeconds) : 0;
    return addTimer({.firstDelay = interval, .interval = period, .mode = mode}, std::move(fn));
}

}  // namespace platform
