#include "ux/Trace/UXTraceController.h"

#include <array>
#include <cstdio>
#include <exception>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/named_lock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "ux/ApplicationUtil.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/Trace/UXTrace.h"
#include "ux/UXAgentInternal.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"

namespace {

constexpr std::array<const char*, 9> kSystemScreens{
    "UIInputWindowController",
    "UINavigationController",
    "UITabBarController",
    "UICompatibilityInputViewController",
    "UIApplicationRotationFollowingControllerNoTouches",
    "UIApplicationRotationFollowingController",
    "UIAlertController",
    "_UIModalItemsPresentingViewController",
    "UIAlertViewContainerController",
};

double controllerNowMillis() { return platform::Clock::current().nowMillis(); }

void controllerLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXTraceController.cpp", line, method, message);
}

struct TraceControllerState {
    std::shared_ptr<UXTraceMachine> machine;   // under "lock"
    double healthy = 0.5;
    double unhealthy = 60;
    std::optional<std::string> lastScreenName;   // under "startTracingLock"
    double lastCompletionTime = 0;
};

TraceControllerState& traceControllerState() {
    static auto* const s = new TraceControllerState;
    return *s;
}

std::recursive_mutex& startLock() {
    static auto& lock = platform::namedLock("startTracingLock");
    return lock;
}
std::recursive_mutex& machineLock() {
    static auto& lock = platform::namedLock("lock");
    return lock;
}

std::string controllerPointerText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

}  // namespace

// --- UXTraceMachine

UXTraceMachine::UXTraceMachine(std::shared_ptr<UXTrace> root)
    : timerQueue_(platform::DispatchQueue::serial("timerQueue")),
      healthyTraceTimeout_(UXTraceController::healthyTraceTimeout()),
      unhealthyTraceTimeout_(UXTraceController::unhealthyTraceTimeout()),
      activityTrace_(std::make_shared<UXActivityTrace>(std::move(root))) {
    activityTrace_->setLastActivityStamp(UXLastActivityTraceController::copyLastActivityStamp());
}

UXTraceMachine::~UXTraceMachine() { cleanup(); }

void UXTraceMachine::startTimers() {
    startUnhealthyTimerWithInterval(unhealthyTraceTimeout_);
    startHealthyTimerWithInterval(healthyTraceTimeout_);
}

void UXTraceMachine::startTimer(bool healthy, double seconds) {
    std::lock_guard guard(platform::namedLock(healthy ? "healthy timer lock" : "unhealthy timer lock"));
    auto queue = timerQueue_;
    if (dead_ || !queue) return;
    invalidateTimer(healthy);
    // Created on the machine's queue, scheduled on the main run loop in the default mode. Standing: the
    // healthy timer looks again every half second while a traced call is open, a check of the agent's
    // own and no step of the app under way.
    std::weak_ptr<UXTraceMachine> weak = weak_from_this();
    std::shared_ptr<platform::Timer> timer;
    queue->sync([&] {
        timer = platform::RunLoop::main().addTimer({.firstDelay = seconds, .standing = true},
                                                   [weak, healthy](platform::Timer&) {
            if (const auto machine = weak.lock()) healthy ? machine->healthyTimeout() : machine->unhealthyTimeout();
        });
    });
    (healthy ? healthyTimer_ : unhealthyTimer_) = std::move(timer);
    if (healthy) lastHealthyInterval_ = seconds;
}

void UXTraceMachine::startHealthyTimerWithInterval(double seconds) {
    startTimer(true, seconds);
    char text[96];
    std::snprintf(text, sizeof text, "Healthy trace timer started with interval: %f", seconds);
    controllerLog(8, __LINE__, "-[UXTraceMachine startHealthyTimerWithInterval:]", text);
}

void UXTraceMachine::startUnhealthyTimerWithInterval(double seconds) { startTimer(false, seconds); }

// Invalidated on the calling thread: the timers fire on the main thread, which invalidates them from
// inside their own callbacks, and an invalidation from another thread would wait for that callback.
void UXTraceMachine::invalidateTimer(bool healthy) {
    std::lock_guard guard(platform::namedLock(healthy ? "healthy timer lock" : "unhealthy timer lock"));
    auto& timer = healthy ? healthyTimer_ : unhealthyTimer_;
    if (timer) timer->invalidate();
    timer.reset();
}

void UXTraceMachine::invalidateHealthyTimer() {
    if (!isDead()) invalidateTimer(true);
}

void UXTraceMachine::invalidateUnhealthyTimer() {
    if (!isDead()) invalidateTimer(false);
}

