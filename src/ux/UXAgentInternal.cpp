#include "ux/UXAgentInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/named_lock.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "ux/ApiManager.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvester.h"
#include "ux/Harvester/UXHarvesterConfiguration.h"
#include "ux/MeasurementEngine/UXMeasurement.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/Trace/UXMethodProfiler.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/Utilities/UXLogger.h"

namespace {

constexpr std::uint64_t kDefaultFlags = 0x3A;

struct AgentState {
    std::mutex mutex;
    std::shared_ptr<UXAgentInternal> agent;
    int starts = 0;
    int stops = 0;
    std::string applicationVersion, applicationBuild;
    // Under the lock "com.ux.bgfg.mutex" (written without it only on the main thread at background entry).
    bool foreground = true;
    double backgroundTimestamp = 0;   // seconds since 1970
    double accumulatedBackground = 0;
    // Feature flags: the default set is added by the first read.
    std::mutex flagsMutex;
    bool flagsDefaulted = false;
    std::uint64_t flags = 0;
    // Background and foreground blocks queued and not yet run.
    std::mutex workMutex;
    std::condition_variable workDone;
    int pendingWork = 0;
    platform::ui::ApplicationLoop::BackgroundTaskId backgroundTask = 0;
};

AgentState& agentState() {
    static auto* const state = new AgentState;   // never destroyed: used from any thread
    return *state;
}

std::recursive_mutex& backgroundLock() { return platform::namedLock(UXAgentInternal::kBackgroundLock); }

double agentNow() { return platform::Clock::current().now(); }

// Runs `fn` on a default-priority global queue, counted for waitForLifeCycleWork().
void lifeCycleWork(std::function<void()> fn) {
    auto& s = agentState();
    {
        std::lock_guard lock(s.workMutex);
        ++s.pendingWork;
    }
    platform::DispatchQueue::global()->async([fn = std::move(fn)] {
        fn();
        auto& state = agentState();
        std::lock_guard lock(state.workMutex);
        --state.pendingWork;
        state.workDone.notify_all();
    });
}

void endBackgroundTask() {
    auto& s = agentState();
    platform::ui::ApplicationLoop::BackgroundTaskId task = 0;
    {
        std::lock_guard lock(s.mutex);
        task = std::exchange(s.backgroundTask, 0);
    }
    if (task) platform::ui::ApplicationLoop::instance().endBackgroundTask(task);
}

}  // namespace

struct UXAgentInternal::Observers {
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;
};

void UXAgentConfiguration::setApplicationVersion(const std::string& version) {
    auto& s = agentState();
    std::lock_guard lock(s.mutex);
    s.applicationVersion = version;
}

void UXAgentConfiguration::setApplicationBuild(const std::string& build) {
    auto& s = agentState();
    std::lock_guard lock(s.mutex);
    s.applicationBuild = build;
}

// --- Creation

void UXAgentInternal::startWithApplicationToken(const UXText& token, const UXText& collectorAddress,
                                                const UXText& crashCollectorAddress, bool withSSL) {
    auto& s = agentState();
    {
        std::lock_guard lock(s.mutex);
        ++s.starts;
        if (s.agent) return;
    }
    auto agent = std::make_shared<UXAgentInternal>(collectorAddress, crashCollectorAddress, token, withSSL);
    {
        std::lock_guard lock(s.mutex);
        s.agent = agent;
    }
    agent->observe();
    UXLogger::debug("Agent enabled");
    agent->initialize();
    UXLogger::debug("The UX Agent started");
}

UXAgentInternal::UXAgentInternal(const UXText& collectorAddress, const UXText& crashCollectorAddress,
                                 const UXText& token, bool withSSL)
    : configuration_(std::make_shared<UXAgentConfiguration>()), crashCollectorAddress_(crashCollectorAddress),
      appSessionStartDate_(agentNow()), observers_(std::make_unique<Observers>()) {
    UXCPUVitals::setAppStartCPUTime();
    {
        std::lock_guard lock(backgroundLock());
        agentState().foreground = true;
    }
    configuration_->applicationToken = token;
    configuration_->useSSL = withSSL;
    configuration_->collectorHost = collectorAddress;   // replaces the default, also with none
    enabled_ = !isDisabled();
}

UXAgentInternal::~UXAgentInternal() = default;

