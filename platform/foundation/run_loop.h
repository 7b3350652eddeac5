// One run loop per thread. The main run loop belongs to the thread that first calls RunLoop::main()
// (the host's main thread, or the test's). Posts run in order; timers fire on their own loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace platform {

// A scheduled, cancellable timer of a run loop. invalidate() may be called from any thread; once it
// returns the timer never fires again (called from another thread while the timer's callback is
// running, it waits for the callback to end). The loop keeps a scheduled timer alive: dropping the
// handle does not cancel it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual double interval() const = 0;   // 0 for one-shot
};

class RunLoop {
public:
    // Timers of Default do not fire while the loop runs in Tracking; Common ones fire in both.
    // Posted calls run in every mode.
    enum class Mode { Default, Tracking, Common };

    struct TimerSpec {
        double firstDelay = 0;      // seconds until the first firing
        double interval = 0;        // seconds between firings; 0: once (repeats are at least 0.1 ms apart)
        bool wallClock = false;     // the deadlines are wall-clock times (they follow changes of wall time)
        Mode mode = Mode::Default;
        bool standing = false;      // a check made again and again, not a step under way (see nextOneShotDeadline)
        const std::type_info* origin = nullptr;   // what the timer runs, for diagnostics (default: the callback's type)
    };

    virtual ~RunLoop() = default;

    // The loop of the calling thread (created on first use) and the main loop.
    static RunLoop& current();
    static RunLoop& main();
    static bool isMainThread();
    // The calling thread's loop for owners that may outlive the thread (posts to a loop whose thread
    // has ended are dropped).
    static std::shared_ptr<RunLoop> currentShared();
    // Ends the calling thread's loop, if it has one, as the thread's end would: its posts are dropped
    // and its timers disarmed, and the next current() makes a new loop. Not for the main thread.
    static void endCurrent();

    // Runs `fn` on this loop's thread, after what was posted before it. Any thread. Returns false, and
    // drops `fn`, when the loop's thread has ended.
    virtual bool post(std::function<void()> fn) = 0;
    // Posts `fn` and blocks until it has run; on the loop's own thread runs it in place. Returns false,
    // and `fn` never runs, when the loop's thread ends before reaching it. Any thread.
    bool postAndWait(std::function<void()> fn);
    // Schedules a timer on this loop. Any thread.
    virtual std::shared_ptr<Timer> addTimer(const TimerSpec& timing, std::function<void(Timer&)> fn) = 0;
    // Runs `fn` once after `seconds` on the clock. The returned timer cancels it.
    std::shared_ptr<Timer> postDelayed(double seconds, std::function<void()> fn);
    // A timer firing every `interval` seconds (first after `interval`), once unless `repeats`.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn,
                                         Mode mode = Mode::Default);

    // Handles at most one posted call or due timer, waiting up to `timeoutSeconds` on the clock for one.
    // Returns whether something was handled; false also after wakeUp() or stop(). Own thread only.
    virtual bool runOnce(double timeoutSeconds, Mode mode = Mode::Default) = 0;
    // Runs the loop (nestable) until `done()` holds, stop() is called or `timeoutSeconds` pass on the
    // clock. Returns done(). Own thread only.
    virtual bool runUntil(const std::function<bool()>& done, double timeoutSeconds,
                          Mode mode = Mode::Default) = 0;
    // Runs until stop() (innermost run), or for ever. Own thread only.
    virtual void run() = 0;
    // Ends the innermost run() or runUntil() under way (or the next one to start). Any thread.
    virtual void stop() = 0;
    // Makes a waiting runOnce() return. Any thread.
    virtual void wakeUp() = 0;
    // Handles everything already due (posts and timers, also those they add) without waiting.
    virtual void runUntilIdle() = 0;

    // Whether the calling thread is this loop's thread.
    virtual bool isCurrent() const = 0;

    // The earliest due time (clock monotonic ns) among this loop's timers, or INT64_MAX.
    virtual std::int64_t nextTimerDeadline() const = 0;
    // The earliest due time (clock monotonic ns) among the main loop's one-shot timers (delayed calls,
    // main-queue dispatch timers), or INT64_MAX: the next step the app has scheduled on it. Repeating
    // and standing timers are left out (they are always due again: periodic work or a check made again
    // and again, not a step under way).
    static std::int64_t nextOneShotDeadline();
    // What that timer runs (the demangled type of the code that scheduled it), or empty.
    static std::string nextOneShotOrigin();
    // A mark of the main loop's timers scheduled so far, and how many of the one-shot, not standing
    // ones scheduled before that mark are still to fire by `deadline` (clock monotonic ns): the steps
    // the app had scheduled at the mark, without those they schedule in turn.
    static std::uint64_t oneShotsMark();
    static std::size_t oneShotsPending(std::uint64_t mark, std::int64_t deadline);
};

}  // namespace platform
