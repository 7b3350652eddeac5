// One run loop per thread. The main run loop belongs to the thread that first calls RunLoop::main()
// (the host's main thread, or the test's). Posts run in order; timers fire on their own loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class RunLoop;

// A scheduled, cancellable timer of a run loop. invalidate() may be called from any thread;
// once it returns the timer never fires again.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual double interval() const = 0;   // 0 for one-shot
};

class RunLoop {
public:
    enum class Mode { Default, Tracking, Common };

    virtual ~RunLoop() = default;

    // The loop of the calling thread (created on first use) and the main loop.
    static RunLoop& current();
    static RunLoop& main();
    static bool isMainThread();

    // Runs `fn` on this loop's thread, after what was posted before it.
    virtual void post(std::function<void()> fn) = 0;
    // Runs `fn` once after `seconds` on the clock. The returned timer cancels it.
    virtual std::shared_ptr<Timer> postDelayed(double seconds, std::function<void()> fn) = 0;
    // A timer firing every `interval` seconds (first after `interval`) until invalidated.
    virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn,
                                                 Mode mode = Mode::Default) = 0;

    // Handles at most one posted call or due timer, waiting up to `timeoutSeconds` on the clock for one.
    // Returns whether something was handled. Must be called on the loop's own thread.
    virtual bool runOnce(double timeoutSeconds, Mode mode = Mode::Default) = 0;
    // Runs the loop (nestable) until `done()` holds or `timeoutSeconds` passes on the clock.
    // Returns done(). Must be called on the loop's own thread.
    virtual bool runUntil(const std::function<bool()>& done, double timeoutSeconds) = 0;
    // Runs until stop() (innermost run), or for ever.
    virtual void run() = 0;
    virtual void stop() = 0;
    // Handles everything already due (posts and timers) without waiting.
    virtual void runUntilIdle() = 0;

    // The earliest due time (clock monotonic ns) among this loop's timers, or INT64_MAX.
    virtual std::int64_t nextTimerDeadline() const = 0;
};

}  // namespace platform
