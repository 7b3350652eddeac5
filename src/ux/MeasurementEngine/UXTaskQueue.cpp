#include "ux/MeasurementEngine/UXTaskQueue.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "ux/ApplicationUtil.h"
#include "ux/MeasurementEngine/UXMeasurement.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"

namespace {

// Touched only on the serial queue.
std::shared_ptr<UXTaskQueue>& currentTaskQueue() {
    static auto* const queue = new std::shared_ptr<UXTaskQueue>;
    return *queue;
}

double queueNowMillis() { return platform::Clock::current().nowMillis(); }

struct MemorySample {
    std::mutex mutex;   // "UXMemoryVitalsLock"
    double lastTime = 0;
    double lastValue = 0;
    bool sampled = false;
};

MemorySample& memorySample() {
    static auto* const sample = new MemorySample;
    return *sample;
}

void timerWarning(const char* method, const std::string& text) {
    UXLogger::log(2, "UXTimer.cpp", 0, method, text);
}

std::string timerText(const char* format, double a, double b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

std::shared_ptr<platform::DispatchQueue> UXTaskQueue::dispatchQueue() {
    static const auto queue = platform::DispatchQueue::serial("UXTaskQueueDipatch");
    return queue;
}

UXTaskQueue::UXTaskQueue() = default;

UXTaskQueue::~UXTaskQueue() {
    if (timer_) timer_->cancel();
}

void UXTaskQueue::start() {
    dispatchQueue()->sync([] {
        auto created = std::make_shared<UXTaskQueue>();
        created->timer_ = platform::DispatchTimerSource::create(dispatchQueue());
        created->timer_->setTimer(1, 1, 1'000'000'000ULL, false);
        created->timer_->setEventHandler([] {
            if (const auto queue = currentTaskQueue()) queue->dequeue();
        });
        created->timer_->resume();
        currentTaskQueue() = std::move(created);
    });
}

void UXTaskQueue::stop() {
    dispatchQueue()->sync([] { currentTaskQueue().reset(); });
}

void UXTaskQueue::queue(std::any item) {
    dispatchQueue()->async([item = std::move(item)]() mutable {
        if (const auto queue = currentTaskQueue()) queue->queue_.push_back(std::move(item));
    });
}

void UXTaskQueue::synchronousDequeue() {
    dispatchQueue()->sync([] {
        if (const auto queue = currentTaskQueue()) queue->dequeue();
    });
}

void UXTaskQueue::clear() {
    dispatchQueue()->sync([] {
        if (const auto queue = currentTaskQueue()) queue->queue_.clear();
    });
}

bool UXTaskQueue::hasTaskQueue() {
    bool has = false;
    dispatchQueue()->sync([&] { has = currentTaskQueue() != nullptr; });
    return has;
}

void UXTaskQueue::asyncDequeue() {
    dispatchQueue()->async([] {
        if (const auto queue = currentTaskQueue()) queue->dequeue();
    });
}

void UXTaskQueue::dequeue() {
    if (ApplicationUtil::isUXLogEnable()) UXLogger::debug("-[UXTaskQueue dequeue] [Line 0] dequeue");
    UXMeasurements::setBroadcastNewMeasurements(false);
    while (!queue_.empty()) {
        std::any item = std::move(queue_.front());
        queue_.pop_front();
        const auto* trace = std::any_cast<std::shared_ptr<UXActivityTrace>>(&item);
        if (!trace) continue;
        try {
            UXMeasurements::recordActivityTrace(*trace);
        } catch (const std::exception& e) {
            UXExceptionHandler::logException(e.what(), "UXTaskQueue", "dequeue");
        }
    }
    UXMeasurements::process();
    UXMeasurements::setBroadcastNewMeasurements(true);
}

// --- Vitals

std::int32_t UXCPUVitals::cpuTime(std::pair<double, double>*) { return 0; }
std::int32_t UXCPUVitals::appStartCPUtime(std::pair<double, double>*) { return 0; }
std::int32_t UXCPUVitals::setAppStartCPUTime() { return 0; }

double UXMemoryVitals::memoryUseInMegabytes() {
    auto& sample = memorySample();
    std::lock_guard lock(sample.mutex);
    const double now = queueNowMillis();
    if (sample.sampled && now < sample.lastTime + 1000) return sample.lastValue;
    sample.sampled = true;
    sample.lastTime = now;
    const auto resident = platform::Device::residentBytes();
    if (!resident) {
        UXLogger::log(1, "UXMemoryVitals.cpp", 0, "+[UXMemoryVitals memoryUseInMegabytes]",
                      "Error with task_info(): resident size unreadable");
        return 0;
    }
    sample.lastValue = static_cast<double>(static_cast<float>(*resident)) * 9.5367431640625e-07;
    char text[64];
    std::snprintf(text, sizeof text, "%f", sample.lastValue);
    platform::Dictionary info;
    info.set("value", std::string(text));
    platform::NotificationCenter::defaultCenter().post(kMemoryUsageChanged, nullptr, info);
    return sample.lastValue;
}

// --- UXTimer

void UXTimer::restartTimer() {
    startTimeMillis = queueNowMillis();
    endTimeMillis = 0;
}

void UXTimer::stopTimer() {
    if (endTimeMillis == 0) endTimeMillis = queueNowMillis();
}

double UXTimer::timeElapsedInMilliSeconds() const {
    if (startTimeMillis <= 0) {
        timerWarning("-[UXTimer timeElapsedInMilliSeconds]",
                     timerText("UXTimer does not have a valid start time: %lf", startTimeMillis));
        return 0;
    }
    if (startTimeMillis > endTimeMillis) {
        timerWarning("-[UXTimer timeElapsedInMilliSeconds]",
                     timerText("UXTimer has a negative duration: %lf => %lf", startTimeMillis, endTimeMillis));
        return 0;
    }
    return endTimeMillis - startTimeMillis;
}

double UXTimer::timeElapsedInSeconds() const {
    if (startTimeMillis <= 0) {
        timerWarning("-[UXTimer timeElapsedInSeconds]",
                     timerText("UXTimer does not have a valid start time: %lf", startTimeMillis));
        return 0;
    }
    if (startTimeMillis > endTimeMillis) {
        timerWarning("-[UXTimer timeElapsedInSeconds]",
                     timerText("UXTimer has a negative duration: %lf => %lf", startTimeMillis, endTimeMillis));
        return 0;
    }
    return (endTimeMillis - startTimeMillis) / 1000;
}

double UXTimer::startTimeInMillis() const {
    if (startTimeMillis <= 0) {
        timerWarning("-[UXTimer startTimeInMillis]", timerText("UXTimer does not have a valid start time: %lf", startTimeMillis));
        return 0;
    }
    return startTimeMillis;
}

double UXTimer::endTimeInMillis() const {
    if (endTimeMillis <= 0) {
        timerWarning("-[UXTimer endTimeInMillis]", timerText("UXTimer does not have a valid end time: %lf", endTimeMillis));
        return 0;
    }
    return endTimeMillis;
}

std::string UXTimer::description() const { return timerText("Elapsed time: %f", timeElapsedInSeconds()); }
