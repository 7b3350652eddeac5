// Waits of tests for the work a step leaves under way (a request and its answer on the way back to
// the main thread, a queue's bookkeeping, a report after a screen closed) to end: the step's
// consequences have come once nothing is under way any more, however slow the machine. A check that
// something did not happen comes after such a wait: had the step set it off, it would have happened.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"
#include "support/clock_fixture.h"

namespace testsupport {

// What the process has under way, as a failure message names it: requests out, calls on worker
// threads, blocks on dispatch queues and operations on operation queues (standing workers and calls
// that wait for the outside left out). Empty when nothing is. `held` requests the emulator holds on
// purpose stay out, each with the operation that sent it: they are left out.
inline std::string workUnderWay(std::size_t held = 0) {
    std::string busy;
    const auto add = [&busy](const std::string& what) { busy += (busy.empty() ? "" : "; ") + what; };
    if (const int out = platform::http::exchangesInFlight(); out > static_cast<int>(held))
        add(std::to_string(out) + " request(s) out");
    for (const auto& thread : platform::Thread::busyThreads())
        add("worker \"" + thread.name + "\" with " + std::to_string(thread.calls) + " call(s)");
    for (const auto& queue : platform::DispatchQueue::busyQueues())
        add("dispatch queue \"" + queue.name + "\" with " + std::to_string(queue.calls) + " block(s)");
    std::size_t operations = 0;
    std::string queues;
    for (const auto& queue : platform::OperationQueue::busyQueues()) {
        operations += queue.operations;
        queues += (queues.empty() ? "" : "; ") + ("operation queue \"" + queue.name + "\" with " +
                                                  std::to_string(queue.operations) + " operation(s)");
    }
    if (operations > held) add(queues);
    return busy;
}

// The number of requests the emulator holds now (a request comes to be held while a wait runs).
using HeldCount = std::function<std::size_t()>;

// Runs the main loop until nothing is under way (held requests left out) and, at that moment, the
// main loop has nothing left to run: what the work handed back to the main loop, and what that set
// off in turn, has run too. A failure naming what is still under way when that does not come within
// the hang limit. Main thread.
inline ::testing::AssertionResult waitForWorkToEnd(const HeldCount& held = {}) {
    const auto heldNow = [&held] { return held ? held() : std::size_t{0}; };
    // runOnce(0) runs one due call or timer when there is one; only a pass that ran none counts.
    const auto ended = [&heldNow] { return workUnderWay(heldNow()).empty() && !platform::RunLoop::main().runOnce(0); };
    if (runMainUntil(ended)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still under way at the hang limit: " << workUnderWay(heldNow());
}

// Moves the clock (`advance`: the fixture's advanceAndRun, or a step of it) once the work under way
// has ended, so that no time-out on the clock fires on work that is merely slow, then waits for what
// came due to end too.
template <class Advance>
::testing::AssertionResult advanceWhenDone(Advance&& advance, const HeldCount& held = {}) {
    if (auto ended = waitForWorkToEnd(held); !ended) return ended;
    advance();
    return waitForWorkToEnd(held);
}

// Runs the clock on by `seconds` in steps of `step` (`advance` moves it by the amount given and runs
// what came due: delayed reports, transitions, time-outs), each step once the work under way has
// ended, and waits at the end until what fell due within that span, and what it set off, has ended.
inline ::testing::AssertionResult letWorkEnd(const std::function<void(double)>& advance, double seconds = 1,
                                             double step = 0.2) {
    for (double moved = 0; moved < seconds - 1e-9;) {
        const double by = std::min(step, seconds - moved);
        if (auto ended = advanceWhenDone([&advance, by] { advance(by); }); !ended) return ended;
        moved += by;
    }
    return waitForWorkToEnd();
}

}  // namespace testsupport