void UXAgentInternal::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<UXAgentInternal> weak = weak_from_this();
    observers_->tokens.push_back(center.observe(platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
                                                [weak](const platform::Notification&) {
                                                    if (const auto agent = weak.lock()) agent->applicationDidEnterBackground();
                                                }));
    observers_->tokens.push_back(center.observe(platform::ui::kApplicationWillEnterForegroundNotification, nullptr,
                                                [weak](const platform::Notification&) {
                                                    if (const auto agent = weak.lock()) agent->applicationWillEnterForeground();
                                                }));
    observers_->tokens.push_back(center.observe(UXTraceController::kInteractionComplete, nullptr,
                                                [](const platform::Notification&) {
                                                    UXLogger::debug("didReceiveInteractionCompleteNotification");
                                                }));
}

void UXAgentInternal::initialize() {
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::High)->async([] {
        (void)shouldEnableCrashReporting();   // read, without further effect
    });
    UXMethodProfiler::sharedInstance().startMethodReplacement();
    UXHarvestController::initialize(configuration_);
    UXMeasurements::initializeMeasurements();
    UXHarvestController::start();
}

std::shared_ptr<UXAgentInternal> UXAgentInternal::sharedInstance() {
    auto& s = agentState();
    std::lock_guard lock(s.mutex);
    return s.agent;
}

bool UXAgentInternal::isDisabled() const {
    const auto controller = UXHarvestController::harvestController();
    const auto harvester = controller ? controller->harvester() : nullptr;
    return harvester && harvester->currentState() == UXHarvesterStateDisabled;
}

void UXAgentInternal::destroyAgent() { UXHarvestController::stop(); }

double UXAgentInternal::appBackgroundedTimeInMillis() const { return appLastBackgrounded_ / 1e6; }

double UXAgentInternal::getAppSessionStartDate() const {
    std::lock_guard lock(backgroundLock());
    return appSessionStartDate_;
}

// --- Class operations

void UXAgentInternal::stopUXRunLoop() {
    {
        auto& s = agentState();
        std::lock_guard lock(s.mutex);
        ++s.stops;
    }
    UXMeasurements::shutdown();
    UXHarvestController::stop();
}

bool UXAgentInternal::harvestNow() { return UXHarvestController::harvestNow(); }

std::shared_ptr<UXHarvesterConfiguration> UXAgentInternal::harvesterConfiguration() {
    return UXHarvestController::configuration();
}

std::int64_t UXAgentInternal::responseBodyCaptureSizeLimit() {
    const auto configuration = harvesterConfiguration();
    return configuration ? configuration->response_body_limit : 0;
}

std::uint64_t UXAgentInternal::featureFlags() {
    auto& s = agentState();
    std::lock_guard lock(s.flagsMutex);
    if (!s.flagsDefaulted) s.flags |= kDefaultFlags;
    s.flagsDefaulted = true;
    return s.flags;
}

void UXAgentInternal::setFeatureFlags(std::uint64_t flags) {
    featureFlags();
    auto& s = agentState();
    std::lock_guard lock(s.flagsMutex);
    s.flags = flags;
}

void UXAgentInternal::enableFeatures(std::uint64_t flags) {
    featureFlags();
    auto& s = agentState();
    std::lock_guard lock(s.flagsMutex);
    s.flags |= flags;
}

void UXAgentInternal::disableFeatures(std::uint64_t flags) {
    featureFlags();
    auto& s = agentState();
    std::lock_guard lock(s.flagsMutex);
    s.flags &= ~flags;
}

bool UXAgentInternal::shouldEnableInteractionTracing() { return featureFlags() & 0x2; }
bool UXAgentInternal::shouldEnableSwiftInteractionTracing() { return featureFlags() & 0x4; }
bool UXAgentInternal::shouldEnableCrashReporting() { return featureFlags() & 0x8; }
bool UXAgentInternal::shouldEnableNSURLSessionInstrumentation() { return featureFlags() & 0x10; }
bool UXAgentInternal::shouldEnableHttpResponseBodyCapture() { return featureFlags() & 0x20; }
bool UXAgentInternal::shouldEnableExperimentalNetworkingInstrumentation() { return featureFlags() & 0x2000; }

