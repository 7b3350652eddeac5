/*
 * Runs one pending callback at a deadline by occupying a serial queue with a waiting block. Arming
 * stores the deadline and callback under one mutex and starts hold() only if no wait is running or
 * queued; otherwise the existing wait picks up the change. Arming also takes a new generation
 * number, and a second number records how far armings are settled, which is what
 * letDueTimersFire() waits on. The callback runs with the mutex released, so it may arm or
 * invalidate the timer itself.
 */
#include "platform/foundation/queue_timer.h"

#include <chrono>
#include <limits>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/thread.h"

namespace platform {

std::shared_ptr<QueueHoldTimer> QueueHoldTimer::create(std::shared_ptr<DispatchQueue> queue) {
    auto timer = std::make_shared<QueueHoldTimer>(std::move(queue));
    Clock::addTimerHost(timer);
    return timer;
}

void QueueHoldTimer::arm(double seconds, std::function<void()> tick) {
    bool startHold = false;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        armed_ = true;
        deadline_ = Clock::later(Clock::current().monotonicNanos(), seconds);
        tick_ = std::move(tick);
        startHold = !holding_;
        holding_ = true;
    }
    wake_.notify_all();
    if (!startHold) return;
    if (queue_->isCurrent())
        hold();
    else
        queue_->async([self = shared_from_this()] { self->hold(); });
}

void QueueHoldTimer::invalidate() {
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
        tick_ = nullptr;
        settled_ = generation_;
    }
    wake_.notify_all();
    done_.notify_all();
}

bool QueueHoldTimer::isValid() const {
    std::lock_guard lock(mutex_);
    return armed_;
}

void QueueHoldTimer::hold() {
    std::unique_lock lock(mutex_);
    while (armed_) {
        const std::uint64_t generation = generation_;
        const std::int64_t deadline = deadline_;
        Clock& clock = Clock::current();
        if (clock.monotonicNanos() < deadline) {
            Thread::currentCallWaits(true);
            clock.waitUntil(lock, wake_, deadline, [&] { return !armed_ || generation_ != generation; });
            Thread::currentCallWaits(false);
            continue;
        }
        armed_ = false;
        auto tick = std::move(tick_);
        tick_ = nullptr;
        lock.unlock();
        if (tick) tick();
        lock.lock();
        // invalidate() during the tick may already have settled a later arming: if tick 1 arms
        // generation 2 and that is invalidated, settled_ is 2 and must not drop back to 1.
        if (settled_ < generation) settled_ = generation;
        done_.notify_all();
    }
    holding_ = false;
    settled_ = generation_;
    done_.notify_all();
}

std::int64_t QueueHoldTimer::nextTimerDeadlineAfter(std::int64_t afterNanos) const {
    std::lock_guard lock(mutex_);
    return armed_ && deadline_ > afterNanos ? deadline_ : std::numeric_limits<std::int64_t>::max();
}

bool QueueHoldTimer::letDueTimersFire(double realLimitSeconds) {
    std::unique_lock lock(mutex_);
    // On the queue's own thread, waiting for the tick would block the very thread that has to run
    // it.
    if (!armed_ || deadline_ > Clock::current().monotonicNanos() || queue_->isCurrent()) return true;
    const std::uint64_t generation = generation_;
    wake_.notify_all();
    return done_.wait_for(lock, std::chrono::duration<double>(realLimitSeconds),
                          [&] { return settled_ >= generation; });
}

}  // namespace platform
