// Waits of tests for the work a step leaves under way (a request and its answer on the way back to
// the main thread, a queue's bookkeeping, a report after a screen closed) to end.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"
#include "support/clock_fixture.h"

namespace testsupport {

// What the process has under way: requests out, operation queues, dispatch queues and worker threads
// with work (standing ones and calls that wait for the outside left out). Empty when nothing is.
inline std::string workUnderWay() {
    std::string busy;
    if (const int out = platform::http::exchangesInFlight(); out > 0) busy += std::to_string(out) + " request(s) out; ";
    for (const auto& queue : platform::OperationQueue::busyQueues()) busy += "operation queue \"" + queue.name + "\"; ";
    for (const auto& queue : platform::DispatchQueue::busyQueues()) busy += "dispatch queue \"" + queue.name + "\"; ";
    for (const auto& thread : platform::Thread::busyThreads()) busy += "worker \"" + thread.name + "\"; ";
    return busy;
}

// Runs the main loop until nothing is under way, then what the work handed back to the main loop.
// False, and a test failure naming what is still under way, when the work does not end within the
// hang limit.
inline bool waitForWorkToEnd() {
    if (!runMainUntil([] { return workUnderWay().empty(); })) {
        ADD_FAILURE() << "still under way: " << workUnderWay();
        return false;
    }
    platform::RunLoop::main().runUntilIdle();
    return true;
}

// Runs the manual clock on by `seconds` in steps of 0.2 s (`advance` moves it and runs what came
// due: delayed reports, transitions), waiting for the work under way to end before each step and at
// the end (waitForWorkToEnd).
inline bool letWorkEnd(const std::function<void(double)>& advance, double seconds = 1) {
    constexpr double kStep = 0.2;
    for (long step = std::lround(seconds / kStep); step > 0; --step) {
        if (!waitForWorkToEnd()) return false;
        advance(kStep);
    }
    return waitForWorkToEnd();
}

}  // namespace testsupport
