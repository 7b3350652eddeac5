// Dispatch queues: the main queue (the main run loop), global concurrent queues, labelled serial queues,
// and timer sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"

namespace platform {

class DispatchQueue {
public:
    enum class Priority { High, Default, Low, Background };
    virtual ~DispatchQueue() = default;

    // The main run loop's queue; blocks and timers run in every mode.
    static std::shared_ptr<DispatchQueue> main();
    // Concurrent queues over one small fixed pool of threads; waiting blocks start by priority.
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    // A queue running its blocks one at a time, in order, on a thread of its own named `label`.
    // Pending blocks keep the queue alive.
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> fn) = 0;
    // Runs `fn` and waits for it; on the queue itself (or on a global queue) runs it in place.
    virtual void sync(std::function<void()> fn) = 0;
    // Runs `fn` after `seconds` on the clock.
    void after(double seconds, std::function<void()> fn);
    // Whether the calling code runs on this queue.
    virtual bool isCurrent() const = 0;

    // The global queues with blocks waiting or running, by label, with their count. A serial
    // queue's blocks are its thread's calls (Thread::busyThreads(), named by the queue's label);
    // the main queue's are the main run loop's posts.
    static std::vector<Thread::Busy> busyQueues();

private:
    friend class DispatchTimerSourceImpl;
    // Runs `fn` on the queue at the times of `timing` until the returned timer is invalidated.
    virtual std::shared_ptr<Timer> schedule(const RunLoop::TimerSpec& timing, std::function<void()> fn) = 0;
};

// Runs `fn` once per `flag` for the process.
void dispatchOnce(std::once_flag& flag, const std::function<void()>& fn);

// A timer event source on a queue, created suspended. The start time is on the monotonic clock, or on
// the wall clock when `wallClock` is set (it then follows changes of wall time). Firings are never
// late by design, so any leeway is met. The handler runs on the queue, never twice at once. Cancelled
// when released.
class DispatchTimerSource {
public:
    virtual ~DispatchTimerSource() = default;
    static std::shared_ptr<DispatchTimerSource> create(std::shared_ptr<DispatchQueue> queue);
    // First firing after `startDelaySeconds`, then every `intervalSeconds` (0: once). Replaces the
    // previous schedule.
    virtual void setTimer(double startDelaySeconds, double intervalSeconds, std::uint64_t leewayNanos,
                          bool wallClock) = 0;
    virtual void setEventHandler(std::function<void()> handler) = 0;
    virtual void resume() = 0;
    // Once it returns the handler does not run again, and a run under way on another thread has
    // ended (so never cancel while holding up what the handler waits for). Releases the handler.
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
    virtual bool usesWallClock() const = 0;
};

}  // namespace platform
