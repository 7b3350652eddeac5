// Every "now", delay, time-out and timer of the app reads this clock. Real by default; tests
// install a ManualClock and advance it, which fires due timers and wakes waiting threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Wall time, seconds since 1970 (fractions kept).
    virtual double now() const = 0;
    // Monotonic time in nanoseconds from an arbitrary origin.
    virtual std::int64_t monotonicNanos() const = 0;
    // Blocks the calling thread until the monotonic time reaches `deadlineNanos`, `cv` is notified
    // and `ready()` holds, whichever comes first (spurious wake-ups are absorbed by `ready`).
    // Returns ready(). `lock` must be held on `cv`'s mutex.
    virtual bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::int64_t deadlineNanos, const std::function<bool()>& ready) = 0;
    // Whether waits need an advance() to pass time (tests).
    virtual bool isManual() const { return false; }

    double nowMillis() const { return now() * 1000.0; }
    void sleepFor(double seconds);

    // The process clock. Never null.
    static Clock& current();
    // Installs a clock for the process (tests); nullptr restores the real clock.
    static void install(std::shared_ptr<Clock> clock);

    // Registered by run loops and waiters so that a manual clock can wake them when time moves.
    using WakeHandle = std::uint64_t;
    static WakeHandle addWakeListener(std::function<void()> wake);
    static void removeWakeListener(WakeHandle handle);
    static void notifyTimeChanged();
};

class RealClock final : public Clock {
public:
    double now() const override;
    std::int64_t monotonicNanos() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineNanos,
                   const std::function<bool()>& ready) override;
};

// Time moves only through advance()/set(). Waiting threads are woken on every move.
// advance(d) walks time forward in steps to each due timer deadline of every run loop and
// dispatch timer (in time order), letting each fire on its own loop before moving on, so a
// timer due at t always fires before one due at t' > t.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1'700'000'000.0);
    double now() const override;
    std::int64_t monotonicNanos() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineNanos,
                   const std::function<bool()>& ready) override;
    bool isManual() const override { return true; }

    void advance(double seconds);
    void setWallTime(double secondsSince1970);   // moves wall time only (monotonic unchanged)

private:
    mutable std::mutex mutex_;
    double wallOffset_;
    std::int64_t mono_ = 0;
};

}  // namespace platform
