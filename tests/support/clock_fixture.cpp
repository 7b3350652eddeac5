#include "support/clock_fixture.h"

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
    // Wakes the loop once the real limit has passed.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (cv.wait_for(lock, std::chrono::duration<double>(realLimitSeconds), [&] { return finished; })) return;
        expired = true;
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