void UXTraceMachine::invalidateTimers() {
    std::lock_guard guard(lock_);
    invalidateHealthyTimer();
    invalidateUnhealthyTimer();
}

void UXTraceMachine::healthyTimeout() {
    controllerLog(8, __LINE__, "-[UXTraceMachine healthyTimeout]", "Healthy trace timer fired");
    const double quiet = controllerNowMillis() - activityTrace_->lastUpdated + 0.001;
    const double timeout = healthyTraceTimeout_;
    if (quiet < timeout * 1000) {
        invalidateHealthyTimer();
        const double rest = (timeout * 1000 - quiet) / 1000;
        startHealthyTimerWithInterval(rest > 0 ? rest : timeout);
        return;
    }
    if (activityTrace_->hasMissingChildren()) {
        invalidateHealthyTimer();
        startHealthyTimerWithInterval(timeout);
        return;
    }
    UXTraceController::completeActivityTrace();
}

void UXTraceMachine::unhealthyTimeout() {
    controllerLog(8, __LINE__, "-[UXTraceMachine unhealthyTimeout]", "Unhealthy trace timer fired");
    UXTraceController::completeActivityTrace();
}

void UXTraceMachine::cleanup() {
    std::shared_ptr<platform::DispatchQueue> queue;
    {
        std::lock_guard guard(platform::namedLock("cleanup lock"));
        if (dead_) return;
        UXThreadInfo::clearThreadNames();
        invalidateTimers();
        dead_ = true;
        queue = std::move(timerQueue_);
    }
    queue.reset();   // its thread ends here, outside the lock
}

bool UXTraceMachine::isDead() const {
    std::lock_guard guard(platform::namedLock("cleanup lock"));
    return dead_;
}

double UXTraceMachine::lastHealthyInterval() const {
    std::lock_guard guard(platform::namedLock("healthy timer lock"));
    return lastHealthyInterval_;
}

bool UXTraceMachine::hasHealthyTimer() const {
    std::lock_guard guard(platform::namedLock("healthy timer lock"));
    return healthyTimer_ && healthyTimer_->isValid();
}

bool UXTraceMachine::hasUnhealthyTimer() const {
    std::lock_guard guard(platform::namedLock("unhealthy timer lock"));
    return unhealthyTimer_ && unhealthyTimer_->isValid();
}

// --- UXTraceController

bool UXTraceController::isSystemScreen(const std::string& name) {
    for (const char* screen : kSystemScreens)
        if (name == screen) return true;
    return false;
}

std::shared_ptr<UXTraceMachine> UXTraceController::traceMachine() {
    std::lock_guard guard(machineLock());
    return traceControllerState().machine;
}

void UXTraceController::setTraceMachine(std::shared_ptr<UXTraceMachine> machine) {
    std::shared_ptr<UXTraceMachine> previous;
    {
        std::lock_guard guard(machineLock());
        previous = std::exchange(traceControllerState().machine, std::move(machine));
    }
    // released outside the lock: its cleanup ends its queue's thread
}

bool UXTraceController::isTracingActive() { return traceMachine() != nullptr; }
double UXTraceController::healthyTraceTimeout() { return traceControllerState().healthy; }
double UXTraceController::unhealthyTraceTimeout() { return traceControllerState().unhealthy; }
void UXTraceController::setHealthyTraceTimeout(std::uint64_t seconds) { traceControllerState().healthy = static_cast<double>(seconds); }
void UXTraceController::setUnhealthyTraceTimeout(std::uint64_t seconds) {
    traceControllerState().unhealthy = static_cast<double>(seconds);
}

void UXTraceController::startTracingWithName(const std::string& name, const void* interactionObject) {
    std::lock_guard guard(startLock());
    controllerLog(8, __LINE__, "+[UXTraceController startTracingWithName:interactionObject:]",
                  "\"" + name + "\" Activity started");
    startTracing(false);
    const auto machine = traceMachine();
    if (!machine) return;
    const auto activity = machine->activityTrace();
    activity->name = name;
    activity->initiatingObjectIdentifier = controllerPointerText(interactionObject);
    UXInteractionHistoryObjCInterface::insertInteraction(name, static_cast<std::int64_t>(activity->startTime));
}

std::shared_ptr<UXTrace> UXTraceController::startTracing(bool persistent) {
    std::lock_guard guard(startLock());
    auto root = std::make_shared<UXTrace>();
    root->persistent = persistent;
    root->name = "UI_Thread";
    root->entryTimestamp = controllerNowMillis();
    controllerLog(8, __LINE__, "+[UXTraceController startTracing:]",
                  "Started activity with root trace : " + root->description());
    startTracingWithRootTrace(root);
    return root;
}

