// Waiting until what a step set off has run to its end: the main loop has nothing due and nothing is
// under way off it (no request out, no call on a worker thread, no block on a dispatch queue, no
// operation on an operation queue). A check that something did not happen comes after such a wait:
// had the step set it off, it would have happened by then.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"
#include "support/clock_fixture.h"

namespace transfertest {

// What is still under way off the main loop, for a failure's message; empty when nothing is.
inline std::string workUnderWay() {
    std::string busy;
    const auto add = [&busy](const std::string& what) { busy += (busy.empty() ? "" : ", ") + what; };
    if (const int out = platform::http::exchangesInFlight(); out > 0) add(std::to_string(out) + " request(s) out");
    for (const auto& thread : platform::Thread::busyThreads())
        add("worker \"" + thread.name + "\" with " + std::to_string(thread.calls) + " call(s)");
    for (const auto& queue : platform::DispatchQueue::busyQueues())
        add("dispatch queue \"" + queue.name + "\" with " + std::to_string(queue.calls) + " block(s)");
    for (const auto& queue : platform::OperationQueue::busyQueues())
        add("operation queue \"" + queue.name + "\" with " + std::to_string(queue.operations) + " operation(s)");
    return busy;
}

// Whether the main loop had nothing left to run; runs one due call or timer of it when there is one
// (and then answers false). Main thread.
inline bool mainLoopIdle() { return !platform::RunLoop::main().runOnce(0); }

// Whether nothing is under way off the main loop and the main loop had nothing left to run (see
// mainLoopIdle). Main thread.
inline bool settledNow() { return workUnderWay().empty() && mainLoopIdle(); }

// Runs the main loop until settledNow() holds (up to the hang limit); a wait that runs out fails
// the test and says what was still under way.
inline ::testing::AssertionResult settled() {
    if (testsupport::runMainUntil(settledNow)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still under way after the hang limit: " << workUnderWay();
}

// Moves the manual clock on by `seconds`, `step` at a time, each step once no request is out and the
// main loop has nothing left to run (so that no idle time-out fires on a request that is merely
// slow, and what one step set off on the main loop has run before the next), and then waits until
// settledNow() holds: what falls due within that span and what it sets off has run to its end.
inline ::testing::AssertionResult settledOver(platform::ManualClock& clock, double seconds, double step = 0.2) {
    const auto mayMove = [] { return platform::http::exchangesInFlight() == 0 && mainLoopIdle(); };
    for (double moved = 0; moved < seconds - 1e-9;) {
        if (!testsupport::runMainUntil(mayMove))
            return ::testing::AssertionFailure() << "a request still out after the hang limit: " << workUnderWay();
        const double by = std::min(step, seconds - moved);
        clock.advance(by);
        platform::RunLoop::main().runUntilIdle();
        moved += by;
    }
    return settled();
}

}  // namespace transfertest
