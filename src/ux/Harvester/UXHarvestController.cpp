#include "ux/Harvester/UXHarvestController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/named_lock.h"
#include "platform/foundation/run_loop.h"
#include "ux/Harvester/UXHarvester.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"

namespace {

std::recursive_mutex& classLock() { return platform::namedLock("LOCK"); }

struct ControllerState {
    std::shared_ptr<UXHarvestController> controller;
    std::shared_ptr<UXAgentConfiguration> agentConfiguration;
};

ControllerState& controllerState() {
    static auto* const state = new ControllerState;   // never destroyed: used from any thread
    return *state;
}

// Created by the first start and kept for the life of the process.
const std::shared_ptr<platform::DispatchQueue>& harvesterQueue() {
    static const auto queue = new std::shared_ptr<platform::DispatchQueue>(platform::DispatchQueue::serial("harvesterQueue"));
    return *queue;
}

double agentMillis() { return platform::Clock::current().nowMillis(); }

void timerLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXHarvestTimer.cpp", line, method, message);
}

std::string describeTimer(const UXHarvestTimer* timer) {
    char text[48];
    std::snprintf(text, sizeof text, "<UXHarvestTimer: %p>", static_cast<const void*>(timer));
    return text;
}

}  // namespace

// --- Timer

UXHarvestTimer::UXHarvestTimer(std::shared_ptr<UXHarvester> harvester) : harvester_(std::move(harvester)) {
    timerLog(8, __LINE__, "-[UXHarvestTimer initWithHarvester:]", "HarvestTime: " + describeTimer(this) + " initialized");
}

UXHarvestTimer::~UXHarvestTimer() {
    timerLog(8, __LINE__, "-[UXHarvestTimer dealloc]", "HarvestTime: " + describeTimer(this) + " deallocated");
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        timer.swap(timer_);
    }
    if (timer) timer->invalidate();
}

void UXHarvestTimer::start() {
    if (isRunning()) {
        timerLog(8, __LINE__, "-[UXHarvestTimer start]", "HarvestTimer: Attempting to start while already running.");
        return;
    }
    const std::int64_t milliseconds = period_;
    if (milliseconds < 1) {
        timerLog(1, __LINE__, "-[UXHarvestTimer start]", "HarvestTimer: Refusing to start with a period of 0 ms");
        return;
    }
    timerLog(4, __LINE__, "-[UXHarvestTimer start]",
             "HarvestTimer: starting with a period of " + std::to_string(milliseconds) + " ms");
    const std::weak_ptr<UXHarvestTimer> weak = weak_from_this();
    auto timer = platform::RunLoop::main().scheduleTimer(static_cast<double>(milliseconds) / 1000.0, true,
                                                         [weak](platform::Timer&) {
                                                             if (const auto self = weak.lock()) self->harvest();
                                                         });
    std::shared_ptr<UXHarvester> harvester;
    {
        std::lock_guard lock(mutex_);
        timer_ = std::move(timer);
        harvester = harvester_;
    }
    if (harvester) harvester->fireOnHarvestStart();
}

void UXHarvestTimer::stop() {
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        if (timer_ && timer_->isValid()) timer = timer_;
    }
    if (!timer) {
        timerLog(8, __LINE__, "-[UXHarvestTimer stop]", "HarvestTimer: attempting to stop when not running.");
        return;
    }
    timer->invalidate();
}

bool UXHarvestTimer::isRunning() const {
    std::lock_guard lock(mutex_);
    return timer_ && timer_->isValid();
}

void UXHarvestTimer::harvest() {
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Default)->async(
        [self = shared_from_this()] { self->harvestOnQueue(); });
}

void UXHarvestTimer::harvestOnQueue() {
    const std::int64_t since = timeSinceLastTick();
    if (since != -1 && since < period_) {
        timerLog(8, __LINE__, "-[UXHarvestTimer harvest]", "HarvestTimer: Tick is too soon. Skipping.");
        return;
    }
    const double began = agentMillis();
    try {
        tick();
    } catch (const std::exception& e) {
        timerLog(1, __LINE__, "-[UXHarvestTimer harvest]", "Harvest tick threw an exception");
        UXExceptionHandler::logException(e.what(), "UXHarvestTimer", "tick");
    }
    lastTick_ = std::llround(began);
}

void UXHarvestTimer::tick() {
    timerLog(8, __LINE__, "-[UXHarvestTimer tick]", "Harvest: Tick");
    const double began = agentMillis();
    if (const auto h = harvester()) h->execute();
    timerLog(8, __LINE__, "-[UXHarvestTimer tick]", "Harvest: executed");
    timerLog(8, __LINE__, "-[UXHarvestTimer tick]",
             "HarvestTimer tick took " + std::to_string(static_cast<std::int64_t>(agentMillis() - began)) + " ms");
    updateTimer();
}

