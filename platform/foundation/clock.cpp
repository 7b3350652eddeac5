/*
 * Provides the process clock, real or manual, and the waits that follow it. Waiting threads
 * register a wake listener, and notifyTimeChanged() bumps an epoch and calls those listeners
 * whenever a manual clock moves or install() swaps the clock. waitUntil() builds on both: the
 * epoch tells it that time moved, the listener wakes its condition variable.
 * ManualClock::advance() also steps through the deadlines of the registered timer hosts. Listeners
 * and hosts are called with neither the registry's mutex nor the clock's own mutex held, because
 * they may call back into the clock.
 */
#include "platform/foundation/clock.h"
#include "platform/foundation/system_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Installed clocks are kept for the life of the process so that references returned by current()
// stay valid on threads that still hold one.
struct ClockSlot {
    std::mutex mutex;
    std::vector<std::shared_ptr<Clock>> kept;
    std::atomic<Clock*> current{nullptr};
};

// The slot is allocated once and never freed, so current() also works during static destruction.
// It starts with a RealClock, which keeps the pointer from ever being null.
ClockSlot& clockSlot() {
    static auto* slot = [] {
        auto* s = new ClockSlot;
        s->kept.push_back(std::make_shared<RealClock>());
        s->current = s->kept.back().get();
        return s;
    }();
    return *slot;
}

struct WakeListener {
    std::mutex callMutex;   // held while the listener runs, so removal can wait for a call under way
    std::function<void()> fn;
    bool removed = false;
};

struct Registry {
    std::mutex mutex;
    std::map<Clock::WakeHandle, std::shared_ptr<WakeListener>> listeners;
    Clock::WakeHandle nextHandle = 1;
    std::vector<std::weak_ptr<TimerHost>> hosts;
    std::atomic<std::uint64_t> timeEpoch{0};   // bumped whenever time moves or the clock changes
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

// Returns owning pointers, so a host cannot be destroyed while the caller uses it, and drops the
// entries of hosts that are gone. The mutex is released on return, before the hosts are called.
std::vector<std::shared_ptr<TimerHost>> liveHosts() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<TimerHost>> live;
    std::erase_if(r.hosts, [&](const std::weak_ptr<TimerHost>& weak) {
        auto host = weak.lock();
        if (!host) return true;
        live.push_back(std::move(host));
        return false;
    });
    return live;
}

}  // namespace

std::int64_t Clock::toNanos(double seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 as well.
    if (!(seconds > 0)) return 0;
    const double nanos = seconds * 1e9;
    // The limit lies just below 2^63 (about 9.223e18), beyond which the conversion to an integer
    // would be undefined. 1.5 s gives 1'500'000'000; infinity gives kNever.
    return nanos >= 9.2e18 ? kNever : static_cast<std::int64_t>(nanos);
}

std::int64_t Clock::later(std::int64_t nanos, double seconds) {
    const std::int64_t delta = toNanos(seconds);
    // Compares against the room left instead of adding first, since the sum could overflow. The
    // delta is never negative, so the subtraction cannot overflow either.
    return nanos > kNever - delta ? kNever : nanos + delta;
}

Clock& Clock::current() { return *clockSlot().current.load(); }

void Clock::install(std::shared_ptr<Clock> clock) {
    auto& slot = clockSlot();
    {
        std::lock_guard lock(slot.mutex);
        slot.kept.push_back(clock ? std::move(clock) : std::make_shared<RealClock>());
        slot.current = slot.kept.back().get();
    }
    // Called after the slot's mutex is released. Threads waiting on the replaced clock wake, see a
    // new epoch and return to their callers.
    notifyTimeChanged();
}

Clock::WakeHandle Clock::addWakeListener(std::function<void()> wake) {
    auto& r = registry();
    auto listener = std::make_shared<WakeListener>();
    listener->fn = std::move(wake);
    std::lock_guard lock(r.mutex);
    const WakeHandle handle = r.nextHandle++;
    r.listeners.emplace(handle, std::move(listener));
    return handle;
}

void Clock::removeWakeListener(WakeHandle handle) {
    auto& r = registry();
    std::shared_ptr<WakeListener> listener;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.listeners.find(handle);
        if (it == r.listeners.end()) return;
        listener = std::move(it->second);
        r.listeners.erase(it);
    }
    // A notification under way may still hold this listener in its copied list. Taking callMutex
    // waits for a running call to end, and the flag stops one that has not begun.
    std::lock_guard call(listener->callMutex);
    listener->removed = true;
}

