// A condition with its own lock, waiting on the platform clock: lock() and unlock() guard the
// caller's state, wait() releases the lock until a signal() or broadcast() sent after it started (a
// signal sent while nobody waits is not kept), waitUntil() also ends at a deadline on the clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace platform {

class ConditionLock {
public:
    ConditionLock() = default;
    ConditionLock(const ConditionLock&) = delete;
    ConditionLock& operator=(const ConditionLock&) = delete;

    void lock();
    void unlock();
    // Both with the lock held; they return with it held again.
    void wait();
    // `seconds` from now on the clock; false when the time passed without a signal.
    bool waitFor(double seconds);
    // Wakes one waiter / every waiter. Callers normally hold the lock.
    void signal();
    void broadcast();
    // Waiters under way (for tests that must know a thread is waiting).
    int waiting() const;

private:
    mutable std::mutex mutex_;
    mutable std::mutex state_;   // guards the counters below
    std::condition_variable cv_;
    std::uint64_t tickets_ = 0;     // waits started
    std::uint64_t served_ = 0;      // waits a signal has released
    std::set<std::uint64_t> abandoned_;   // waits that timed out before a signal reached them
    int waiting_ = 0;
};

}  // namespace platform
