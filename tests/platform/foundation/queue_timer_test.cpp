/*
 * Drives a QueueHoldTimer on a serial queue with the fixture's clock and checks that an armed
 * timer keeps the queue's other work waiting until it has fired without being armed again, or is
 * invalidated. Callbacks record strings stamped with the clock's seconds, while the test body
 * moves the clock and waits for the expected number of entries. Those waits are bounded in real
 * time, so a missing event ends in a failed comparison and not in a hang.
 */
#include "platform/foundation/queue_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace {

using platform::Clock;
using platform::DispatchQueue;
using platform::QueueHoldTimer;

// Events recorded on other threads, awaited with a real-time bound.
class HoldEvents {
public:
    void add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
        }
        // Notified after the inner scope has released the mutex, so a woken waiter can take it at
        // once.
        cv_.notify_all();
    }
    // Returns a copy of what is recorded once count is reached or the limit has passed. A time-out
    // is therefore seen by the caller as a shorter list, and the list may also be longer than
    // count.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, testsupport::kHangLimit, [&] { return events_.size() >= count; });
        return events_;
    }
    std::vector<std::string> now() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
};

// Polls because arming happens in a block on the queue's thread. If the clock moved before that,
// the 60 seconds would be counted from a later start and the expected stamps would be wrong.
bool holdArmedSoon(const QueueHoldTimer& timer) {
    const auto limit = std::chrono::steady_clock::now() + testsupport::kHangLimit;
    while (!timer.isValid() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    return timer.isValid();
}

class QueueHoldTimerTest : public testsupport::ClockFixture {
protected:
    // Seconds of the clock since the test began.
    std::string at() const { return std::to_string(std::lround(Clock::current().now() - start_)); }
    const double start_ = 1'700'000'000.0;
};

TEST_F(QueueHoldTimerTest, TheQueueRunsNothingElseUntilTheTickRanOnIt) {
    auto queue = DispatchQueue::serial("hold-timer-test");
    auto timer = QueueHoldTimer::create(queue);
    HoldEvents events;
    timer->arm(60, [&] { events.add("tick@" + at() + (queue->isCurrent() ? " on queue" : " elsewhere")); });
    queue->async([&] { events.add("next@" + at()); });
    clock().advance(59.9);
    EXPECT_TRUE(events.now().empty());
    EXPECT_TRUE(timer->isValid());
    clock().advance(0.1);
    EXPECT_EQ(events.waitFor(2), (std::vector<std::string>{"tick@60 on queue", "next@60"}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(QueueHoldTimerTest, ATickArmingAgainHoldsOnAndInvalidatingReleasesTheQueue) {
    auto queue = DispatchQueue::serial("hold-timer-rearm");
    auto timer = QueueHoldTimer::create(queue);
    HoldEvents events;
    queue->async([&] {
        timer->arm(60, [&] {
            events.add("first@" + at());
            timer->arm(60, [&] {
                events.add("second@" + at());
                timer->arm(60, [&] { events.add("third@" + at()); });
            });
        });
        events.add("released@" + at());   // armed on the queue: the block itself waited
    });
    ASSERT_TRUE(holdArmedSoon(*timer));
    // One tick at a time: a crowded machine may run a tick after the clock's real-time wait for it,
    // and a single long step would then move on without it.
    clock().advance(60);
    EXPECT_EQ(events.waitFor(1), (std::vector<std::string>{"first@60"}));
    clock().advance(60);
    EXPECT_EQ(events.waitFor(2), (std::vector<std::string>{"first@60", "second@120"}));
    // The third arming is due at 180. Invalidating at 130 lets the waiting block go, hence
    // released@130.
    clock().advance(10);
    timer->invalidate();
    EXPECT_EQ(events.waitFor(3), (std::vector<std::string>{"first@60", "second@120", "released@130"}));
    clock().advance(120);
    // An empty synchronous block passes through the serial queue behind earlier work, so that work
    // is done before the entries are counted.
    queue->sync([] {});
    EXPECT_EQ(events.now().size(), 3u);   // the third tick never ran
}

}  // namespace
