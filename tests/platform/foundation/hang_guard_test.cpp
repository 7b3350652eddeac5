// The waits tests use on other threads: a value handed over once, and an expired wait that fails the
// test while the late work still has somewhere to write.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace {

using namespace std::chrono_literals;

TEST(HangGuardTest, AValueHandedOverFromAnotherThreadIsTakenAndLaterOnesAreOnlyCounted) {
    const testsupport::Handoff<std::string> handoff;
    std::thread worker([handoff] {
        handoff.set("first");
        handoff.set("second");
    });
    EXPECT_EQ(handoff.take(), "first");
    worker.join();
    EXPECT_EQ(handoff.sets(), 2);
    EXPECT_EQ(handoff.get(), "first");
}

TEST(HangGuardTest, AnExpiredWaitFailsAndTheLateWorkWritesIntoStateItHolds) {
    std::thread late;
    std::optional<std::string> taken;
    const testsupport::Signal go;
    {
        const testsupport::Handoff<std::string> handoff;
        late = std::thread([handoff, go] {
            go.arrived();
            handoff.set("late");   // the waiting scope has ended: the copy keeps the state alive
        });
        EXPECT_NONFATAL_FAILURE(taken = handoff.take(10ms), "nothing arrived");   // waits-check: allow (the expiry is the subject)
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(handoff.get(10ms), ""), "nothing arrived");
    }
    EXPECT_FALSE(taken);
    go.set();
    late.join();

    const testsupport::Signal signal;
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(signal.arrived(10ms)), "nothing arrived");   // waits-check: allow (the expiry is the subject)
    signal.set();
    EXPECT_TRUE(signal.arrived(0s));
}

// A condition met on another thread, with nothing posted to the main loop, ends the wait long before
// its limit: the loop is woken to look again.
TEST(MainLoopWaitTest, AConditionMetOffTheMainThreadEndsTheWaitWithoutWorkReachingTheLoop) {
    const auto met = std::make_shared<std::atomic<bool>>(false);
    std::thread setter([met] {
        std::this_thread::sleep_for(20ms);   // waits-check: allow (the condition comes later on purpose)
        *met = true;
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(testsupport::runMainUntil([met] { return met->load(); }));
    // waits-check: allow (the time the wait takes is the subject: a third of the limit is far beyond
    // a woken loop's look, far below the limit a missed wake would run to)
    EXPECT_LT(std::chrono::steady_clock::now() - started, testsupport::kHangLimit / 3);
    setter.join();

    // waits-check: allow (the subject: a wait for a condition that never holds ends at its limit, false)
    EXPECT_FALSE(testsupport::runMainUntil([] { return false; }, 0.05));
}

}  // namespace