void UXAgentInternal::noticeNetworkFailureForURL(const UXText& url, const std::string&, UXTimer& timer, std::int64_t) {
    timer.stopTimer();
    char text[200];
    if (!url) {
        UXLogger::debug("Ignoring failed request with a nil URL.");
    } else if (url->size() <= 9) {
        UXLogger::debug("Ignoring failed request with an invalid URL: " + *url);
    } else if (timer.startTimeMillis <= 0) {
        std::snprintf(text, sizeof text, "Ignoring failed request with invalid start time (%lf): ", timer.startTimeMillis);
        UXLogger::debug(text + *url);
    } else if (timer.endTimeMillis - timer.startTimeMillis < 0) {
        std::snprintf(text, sizeof text, "Ignoring failed request with negative duration (%lf): ",
                      timer.endTimeMillis - timer.startTimeMillis);
        UXLogger::debug(text + *url);
    } else {
        platform::DispatchQueue::global()->async([] { UXTaskQueue::synchronousDequeue(); });
    }
}

double UXAgentInternal::takeAccumulatedBackgroundTime() {
    std::lock_guard lock(backgroundLock());
    return std::exchange(agentState().accumulatedBackground, 0);
}

bool UXAgentInternal::isForeground() {
    std::lock_guard lock(backgroundLock());
    return agentState().foreground;
}

// --- Life cycle

void UXAgentInternal::applicationDidEnterBackground() {
    auto& s = agentState();
    s.backgroundTimestamp = agentNow();
    if (!s.foreground) {
        UXLogger::debug("applicationDidEnterBackground called before didEnterForeground called.");
        return;
    }
    s.foreground = false;
    if (const auto controller = UXHarvestController::harvestController())
        if (const auto timer = controller->harvestTimer()) timer->stop();
    UXLogger::debug("applicationDidEnterBackground");
    UXTraceController::completeActivityTrace();
    UXInteractionHistoryObjCInterface::deallocInteractionHistory();
    appLastBackgrounded_ = static_cast<double>(platform::Clock::current().monotonicNanos());

    if (!platform::Device::profile().multitaskingSupported) {
        UXHarvestController::stop();
        UXLogger::debug("Multitasking is not supported.  Clearing data.");
        return;
    }
    auto& app = platform::ui::ApplicationLoop::instance();
    const auto task = app.beginBackgroundTask([] { endBackgroundTask(); });
    {
        std::lock_guard lock(s.mutex);
        s.backgroundTask = task;
    }
    UXLogger::debug("Background time remaining: " + std::to_string(app.backgroundTimeRemaining()));
    lifeCycleWork([] {
        std::lock_guard lock(backgroundLock());
        if (agentState().foreground) {
            UXLogger::debug("entered foreground before background could complete, bailing out of background logging.");
            endBackgroundTask();
            return;
        }
        UXLogger::debug("Harvesting data in background");
        if (const auto controller = UXHarvestController::harvestController())
            if (const auto harvester = controller->harvester()) harvester->execute();
        UXMeasurements::shutdown();
        UXHarvestController::stop();
        UXLastActivityTraceController::clearLastActivityStamp();
        UXLogger::debug("Background harvest complete.");
        endBackgroundTask();
    });
}

void UXAgentInternal::applicationWillEnterForeground() {
    auto& s = agentState();
    const double away = agentNow() - s.backgroundTimestamp;
    {
        std::lock_guard lock(backgroundLock());
        s.accumulatedBackground += away;
        UXLogger::debug("time in background: " + std::to_string(away));
        UXLogger::debug("accumulated background time: " + std::to_string(s.accumulatedBackground));
    }
    std::weak_ptr<UXAgentInternal> weak = weak_from_this();
    lifeCycleWork([weak] {
        const auto agent = weak.lock();
        if (!agent) return;
        std::lock_guard lock(backgroundLock());
        auto& state = agentState();
        if (state.foreground) return;
        state.foreground = true;
        agent->appSessionStartDate_ = agentNow();
        UXCPUVitals::setAppStartCPUTime();
        UXMeasurements::shutdown();
        UXHarvestController::stop();
        UXHarvestController::initialize(agent->configuration_);
        UXMeasurements::initializeMeasurements();
        UXHarvestController::start();
    });
    if (away > 30) ApiManager::getSession();
}

void UXAgentInternal::waitForLifeCycleWork() {
    auto& s = agentState();
    std::unique_lock lock(s.workMutex);
    s.workDone.wait(lock, [&] { return s.pendingWork == 0; });
}

// --- State for the host and tests

bool UXAgentInternal::isStarted() { return sharedInstance() != nullptr; }

int UXAgentInternal::startCount() {
    auto& s = agentState();
    std::lock_guard lock(s.mutex);
    return s.starts;
}

int UXAgentInternal::stopCount() {
    auto& s = agentState();
    std::lock_guard lock(s.mutex);
    return s.stops;
}
