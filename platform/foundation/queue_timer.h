// A one-shot timer bound to a serial dispatch queue that holds the queue until it fires. Armed from a
// block running on the queue, that block waits (so the queue starts nothing else) until the deadline
// on the clock and then runs the tick on the queue's thread; armed from another thread, the wait runs
// as a block of the queue. The tick may arm the timer again: the wait then goes on to the new
// deadline, without nesting. On a manual clock, advance() fires it in time order with the run loops'
// timers and waits until its tick has run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/clock.h"

namespace platform {

class DispatchQueue;

class QueueHoldTimer final : public TimerHost, public std::enable_shared_from_this<QueueHoldTimer> {
public:
    static std::shared_ptr<QueueHoldTimer> create(std::shared_ptr<DispatchQueue> queue);

    // Replaces any pending tick by `tick`, due `seconds` from now. Any thread.
    void arm(double seconds, std::function<void()> tick);
    // The pending tick never runs and the wait ends, releasing the queue. Any thread; a tick already
    // running finishes.
    void invalidate();
    // Whether a tick is pending.
    bool isValid() const;

    std::int64_t nextTimerDeadlineAfter(std::int64_t afterNanos) const override;
    bool letDueTimersFire(double realLimitSeconds) override;

    explicit QueueHoldTimer(std::shared_ptr<DispatchQueue> queue) : queue_(std::move(queue)) {}

private:
    // The wait, on the queue's thread: runs each tick as it falls due until none is pending.
    void hold();

    const std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // a new deadline, an invalidation or a move of time
    std::condition_variable done_;   // a tick ran or was dropped
    bool armed_ = false;
    bool holding_ = false;           // a wait runs, or is queued to run, on the queue
    std::int64_t deadline_ = 0;      // clock monotonic ns
    std::function<void()> tick_;
    std::uint64_t generation_ = 0;   // of the latest arming
    std::uint64_t settled_ = 0;      // the latest arming whose tick ran or was dropped
};

}  // namespace platform
