#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/named_lock.h"

namespace {

TEST(NamedLockTest, OneNameOneReentrantLockThatExcludesOtherThreads) {
    auto& lock = platform::namedLock("named-lock-test");
    EXPECT_EQ(&lock, &platform::namedLock(std::string("named-lock-") + "test"));
    EXPECT_NE(&lock, &platform::namedLock("named-lock-test-other"));

    std::lock_guard outer(lock);
    std::lock_guard inner(platform::namedLock("named-lock-test"));   // re-entrant on this thread
    std::atomic<bool> otherGotIt{true};
    std::atomic<bool> otherGotUnrelated{false};
    std::thread other([&] {
        otherGotIt = platform::namedLock("named-lock-test").try_lock();
        if (otherGotIt) platform::namedLock("named-lock-test").unlock();
        std::lock_guard unrelated(platform::namedLock("named-lock-test-other"));
        otherGotUnrelated = true;
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(otherGotUnrelated);
}

}  // namespace