void UXHarvestTimer::updateTimer() {
    const auto configuration = UXHarvestController::configuration();
    const std::int64_t wanted = configuration ? static_cast<std::int64_t>(configuration->data_report_period) * 1000 : 0;
    if (wanted == period_) return;
    stop();
    period_ = wanted;
    timerLog(8, __LINE__, "-[UXHarvestTimer updateTimer]", "Updating harvest period to " + std::to_string(wanted) + "ms");
    start();
}

std::int64_t UXHarvestTimer::timeSinceLastTick() const {
    const std::int64_t last = lastTick_;
    if (last == 0) return -1;
    return std::llround(agentMillis()) - last;
}

std::shared_ptr<platform::Timer> UXHarvestTimer::timer() const {
    std::lock_guard lock(mutex_);
    return timer_;
}

std::shared_ptr<UXHarvester> UXHarvestTimer::harvester() const {
    std::lock_guard lock(mutex_);
    return harvester_;
}

void UXHarvestTimer::setHarvester(std::shared_ptr<UXHarvester> harvester) {
    std::lock_guard lock(mutex_);
    harvester_ = std::move(harvester);
}

// --- Controller, class operations

void UXHarvestController::initialize(std::shared_ptr<UXAgentConfiguration> configuration) {
    std::lock_guard guard(classLock());
    auto controller = std::make_shared<UXHarvestController>();
    setHarvestController(controller);
    setAgentConfiguration(configuration);
    std::lock_guard controllerGuard(controller->lock_);
    controller->createHarvester();
    const auto harvester = controller->harvester();
    harvester->setAgentConfiguration(std::move(configuration));
    harvester->configureHarvester(UXHarvesterConfiguration::defaultHarvesterConfiguration());
}

void UXHarvestController::start() {
    harvesterQueue()->async([] {
        const auto controller = harvestController();
        if (!controller) return;
        bool failed = false;
        try {
            std::lock_guard guard(controller->lock_);
            if (const auto timer = controller->harvestTimer()) timer->start();
            const auto harvester = controller->harvester();
            if (harvester->currentState() == UXHarvesterStateUninitialized) harvester->execute();
            if (harvester->currentState() == UXHarvesterStateDisconnected) harvester->execute();
        } catch (const std::exception& e) {
            UXExceptionHandler::logException(e.what(), "UXHarvestController", "start");
            failed = true;
        }
        if (failed) recovery();
    });
}

void UXHarvestController::stop() {
    std::lock_guard guard(classLock());
    UXLogger::log(8, "UXHarvestController.cpp", __LINE__, "+[UXHarvestController stop]", "Harvester timer stopped");
    deinitialize();
}

void UXHarvestController::deinitialize() {
    std::shared_ptr<UXHarvestController> released;   // destroyed after the lock is let go
    std::lock_guard guard(classLock());
    released = harvestController();
    if (released) released->deinitializeTimer();
    setHarvestController(nullptr);
    setAgentConfiguration(nullptr);
}

void UXHarvestController::recovery() {
    std::vector<std::shared_ptr<UXHarvestAware>> listeners;
    if (const auto controller = harvestController()) listeners = controller->harvestAwareList();
    const auto configuration = agentConfiguration();
    stop();
    deinitialize();
    initialize(configuration);
    if (const auto controller = harvestController())
        for (const auto& listener : listeners) controller->addHarvestAwareObject(listener);
    start();
}

std::shared_ptr<UXHarvestController> UXHarvestController::harvestController() {
    std::lock_guard guard(classLock());
    return controllerState().controller;
}

void UXHarvestController::setHarvestController(std::shared_ptr<UXHarvestController> controller) {
    std::lock_guard guard(classLock());
    controllerState().controller.swap(controller);
}

std::shared_ptr<UXAgentConfiguration> UXHarvestController::agentConfiguration() {
    std::lock_guard guard(classLock());
    return controllerState().agentConfiguration;
}

void UXHarvestController::setAgentConfiguration(std::shared_ptr<UXAgentConfiguration> configuration) {
    std::lock_guard guard(classLock());
    controllerState().agentConfiguration = std::move(configuration);
}

std::shared_ptr<UXHarvesterConfiguration> UXHarvestController::configuration() {
    const auto controller = harvestController();
    const auto harvester = controller ? controller->harvester() : nullptr;
    return harvester ? harvester->harvesterConfiguration() : nullptr;
}

std::shared_ptr<UXHarvestData> UXHarvestController::harvestData() {
    const auto controller = harvestController();
    const auto harvester = controller ? controller->harvester() : nullptr;
    return harvester ? harvester->harvestData() : nullptr;
}

