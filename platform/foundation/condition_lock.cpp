/*
 * Numbers each wait with a ticket and releases it once served_ has passed that number, so spurious
 * wake-ups release nobody. mutex_ belongs to the caller, while state_ guards the counters.
 */
#include "platform/foundation/condition_lock.h"

#include "platform/foundation/clock.h"

namespace platform {

void ConditionLock::lock() { mutex_.lock(); }

void ConditionLock::unlock() { mutex_.unlock(); }

namespace {

// Waits on `cv` (under `state`) until a signal released `ticket` or the deadline passed.
bool conditionLockWait(std::unique_lock<std::mutex>& state, std::condition_variable& cv, std::int64_t deadline,
                       const std::uint64_t& served, std::uint64_t ticket) {
    return Clock::current().waitUntil(state, cv, deadline, [&] { return served > ticket; });
}

}  // namespace

bool ConditionLock::waitFor(double seconds) {
    const std::int64_t deadline =
        seconds < 0 ? INT64_MAX : Clock::later(Clock::current().monotonicNanos(), seconds);
    std::unique_lock state(state_);
    const std::uint64_t ticket = tickets_++;
    ++waiting_;
    // state_ is already held here, so a signal sent once the caller's lock is free cannot slip in
    // before the wait begins.
    mutex_.unlock();
    bool signalled = false;
    for (;;) {
        signalled = conditionLockWait(state, cv_, deadline, served_, ticket);
        if (signalled || (deadline != INT64_MAX && Clock::current().monotonicNanos() >= deadline)) break;
    }
    // A signal that comes later must not be spent on a wait that has given up.
    if (!signalled) abandoned_.insert(ticket);
    --waiting_;
    // Released before mutex_ is taken: a caller of signal() holds mutex_ and wants state_, so the
    // opposite order could deadlock.
    state.unlock();
    mutex_.lock();
    return signalled;
}

void ConditionLock::wait() { waitFor(-1); }

void ConditionLock::signal() {
    {
        // Skips abandoned tickets first. With tickets 0 to 2 issued and 0 abandoned, served_ goes
        // to 1, then 2, which releases ticket 1.
        std::lock_guard state(state_);
        while (served_ < tickets_ && abandoned_.erase(served_) > 0) ++served_;
        if (served_ < tickets_) ++served_;
    }
    cv_.notify_all();
}

void ConditionLock::broadcast() {
    {
        std::lock_guard state(state_);
        served_ = tickets_;
        abandoned_.clear();
    }
    cv_.notify_all();
}

int ConditionLock::waiting() const {
    std::lock_guard state(state_);
    return waiting_;
}

}  // namespace platform
