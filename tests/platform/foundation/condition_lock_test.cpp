/*
 * Runs real waiter threads against a ConditionLock and ends their waits by a signal or by moving
 * the fixture's clock. Before it signals or advances, the test thread yields until waiting()
 * reports the waiter, because a signal sent earlier would find nobody.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/clock.h"
#include "platform/foundation/condition_lock.h"
#include "support/clock_fixture.h"

namespace {

class ConditionLockTest : public testsupport::ClockFixture {};

TEST_F(ConditionLockTest, SignalWakesTheWaiterAndTimedWaitEndsOnTheClock) {
    platform::ConditionLock condition;
    bool ready = false;
    std::thread waiter([&] {
        condition.lock();
        while (!ready) condition.wait();
        condition.unlock();
    });
    while (condition.waiting() == 0) std::this_thread::yield();
    // The flag changes under the lock, and the waiter rechecks it after waking, so it cannot miss
    // the change between its check and its wait.
    condition.lock();
    ready = true;
    condition.signal();
    condition.unlock();
    waiter.join();

    // Starts as true so that the false expected below can come only from waitFor.
    bool signalled = true;
    std::thread timed([&] {
        condition.lock();
        signalled = condition.waitFor(5);
        condition.unlock();
    });
    while (condition.waiting() == 0) std::this_thread::yield();
    // Four of the five seconds leave the waiter in place; the fifth ends its wait.
    clock().advance(4);
    EXPECT_EQ(condition.waiting(), 1);
    clock().advance(1);
    timed.join();
    EXPECT_FALSE(signalled);
    EXPECT_EQ(condition.waiting(), 0);

    // A signal after that time-out is not spent on it: the next waiter gets it.
    bool woken = false;
    std::thread next([&] {
        condition.lock();
        woken = condition.waitFor(100);
        condition.unlock();
    });
    while (condition.waiting() == 0) std::this_thread::yield();
    condition.lock();
    condition.signal();
    condition.unlock();
    next.join();
    EXPECT_TRUE(woken);
}

}  // namespace