bool UXHarvestController::shouldCollectTraces() {
    const auto data = harvestData();
    const auto config = configuration();
    if (!data || !config) return true;
    const std::int32_t bound = config->at_capture ? config->at_capture->maxTotalTraceCount : 0;
    return static_cast<std::int64_t>(data->activityTraces()->count()) < bound;
}

bool UXHarvestController::shouldNotCollectTraces() {
    try {
        return !shouldCollectTraces();
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXHarvestController", "shouldNotCollectTraces");
        return true;
    }
}

void UXHarvestController::addHarvestListener(const std::shared_ptr<UXHarvestAware>& listener) {
    if (const auto controller = harvestController()) controller->addHarvestAwareObject(listener);
}

void UXHarvestController::removeHarvestListener(const std::shared_ptr<UXHarvestAware>& listener) {
    if (const auto controller = harvestController()) controller->removeHarvestAwareObject(listener);
}

bool UXHarvestController::harvestNow() {
    const auto controller = harvestController();
    const auto harvester = controller ? controller->harvester() : nullptr;
    if (!harvester || harvester->currentState() != UXHarvesterStateConnected) return false;
    harvester->execute();
    return true;
}

void UXHarvestController::addHarvestableActivity(std::shared_ptr<UXHarvestableActivity> activity) {
    const auto data = harvestData();
    if (!data) return;
    std::lock_guard guard(data->lock());
    data->activityTraces()->addActivityTraces(std::move(activity));
}

void UXHarvestController::addHarvestableCustomEvent(std::shared_ptr<UXHarvestableCustomEvent> event) {
    const auto data = harvestData();
    if (!data) return;
    std::lock_guard guard(data->lock());
    data->harvestableCustomEvents().addHarvestableCustomEvent(std::move(event));
}

void UXHarvestController::addHarvestableHttpTransaction(std::shared_ptr<UXHarvestableHttpTransaction> transaction) {
    const auto data = harvestData();
    if (!data) return;
    std::lock_guard guard(data->lock());
    data->harvestableHttpTransactions().addHarvestableHttpTransaction(std::move(transaction));
}

void UXHarvestController::setPeriod(std::int64_t milliseconds) {
    const auto controller = harvestController();
    if (const auto timer = controller ? controller->harvestTimer() : nullptr) timer->setPeriod(milliseconds);
}

std::vector<std::shared_ptr<UXHarvestableCustomEvent>> UXHarvestController::harvestableCustomEvents() {
    const auto data = harvestData();
    return data ? data->harvestableCustomEvents().harvestableCustomEvents()
                : std::vector<std::shared_ptr<UXHarvestableCustomEvent>>();
}

void UXHarvestController::clearHarvestableCustomEvents() {
    if (const auto data = harvestData()) data->harvestableCustomEvents().clear();
}

void UXHarvestController::waitForHarvesterQueue() { harvesterQueue()->sync([] {}); }

// --- Controller, instance operations

UXHarvestController::~UXHarvestController() {
    if (const auto timer = harvestTimer()) timer->stop();
}

void UXHarvestController::createHarvester() {
    auto harvester = std::make_shared<UXHarvester>();
    {
        std::lock_guard guard(fieldsMutex_);
        harvester_ = harvester;
    }
    {
        std::lock_guard guard(listLock_);
        for (const auto& listener : harvestAwareList_) harvester->addHarvestAwareObject(listener);
    }
    auto timer = std::make_shared<UXHarvestTimer>(harvester);
    std::lock_guard guard(fieldsMutex_);
    harvestTimer_ = std::move(timer);
}

void UXHarvestController::addHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener) {
    if (const auto h = harvester()) {
        h->addHarvestAwareObject(listener);
        return;
    }
    std::lock_guard guard(listLock_);
    harvestAwareList_.push_back(listener);
}

void UXHarvestController::removeHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener) {
    if (const auto h = harvester()) {
        h->removeHarvestAwareObject(listener);
        return;
    }
    std::lock_guard guard(listLock_);
    std::erase(harvestAwareList_, listener);
}

void UXHarvestController::deinitializeTimer() {
    std::shared_ptr<UXHarvestTimer> timer;
    {
        std::lock_guard guard(fieldsMutex_);
        timer.swap(harvestTimer_);
    }
    if (timer) timer->stop();
}

std::shared_ptr<UXHarvester> UXHarvestController::harvester() const {
    std::lock_guard guard(fieldsMutex_);
    return harvester_;
}

std::shared_ptr<UXHarvestTimer> UXHarvestController::harvestTimer() const {
    std::lock_guard guard(fieldsMutex_);
    return harvestTimer_;
}

std::vector<std::shared_ptr<UXHarvestAware>> UXHarvestController::harvestAwareList() const {
    std::lock_guard guard(listLock_);
    return harvestAwareList_;
}
