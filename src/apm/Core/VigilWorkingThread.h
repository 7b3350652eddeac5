// A named, long-lived worker thread of the performance agent with its own run loop. The agent itself
// creates none; operations are handed to it with performSelector.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Thread;
class Timer;
}  // namespace platform

class VigilWorkingThread {
public:
    // Named "VigilWorkingThread".
    VigilWorkingThread();
    // Starts the thread under `name`; half a second later (on the creating thread's run loop)
    // fixRunloopBug posts one call onto it.
    explicit VigilWorkingThread(std::string name);
    // Cancels the thread.
    ~VigilWorkingThread();
    VigilWorkingThread(const VigilWorkingThread&) = delete;
    VigilWorkingThread& operator=(const VigilWorkingThread&) = delete;

    const std::shared_ptr<platform::Thread>& thread() const { return thread_; }

    // Runs `operation` on the worker thread (with `waitUntilDone`, returns once it has run) and returns
    // true; on the worker thread itself does nothing and returns false: the caller calls directly.
    bool performSelector(std::function<void()> operation, bool waitUntilDone = false);
    // Posts one empty call onto the worker thread.
    void fixRunloopBug();
    void cancel();

private:
    std::shared_ptr<platform::Thread> thread_;
    std::shared_ptr<platform::Timer> fixTimer_;
};
