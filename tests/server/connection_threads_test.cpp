#include "server/connection_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits (at most a minute) until `done` holds.
template <class Done>
bool eventually(Done done) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(ConnectionThreadsTest, AThreadAConnectionUpToTheLimitAndIdleThreadsEnd) {
    emu::ConnectionThreads threads(2, 100ms);
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> served{0};
    const auto connection = [&] {
        gate.wait();
        ++served;
    };
    for (int i = 0; i < 3; ++i) threads.enqueue(connection);
    // Two threads at most: the third connection waits for one of them.
    EXPECT_EQ(threads.liveThreads(), 2u);
    release.set_value();
    ASSERT_TRUE(eventually([&] { return served == 3; }));
    // Left without connections, both end.
    ASSERT_TRUE(eventually([&] { return threads.liveThreads() == 0; }));

    // A later connection gets a thread again; the shutdown serves it and ends every thread.
    threads.enqueue([&] { ++served; });
    threads.shutdown();
    EXPECT_EQ(served, 4);
    EXPECT_EQ(threads.liveThreads(), 0u);
}

}  // namespace
