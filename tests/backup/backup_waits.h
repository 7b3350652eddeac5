// Waits of the backup tests for the work a step hands to other threads: the step's consequences
// have come once nothing is under way any more, however slow the machine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace backup_waits {

// What the process has under way: calls on worker threads, blocks on the dispatch queues,
// operations on operation queues and requests out, as a failure message names them; empty when
// nothing is. `held` requests the emulator holds on purpose stay out, each with the operation that
// sent it: they are left out.
inline std::string workUnderWay(std::size_t held = 0) {
    std::string busy;
    for (const auto& thread : platform::Thread::busyThreads())
        busy += " worker \"" + thread.name + "\" " + std::to_string(thread.calls) + " call(s);";
    for (const auto& queue : platform::DispatchQueue::busyQueues())
        busy += " dispatch queue \"" + queue.name + "\" " + std::to_string(queue.calls) + " block(s);";
    std::size_t operations = 0;
    std::string queues;
    for (const auto& queue : platform::OperationQueue::busyQueues()) {
        operations += queue.operations;
        queues += " operation queue \"" + queue.name + "\" " + std::to_string(queue.operations) + ";";
    }
    if (operations > held) busy += queues;
    const int out = platform::http::exchangesInFlight();
    if (out > static_cast<int>(held)) busy += " " + std::to_string(out) + " request(s) out;";
    return busy;
}

// The number of requests the emulator holds now (a request comes to be held while a wait runs).
using HeldCount = std::function<std::size_t()>;

// Runs the main loop until the work handed to other threads has run and the main loop has handled
// what it posted back (which may hand out more). False, and a test failure naming what is still
// under way, when work keeps coming until the hang limit.
inline bool runUntilWorkDone(const HeldCount& held = {}) {
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangLimit;
    const auto heldNow = [&held] { return held ? held() : std::size_t{0}; };
    const auto done = [&heldNow] { return workUnderWay(heldNow()).empty(); };
    while (std::chrono::steady_clock::now() < end) {
        const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (!testsupport::runMainUntil(done, left > 0 ? left : 0)) break;
        platform::RunLoop::main().runUntilIdle();
        if (done()) return true;
    }
    ADD_FAILURE() << "work still under way at the hang limit:" << workUnderWay(heldNow());
    return false;
}

// Moves the clock (`advance`: the fixture's advanceAndRun) once the work under way has run, so that
// no time-out on the clock fires on work that is merely slow, then runs the main loop until what
// came due has run too. False (and a test failure) when work keeps coming.
template <class Advance>
bool advanceWhenDone(Advance&& advance, const HeldCount& held = {}) {
    if (!runUntilWorkDone(held)) return false;
    advance();
    return runUntilWorkDone(held);
}

}  // namespace backup_waits
