// A named, long-lived worker thread running its own run loop. An engine owns one and re-posts its
// public operations onto it:  if (worker.perform([=] { op(arg); }, false)) return;
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Object;
class Thread;
class Timer;
}  // namespace platform

class CLWorkingThread {
public:
    // Named "CLWorkingThread".
    CLWorkingThread();
    explicit CLWorkingThread(std::string name);
    // Named after the owner's class.
    explicit CLWorkingThread(const platform::Object& owner);
    ~CLWorkingThread();   // cancels the thread

    CLWorkingThread(const CLWorkingThread&) = delete;
    CLWorkingThread& operator=(const CLWorkingThread&) = delete;

    // On the worker itself: false, and `fn` is not run (the caller does the work in place).
    // Elsewhere: posts `fn` to the worker (in posting order), waits for it to have run when
    // `waitUntilDone` is set, and returns true. A cancelled worker takes no more requests: `fn` is
    // dropped and nothing waits.
    bool perform(std::function<void()> fn, bool waitUntilDone);
    // Marks the thread cancelled; its loop ends after the pass in which it sees the mark.
    void cancel();
    const std::shared_ptr<platform::Thread>& thread() const { return thread_; }
    // One empty request to the worker (scheduled on the creating thread 0.5 s after the start).
    void fixRunloopBug();

private:
    std::shared_ptr<platform::Thread> thread_;
    std::shared_ptr<platform::Timer> wakeUp_;
};
