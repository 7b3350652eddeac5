#include "server/connection_threads.h"

#include <gtest/gtest.h>

#include "support/hang_guard.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::pollUntil;

TEST(ConnectionThreadsTest, AThreadAConnectionUpToTheLimitAndIdleThreadsEnd) {
    emu::ConnectionThreads threads(2, 100ms);
    // Ends every thread however the test ends: a thread left running would end the process.
    const std::unique_ptr<emu::ConnectionThreads, void (*)(emu::ConnectionThreads*)> ended(
        &threads, [](emu::ConnectionThreads* t) { t->shutdown(); });
    // The connections hold what they share with the test.
    const testsupport::Signal release;
    const auto served = std::make_shared<std::atomic<int>>(0);
    const auto connection = [release, served] {
        release.arrived();
        ++*served;
    };
    for (int i = 0; i < 3; ++i) threads.enqueue(connection);
    // Two threads at most: the third connection waits for one of them.
    EXPECT_EQ(threads.liveThreads(), 2u);
    release.set();
    ASSERT_TRUE(pollUntil([&] { return *served == 3; }));
    // Left without connections, both end.
    ASSERT_TRUE(pollUntil([&] { return threads.liveThreads() == 0; }));

    // A later connection gets a thread again; the shutdown serves it and ends every thread.
    threads.enqueue([served] { ++*served; });
    threads.shutdown();
    EXPECT_EQ(*served, 4);
    EXPECT_EQ(threads.liveThreads(), 0u);
}

}  // namespace
