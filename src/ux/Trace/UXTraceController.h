// The trace controller owns the one activity that runs at a time: it starts and completes activities,
// opens and closes trace nodes under them, and on completion stamps the screen that came before,
// queues the activity for the measurement engine and posts "com.ux.interaction.complete". The trace
// machine is the per-activity object with its healthy (0.5 s of quiet) and unhealthy (60 s) timers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UXActivityTrace;
class UXTimer;
class UXTrace;

namespace platform {
class DispatchQueue;
class Timer;
}  // namespace platform

class UXTraceMachine : public std::enable_shared_from_this<UXTraceMachine> {
public:
    // A machine with a new activity on the root and its serial queue "timerQueue"; start() arms the timers.
    explicit UXTraceMachine(std::shared_ptr<UXTrace> root);
    ~UXTraceMachine();
    UXTraceMachine(const UXTraceMachine&) = delete;
    UXTraceMachine& operator=(const UXTraceMachine&) = delete;

    void startTimers();
    void startHealthyTimerWithInterval(double seconds);
    void startUnhealthyTimerWithInterval(double seconds);
    void healthyTimeout();
    void unhealthyTimeout();
    void invalidateTimers();
    void invalidateHealthyTimer();
    void invalidateUnhealthyTimer();
    void cleanup();

    std::shared_ptr<UXActivityTrace> activityTrace() const { return activityTrace_; }
    double healthyTraceTimeout() const { return healthyTraceTimeout_; }
    double unhealthyTraceTimeout() const { return unhealthyTraceTimeout_; }
    bool isDead() const;
    std::recursive_mutex& lock() { return lock_; }
    // The interval the healthy timer was last armed with, in seconds (the host, tests).
    double lastHealthyInterval() const;
    bool hasHealthyTimer() const;
    bool hasUnhealthyTimer() const;

private:
    void startTimer(bool healthy, double seconds);
    void invalidateTimer(bool healthy);

    mutable std::recursive_mutex lock_;
    bool dead_ = false;
    std::shared_ptr<platform::DispatchQueue> timerQueue_;
    std::shared_ptr<platform::Timer> healthyTimer_, unhealthyTimer_;
    double healthyTraceTimeout_, unhealthyTraceTimeout_;
    double lastHealthyInterval_ = 0;
    std::shared_ptr<UXActivityTrace> activityTrace_;
};

class UXTraceController {
public:
    static constexpr const char* kInteractionComplete = "com.ux.interaction.complete";
    // The screens of the system: completed like others, never handed on as page visits.
    static bool isSystemScreen(const std::string& name);

    static std::shared_ptr<UXTraceMachine> traceMachine();
    static void setTraceMachine(std::shared_ptr<UXTraceMachine> machine);
    static bool isTracingActive();
    static double healthyTraceTimeout();
    static double unhealthyTraceTimeout();
    static void setHealthyTraceTimeout(std::uint64_t seconds);
    static void setUnhealthyTraceTimeout(std::uint64_t seconds);

    static void startTracingWithName(const std::string& name, const void* interactionObject);
    static std::shared_ptr<UXTrace> startTracing(bool persistent);
    static void startTracingWithRootTrace(const std::shared_ptr<UXTrace>& root);
    static bool isInteractionObject(const void* object);
    static std::string getCurrentActivityName();

    static bool completeActivityTrace();
    static bool completeActivityTraceWithTimer(const UXTimer& timer);
    static bool completeActivityTraceWithExitTimestampMillis(double exitMillis);

    static std::shared_ptr<UXTrace> enterMethod(const std::string& selector, const std::string& objectName,
                                                const std::shared_ptr<UXTrace>& parent, std::int32_t category,
                                                UXTimer* timer = nullptr);
    static bool enterMethodNamed(const std::shared_ptr<UXTrace>& parent, const std::string& name);
    static std::shared_ptr<UXTrace> registerNewTrace(const std::string& name, const std::shared_ptr<UXTrace>& parent);
    static bool newTraceSetup(const std::shared_ptr<UXTrace>& trace, const std::shared_ptr<UXTrace>& parent);
    static void exitMethod();
    static void exitCustomMethodWithTimer(const UXTimer& timer);
    static void exitMethodWithTimestampMillis(double exitMillis);
    static void completeTrace(const std::shared_ptr<UXTrace>& trace, double exitMillis);

    static std::shared_ptr<UXTrace> getCurrentTrace();
    static std::shared_ptr<UXTrace> currentTrace();
    static std::shared_ptr<UXTrace> threadLocalTrace();
    static std::string currentScope();
    static bool shouldCollectTraces();
    static bool shouldNotCollectTraces();
    static void cleanup();

    // The last application screen completed and when (seconds since 1970), for the host's status.
    static std::optional<std::string> lastScreenName();
    static double lastCompletionTime();
};
