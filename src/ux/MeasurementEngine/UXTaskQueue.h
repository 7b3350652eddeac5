// The task queue between completed activity traces and the measurement engine (drained once a second
// on the serial queue "UXTaskQueueDipatch", or at once before a harvest), the memory and CPU probes,
// and the stopwatch of traced calls.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class DispatchQueue;
class DispatchTimerSource;
}  // namespace platform

class UXTaskQueue {
public:
    static std::shared_ptr<platform::DispatchQueue> dispatchQueue();
    // A new current queue whose timer drains it every second (1 s leeway); replaces the previous one.
    static void start();
    static void stop();
    // Appends asynchronously; dropped while no queue exists. Items other than activity traces are
    // removed at the next dequeue without effect.
    static void queue(std::any item);
    // Drains the current queue on the serial queue and returns when every waiting item is processed.
    // Not to be called on that queue.
    static void synchronousDequeue();
    static void clear();
    static bool hasTaskQueue();

    UXTaskQueue();
    ~UXTaskQueue();
    UXTaskQueue(const UXTaskQueue&) = delete;
    UXTaskQueue& operator=(const UXTaskQueue&) = delete;
    // On the serial queue: broadcasting off, every waiting activity trace recorded in order, one
    // process(), broadcasting on again.
    void dequeue();
    void asyncDequeue();

private:
    std::deque<std::any> queue_;
    std::shared_ptr<platform::DispatchTimerSource> timer_;
};

class UXCPUVitals {
public:
    // Answer 0 (success) and write nothing: the pair keeps what the caller put in it.
    static std::int32_t cpuTime(std::pair<double, double>* time);
    static std::int32_t appStartCPUtime(std::pair<double, double>* time);
    static std::int32_t setAppStartCPUTime();
};

class UXMemoryVitals {
public:
    // The resident size in megabytes, sampled at most once per 1000 ms; each sample posts
    // "com.ux.memoryusage.changed" with the value as "%f" text. A failed query answers 0.
    static double memoryUseInMegabytes();
    static constexpr const char* kMemoryUsageChanged = "com.ux.memoryusage.changed";
};

class UXTimer {
public:
    UXTimer() { restartTimer(); }
    void restartTimer();
    void stopTimer();
    bool hasRunAndFinished() const { return startTimeMillis != 0 && startTimeMillis <= endTimeMillis; }
    double timeElapsedInSeconds() const;
    double timeElapsedInMilliSeconds() const;
    double startTimeInMillis() const;
    double endTimeInMillis() const;
    std::string description() const;

    double startTimeMillis = 0;   // ms since 1970
    double endTimeMillis = 0;     // 0: not stopped
};
