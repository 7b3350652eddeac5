// Dispatch queues: the main queue (the main run loop), global concurrent queues, labelled serial queues,
// and timer sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class DispatchQueue {
public:
    enum class Priority { High, Default, Low, Background };
    virtual ~DispatchQueue() = default;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> fn) = 0;
    // Runs `fn` and waits for it; on the queue itself (serial) runs it in place.
    virtual void sync(std::function<void()> fn) = 0;
    // Runs `fn` after `seconds` on the clock.
    virtual void after(double seconds, std::function<void()> fn) = 0;
    // Whether the calling code runs on this queue.
    virtual bool isCurrent() const = 0;
};

// Runs `fn` once per `flag` for the process.
void dispatchOnce(std::once_flag& flag, const std::function<void()>& fn);

// A timer event source on a queue. The start time is on the monotonic clock, or on the wall
// clock when `wallClock` is set. Cancelled when released.
class DispatchTimerSource {
public:
    virtual ~DispatchTimerSource() = default;
    static std::shared_ptr<DispatchTimerSource> create(std::shared_ptr<DispatchQueue> queue);
    // First firing after `startDelaySeconds`, then every `intervalSeconds` (0: once).
    virtual void setTimer(double startDelaySeconds, double intervalSeconds, std::uint64_t leewayNanos,
                          bool wallClock) = 0;
    virtual void setEventHandler(std::function<void()> handler) = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;   // after cancel() returns the handler never runs again
    virtual bool isCancelled() const = 0;
    virtual bool usesWallClock() const = 0;
};

}  // namespace platform
