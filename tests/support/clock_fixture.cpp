#include "support/clock_fixture.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace testsupport {

bool runMainUntil(const std::function<bool()>& pred, double realLimitSeconds) {
    auto& loop = platform::RunLoop::main();
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    bool expired = false;
    // Wakes the loop every few milliseconds, so that a condition met on another thread (a delegate
    // called on a request's thread) ends the wait without work reaching the loop, and once more when
    // the real limit has passed.
    std::thread watchdog([&] {
        constexpr auto kPoll = std::chrono::milliseconds(10);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(std::min(realLimitSeconds, 1e6)));
        std::unique_lock lock(mutex);
        while (!finished) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                expired = true;
                break;
            }
            const auto next = std::min(deadline, now + kPoll);
            if (cv.wait_until(lock, next, [&] { return finished; })) return;
            lock.unlock();
            loop.wakeUp();
            lock.lock();
        }
        if (finished) return;
        lock.unlock();
        loop.wakeUp();
    });
    const auto hasExpired = [&] {
        std::lock_guard lock(mutex);
        return expired;
    };
    // The condition as last seen: it may stop holding once the loop runs on (a new exchange starts).
    bool met = false;
    while (!(met = pred()) && !hasExpired()) loop.runOnce(std::numeric_limits<double>::infinity());
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    cv.notify_all();
    watchdog.join();
    return met || pred();
}

void ClockFixture::SetUp() {
    clock_ = std::make_shared<platform::ManualClock>();
    platform::Clock::install(clock_);
}

void ClockFixture::TearDown() { platform::Clock::install(nullptr); }

void ClockFixture::advanceAndRun(double seconds) {
    clock_->advance(seconds);
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace testsupport
