// Every "now", delay, time-out and timer of the app reads this clock. Real by default; tests
// install a ManualClock and advance it, which fires due timers and wakes waiting threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Something that fires timers on its own thread (run loops). Hosts register with the clock so that a
// manual clock can step time from one timer deadline to the next.
class TimerHost {
public:
    virtual ~TimerHost() = default;
    // The earliest timer deadline (clock monotonic ns) later than `afterNanos`, or INT64_MAX.
    virtual std::int64_t nextTimerDeadlineAfter(std::int64_t afterNanos) const = 0;
    // Lets the timers due now fire: in place when called on the host's own thread, else waits until the
    // host has handled them, at most `realLimitSeconds` of real time. Returns false on time-out.
    virtual bool letDueTimersFire(double realLimitSeconds) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Wall time in nanoseconds since 1970.
    virtual std::int64_t wallNanos() const = 0;
    // Monotonic time in nanoseconds from an arbitrary origin.
    virtual std::int64_t monotonicNanos() const = 0;
    // Whether waits need an advance() to pass time (tests).
    virtual bool isManual() const { return false; }

    // Wall time, seconds since 1970 (fractions kept).
    double now() const { return static_cast<double>(wallNanos()) / 1e9; }
    double nowMillis() const { return static_cast<double>(wallNanos()) / 1e6; }

    // Blocks the calling thread until `ready()` holds (checked whenever `cv` is notified), the
    // monotonic time reaches `deadlineNanos`, or time is moved by a manual clock or a clock change
    // (callers waiting for a deadline loop). Returns ready(). `lock` must hold `cv`'s mutex; it is
    // held again on return.
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineNanos,
                   const std::function<bool()>& ready);
    // Blocks the calling thread for `seconds` on this clock.
    void sleepFor(double seconds);

    // The process clock. Never null; the reference stays valid for the life of the process.
    static Clock& current();
    // Installs a clock for the process (tests); nullptr restores the real clock.
    static void install(std::shared_ptr<Clock> clock);

    // Listeners called whenever time moves (manual clock) or the clock is replaced. Once
    // removeWakeListener() returns the listener is not called again; do not remove a listener from
    // inside itself nor while holding a lock it takes.
    using WakeHandle = std::uint64_t;
    static WakeHandle addWakeListener(std::function<void()> wake);
    static void removeWakeListener(WakeHandle handle);
    static void notifyTimeChanged();

    // Run loops register here (held weakly) so that ManualClock::advance() can find their timers.
    static void addTimerHost(std::weak_ptr<TimerHost> host);

    // Seconds to nanoseconds, saturating; NaN and negatives give 0.
    static std::int64_t toNanos(double seconds);
    // `nanos` plus `seconds`, saturating at INT64_MAX (no deadline).
    static std::int64_t later(std::int64_t nanos, double seconds);

protected:
    // Waits on `cv` until notified or until the monotonic `deadlineNanos` (INT64_MAX: no deadline).
    virtual void waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          std::int64_t deadlineNanos) = 0;
};

class RealClock final : public Clock {
public:
    std::int64_t wallNanos() const override;
    std::int64_t monotonicNanos() const override;

protected:
    void waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  std::int64_t deadlineNanos) override;
};

// Time moves only through advance() and setWallTime(); waiting threads are woken on every move.
// Monotonic time starts where the real monotonic clock was at construction, so deadlines taken
// before the install stay meaningful.
//
// advance(d) walks time forward in steps to each timer deadline of every run loop (dispatch timer
// sources and delayed calls included) in time order, and lets the due timers fire on their own loop
// before moving on, so a timer due at t fires before one due at t' > t: on the calling thread's loop
// it runs what is due in place; other loops are woken and awaited (a bounded real wait, so a loop
// whose thread is blocked, for instance on the caller, only delays the step). Call it from one
// thread at a time.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1'700'000'000.0);
    std::int64_t wallNanos() const override;
    std::int64_t monotonicNanos() const override;
    bool isManual() const override { return true; }

    void advance(double seconds);   // negative: no change; not finite: std::invalid_argument
    void setWallTime(double secondsSince1970);   // moves wall time only (monotonic unchanged)

    // How long advance() waits for another thread's loop to handle its due timers.
    static constexpr double kLoopRealLimitSeconds = 2.0;

protected:
    void waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  std::int64_t deadlineNanos) override;

private:
    void moveTo(std::int64_t monoNanos);

    mutable std::mutex mutex_;
    std::int64_t mono_;
    std::int64_t wallOffset_;   // wall = mono + wallOffset
};

}  // namespace platform