void UXTraceController::startTracingWithRootTrace(const std::shared_ptr<UXTrace>& root) {
    if (!root) return;
    std::lock_guard guard(startLock());
    if (isTracingActive()) completeActivityTrace();
    cleanup();
    const std::string name = root->name;
    root->name = "UI_Thread";
    auto machine = std::make_shared<UXTraceMachine>(root);
    machine->activityTrace()->name = name;
    root->setTraceMachine(machine);
    UXThreadLocalStore::setThreadRootTrace(root);
    machine->startTimers();
    setTraceMachine(std::move(machine));
}

bool UXTraceController::isInteractionObject(const void* object) {
    const auto machine = traceMachine();
    if (!machine) return false;
    const auto& identifier = machine->activityTrace()->initiatingObjectIdentifier;
    return identifier == "CUSTOM" || identifier == controllerPointerText(object);
}

std::string UXTraceController::getCurrentActivityName() {
    const auto machine = traceMachine();
    return machine ? machine->activityTrace()->name : std::string();
}

bool UXTraceController::completeActivityTrace() { return completeActivityTraceWithExitTimestampMillis(controllerNowMillis()); }

bool UXTraceController::completeActivityTraceWithTimer(const UXTimer& timer) {
    return completeActivityTraceWithExitTimestampMillis(timer.endTimeInMillis());
}

bool UXTraceController::completeActivityTraceWithExitTimestampMillis(double exitMillis) {
    std::lock_guard guard(startLock());
    const auto machine = traceMachine();
    if (!machine) {
        controllerLog(8, __LINE__, "+[UXTraceController completeActivityTraceWithExitTimestampMillis:]",
                      "completeTrace called while no trace was running.");
        return false;
    }
    try {
        machine->invalidateTimers();
        const auto activity = machine->activityTrace();
        controllerLog(8, __LINE__, "+[UXTraceController completeActivityTraceWithExitTimestampMillis:]",
                      "\"" + activity->name + "\" Activity Completed.");
        activity->complete();
        activity->totalNetworkTimeMillis += activity->rootTrace->networkTimeMillis();
        activity->rootTrace->exitTimestamp = exitMillis;
        UXLastActivityTraceController::storeLastActicityStampWithName(activity->name, activity->startTime,
                                                                      activity->endTime - activity->startTime);
        auto& s = traceControllerState();
        auto stamp = activity->lastActivityStamp();
        if (!stamp || !stamp->name) {
            // The first activity since the stamp was cleared (a return from the background).
            stamp = std::make_shared<UXInteractionDataStamp>();
            stamp->name = s.lastScreenName;
            activity->setLastActivityStamp(stamp);
            s.lastCompletionTime += UXAgentInternal::takeAccumulatedBackgroundTime();
        }
        if (!isSystemScreen(activity->name)) {
            stamp->name = s.lastScreenName;
            s.lastScreenName = activity->name;
            activity->lastCompleteTime = s.lastCompletionTime;
            s.lastCompletionTime = platform::Clock::current().now();
            activity->completeTime = s.lastCompletionTime;
            UXTaskQueue::queue(activity);
            platform::NotificationCenter::defaultCenter().post(kInteractionComplete, activity.get());
        } else if (stamp->name && !isSystemScreen(*stamp->name)) {
            s.lastScreenName = stamp->name;
        }
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXTraceController", "completeActivityTraceWithExitTimestampMillis:");
    }
    cleanup();
    return true;
}

std::shared_ptr<UXTrace> UXTraceController::enterMethod(const std::string& selector, const std::string& objectName,
                                                        const std::shared_ptr<UXTrace>& parent, std::int32_t category,
                                                        UXTimer* timer) {
    if (!isTracingActive()) return nullptr;
    try {
        auto trace = registerNewTrace(objectName + "#" + selector, parent);
        if (!trace) return nullptr;
        trace->category = category;
        trace->classLabel = objectName;
        trace->methodLabel = selector;
        newTraceSetup(trace, parent);
        if (timer) trace->entryTimestamp = timer->startTimeInMillis();
        return trace;
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXTraceController",
                                         "enterMethod:fromObjectNamed:parentTrace:traceCategory:withTimer:");
        cleanup();
        return nullptr;
    }
}

bool UXTraceController::enterMethodNamed(const std::shared_ptr<UXTrace>& parent, const std::string& name) {
    if (!isTracingActive()) return false;
    const auto trace = registerNewTrace(name, parent);
    if (!trace) return false;
    trace->entryTimestamp = controllerNowMillis();
    return newTraceSetup(trace, parent);
}

