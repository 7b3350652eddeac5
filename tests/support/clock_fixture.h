// Tests on a manual clock: installed before each test, the real clock restored after.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/hang_guard.h"

namespace platform {
class ManualClock;
}

namespace testsupport {

// Runs the main run loop (on the main thread) until `pred` holds or `realLimitSeconds` of real time
// pass; returns pred(). `pred` is checked on the main thread after each call or timer the loop
// handles and every few milliseconds besides. The default limit only ends a hang.
bool runMainUntil(const std::function<bool()>& pred, double realLimitSeconds = kHangLimitSeconds);

class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::ManualClock& clock() { return *clock_; }
    // Advances the manual clock (due timers fire on their loops) and runs the main loop until idle.
    void advanceAndRun(double seconds);
    bool runMainUntil(const std::function<bool()>& pred, double realLimitSeconds = kHangLimitSeconds) {
        return testsupport::runMainUntil(pred, realLimitSeconds);
    }

private:
    std::shared_ptr<platform::ManualClock> clock_;
};

}  // namespace testsupport