void Clock::notifyTimeChanged() {
    auto& r = registry();
    // The epoch goes up before the list is copied: a waiter that registers too late to be in the
    // copy then sees the new epoch in its loop condition and does not sleep through the move.
    ++r.timeEpoch;
    std::vector<std::shared_ptr<WakeListener>> listeners;
    {
        std::lock_guard lock(r.mutex);
        // The listeners are copied so they can run without the registry's mutex. waitUntil()
        // registers while holding the waiter's mutex, and its listener takes that same mutex, so
        // calling it under the registry's mutex could deadlock.
        for (auto& [handle, listener] : r.listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) {
        std::lock_guard call(listener->callMutex);
        if (!listener->removed) listener->fn();
    }
}

void Clock::addTimerHost(std::weak_ptr<TimerHost> host) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.hosts, [](const std::weak_ptr<TimerHost>& weak) { return weak.expired(); });
    r.hosts.push_back(std::move(host));
}

bool Clock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineNanos,
                      const std::function<bool()>& ready) {
    auto& epoch = registry().timeEpoch;
    // Read before the listener is registered, so that a move of time between the two steps ends
    // the loop below.
    const std::uint64_t startEpoch = epoch.load();
    std::mutex* mutex = lock.mutex();
    const WakeHandle handle = addWakeListener([mutex, &cv] {
        { std::lock_guard sync(*mutex); }   // orders the wake after the waiter's last check
        cv.notify_all();
    });
    while (!ready() && monotonicNanos() < deadlineNanos && epoch.load() == startEpoch)
        waitOnce(lock, cv, deadlineNanos);
    lock.unlock();   // the listener takes the waiter's mutex: remove it without holding that
    removeWakeListener(handle);
    lock.lock();
    // Asked again because the mutex was released for the removal and the state may have changed
    // meanwhile.
    return ready();
}

void Clock::sleepFor(double seconds) {
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    const std::int64_t deadline = later(monotonicNanos(), seconds);
    // waitUntil() returns at any move of time, even one that stops short of the deadline, hence
    // the loop. The clock is looked up on every round because it may be replaced during the sleep.
    while (Clock::current().monotonicNanos() < deadline)
        Clock::current().waitUntil(lock, cv, deadline, [] { return false; });
}

// --- RealClock

double systemNow() { return static_cast<double>(RealClock().wallNanos()) / 1e9; }

std::int64_t RealClock::wallNanos() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t RealClock::monotonicNanos() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RealClock::waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineNanos) {
    // kNever stands for no deadline and goes to the untimed wait instead of being turned into a
    // time point.
    if (deadlineNanos == kNever) {
        cv.wait(lock);
    } else {
        // monotonicNanos() counts from the epoch of steady_clock, so the deadline converts back
        // without an offset.
        cv.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNanos)));
    }
}

// --- ManualClock

ManualClock::ManualClock(double wallStart)
    : mono_(RealClock().monotonicNanos()), wallOffset_(std::llround(wallStart * 1e9) - mono_) {}

std::int64_t ManualClock::wallNanos() const {
    std::lock_guard lock(mutex_);
    return mono_ + wallOffset_;
}

std::int64_t ManualClock::monotonicNanos() const {
    std::lock_guard lock(mutex_);
    return mono_;
}

void ManualClock::waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t) {
    cv.wait(lock);   // time passes only through advance(), which wakes every waiter
}

void ManualClock::setWallTime(double secondsSince1970) {
    {
        std::lock_guard lock(mutex_);
        // Only the offset changes. With mono_ at 5 s and a wall time of 100 s the offset is 95 s,
        // and after advance(10) the wall reads 110 s.
        wallOffset_ = std::llround(secondsSince1970 * 1e9) - mono_;
    }
    notifyTimeChanged();
}

void ManualClock::moveTo(std::int64_t monoNanos) {
    {
        std::lock_guard lock(mutex_);
        // Time never runs backwards, and a move to the present instant wakes nobody.
        if (monoNanos <= mono_) return;
        mono_ = monoNanos;
    }
    notifyTimeChanged();
}

void ManualClock::advance(double seconds) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("ManualClock::advance: the duration must be finite");
    const std::int64_t target = later(monotonicNanos(), seconds);
    std::set<std::shared_ptr<TimerHost>> late;   // did not answer in time: not awaited again in this advance

    const auto letDueFire = [&] {
        for (auto& host : liveHosts()) {
            if (late.contains(host)) continue;
            if (!host->letDueTimersFire(kLoopRealLimitSeconds)) late.insert(host);
        }
    };
    for (;;) {
        // Fires what is due before each step, then looks up the deadlines afresh, because a timer
        // that fires may have set another within the same advance.
        letDueFire();
        const std::int64_t now = monotonicNanos();
        std::int64_t next = kNever;
        // Late hosts still count here: their deadlines remain stops, though letDueFire no longer
        // waits for them.
        for (auto& host : liveHosts()) next = std::min(next, host->nextTimerDeadlineAfter(now));
        // With timers at 1 s and 3 s from now, advance(2) stops at 1 s, fires the first, finds 3 s
        // beyond the target and leaves the loop for the final move to 2 s.
        if (next > target) break;
        moveTo(next);
    }
    moveTo(target);
    letDueFire();
}

}  // namespace platform