std::shared_ptr<UXTrace> UXTraceController::registerNewTrace(const std::string& name,
                                                             const std::shared_ptr<UXTrace>& parent) {
    const auto machine = traceMachine();
    if (!machine) {
        controllerLog(8, __LINE__, "+[UXTraceController registerNewTrace:withParent:]",
                      "tried to register a new trace but tracing is inactive");
        return nullptr;
    }
    std::lock_guard guard(machine->lock());
    auto trace = std::make_shared<UXTrace>(name, machine);
    const auto activity = machine->activityTrace();
    if (activity->nodes > 1999) {
        if (ApplicationUtil::isUXLogEnable())
            controllerLog(8, __LINE__, "+[UXTraceController registerNewTrace:withParent:]",
                      "<Activity: \"" + activity->name + "\"> : UX_MAX_NODE_LIMIT(2000) reached dropping node");
        trace->ignoreNode = true;
    }
    activity->addTrace(trace);
    if (parent) parent->addChild(trace);
    return trace;
}

bool UXTraceController::newTraceSetup(const std::shared_ptr<UXTrace>& trace, const std::shared_ptr<UXTrace>& parent) {
    if (trace && parent) {
        trace->entryTimestamp = controllerNowMillis();
        UXThreadLocalStore::pushChild(trace, parent);
        return true;
    }
    controllerLog(8, __LINE__, "+[UXTraceController newTraceSetup:parentTrace:]",
                  "<Activity : \"" + getCurrentActivityName() + "\"> : newTraceSetup called with a nil parent or child trace: p=" +
                      (parent ? parent->description() : "(null)") + ", c=" + (trace ? trace->description() : "(null)"));
    return false;
}

void UXTraceController::exitMethod() { exitMethodWithTimestampMillis(controllerNowMillis()); }

void UXTraceController::exitCustomMethodWithTimer(const UXTimer& timer) {
    exitMethodWithTimestampMillis(timer.endTimeInMillis());
}

void UXTraceController::exitMethodWithTimestampMillis(double exitMillis) {
    completeTrace(UXThreadLocalStore::threadLocalTrace(), exitMillis);
}

void UXTraceController::completeTrace(const std::shared_ptr<UXTrace>& trace, double exitMillis) {
    if (!trace) return;
    const auto machine = traceMachine();
    if (!machine || trace->traceMachine() != machine) return;
    try {
        std::shared_ptr<UXTrace> parent;
        if (!UXThreadLocalStore::popCurrentTraceIfEqualTo(trace, &parent)) return;
        trace->exitTimestamp = exitMillis;
        trace->calculateExclusiveTime();
        const auto activity = machine->activityTrace();
        activity->recordVitalsThrottled();
        activity->totalExclusiveTimeMillis += trace->exclusiveTimeMillis();
        activity->totalNetworkTimeMillis += trace->networkTimeMillis();
        activity->removeMissingChild(trace);
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXTraceController", "completeTrace:withExitTimestampMillis:");
    }
}

std::shared_ptr<UXTrace> UXTraceController::getCurrentTrace() {
    if (auto local = UXThreadLocalStore::threadLocalTrace()) return local;
    const auto machine = traceMachine();
    return machine ? machine->activityTrace()->rootTrace : nullptr;
}

std::shared_ptr<UXTrace> UXTraceController::currentTrace() { return isTracingActive() ? getCurrentTrace() : nullptr; }
std::shared_ptr<UXTrace> UXTraceController::threadLocalTrace() { return UXThreadLocalStore::threadLocalTrace(); }

std::string UXTraceController::currentScope() {
    const auto trace = getCurrentTrace();
    return trace ? trace->name : std::string();
}

bool UXTraceController::shouldCollectTraces() {
    UXLogger::debug("+[UXTraceController shouldCollectTraces]");
    return true;
}

bool UXTraceController::shouldNotCollectTraces() {
    UXLogger::debug("+[UXTraceController shouldNotCollectTraces]");
    return !shouldCollectTraces();
}

void UXTraceController::cleanup() {
    setTraceMachine(nullptr);
    UXThreadLocalStore::destroyStore();
}

std::optional<std::string> UXTraceController::lastScreenName() {
    std::lock_guard guard(startLock());
    return traceControllerState().lastScreenName;
}

double UXTraceController::lastCompletionTime() {
    std::lock_guard guard(startLock());
    return traceControllerState().lastCompletionTime;
}
