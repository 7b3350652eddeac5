// Named threads, each with its own run loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RunLoop;

class Thread : public std::enable_shared_from_this<Thread> {
public:
    // Creates and starts a thread that sets its name and then runs `body` (by default: its run loop,
    // one pass at a time, until cancelled). Returns once the thread's run loop exists.
    static std::shared_ptr<Thread> start(std::string name, std::function<void()> body = {});
    ~Thread();   // cancels and joins (or detaches when destroyed on itself)

    const std::string& name() const { return name_; }   // full name; the OS name is cut to 15 bytes
    bool isCurrent() const;
    static std::shared_ptr<Thread> current();            // nullptr for threads not made here
    static std::string currentName();                    // full name, or the OS name
    // Names the calling thread. The full name is kept up to 255 bytes (cut on a character boundary)
    // without heap memory; the OS name is cut to 15 bytes.
    static void setCurrentName(const std::string& name);
    // The name given to the calling thread through this class; empty for a thread never named.
    static std::string currentGivenName();
    // Returns the calling thread to the state of a thread just started, between two pieces of work
    // that must not see each other's: its run loop ended as a thread's end ends it (posts dropped,
    // timers disarmed; the next use makes a new one), its given name `name`, no Thread object.
    // Never for the main thread or a thread made by start(), whose loop outlives the work.
    static void resetCurrent(const std::string& name);
    // The kernel's id of the calling thread (gettid), beside its name.
    static std::uint32_t currentKernelId();

    // The thread's run loop (it outlives the thread; posts made after the thread ended are dropped).
    RunLoop& runLoop();
    // Runs `fn` on the thread's loop after what was posted before. With `wait`, blocks until it has run
    // (on the thread itself: runs it in place). Returns false, and `fn` never runs, when the thread
    // has ended (or ends before reaching it).
    bool perform(std::function<void()> fn, bool wait = false);

    void cancel();   // marks cancelled and wakes the loop; the default body ends after its current pass
    bool isCancelled() const;
    void join();     // no effect on the thread itself

    // Calls handed over with perform() that wait or run: each counts from the hand-over until it
    // has run or been dropped.
    std::size_t callsInFlight() const;
    // Called by a call that holds its thread waiting for what no step of the app brings (a timer's
    // deadline, a person's answer to a prompt), before and after it waits: meanwhile the thread is
    // not busy (busyThreads()), the calls queued behind waiting with it. Nothing on threads not made
    // by start().
    static void currentCallWaits(bool waiting);

    // The threads made by start() with calls in flight, those whose call waits for the outside left
    // out: the work the process has under way on its workers, for diagnostics and for waiting until
    // it is done.
    struct Busy {
        std::string name;
        std::size_t calls = 0;
    };
    static std::vector<Busy> busyThreads();

private:
    Thread() = default;
    struct State;
    std::string name_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
