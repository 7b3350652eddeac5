#include "ux/Trace/UXActivityTrace.h"

#include <cstdio>
#include <list>

#include "platform/foundation/clock.h"
#include "platform/foundation/named_lock.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXTrace.h"
#include "ux/Utilities/UXLogger.h"

namespace {

double activityNowMillis() { return platform::Clock::current().nowMillis(); }

std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// Guarded by the lock "lock" (shared with the trace controller's current machine).
std::shared_ptr<UXInteractionDataStamp>& storedStamp() {
    static auto* const stamp = new std::shared_ptr<UXInteractionDataStamp>;
    return *stamp;
}

// Guarded by "interactionLock"; newest first.
std::list<std::pair<std::string, std::int64_t>>& history() {
    static auto* const list = new std::list<std::pair<std::string, std::int64_t>>;
    return *list;
}

}  // namespace

// --- UXInteractionDataStamp

platform::Array UXInteractionDataStamp::JSONObject() const {
    if (!name || !startTimestamp || !duration) return {};
    platform::Dictionary type;
    type.set("type", "ACTIVITY_HISTORY");
    return {platform::Value(type), platform::Value(*name), platform::Value(*startTimestamp), platform::Value(*duration)};
}

std::string UXInteractionDataStamp::description() const {
    return "\n{\n\tname: " + name.value_or("(null)") + "\n\tduration: " + (duration ? numberText(*duration) : "(null)") +
           "\n\tstartTimestamp: " + (startTimestamp ? numberText(*startTimestamp) : "(null)") + "\n}\n";
}

void UXLastActivityTraceController::storeLastActicityStampWithName(const std::optional<std::string>& name,
                                                                   std::optional<double> start,
                                                                   std::optional<double> duration) {
    if (!name || !start || !duration) {
        UXLogger::log(8, "UXLastActivityTraceController.cpp", __LINE__,
                      "+[UXLastActivityTraceController storeLastActicityStampWithName:startTimestamp:duration:]",
                      "Attempted to store last activity with incomplete data.");
        return;
    }
    std::lock_guard lock(platform::namedLock("lock"));
    auto& stamp = storedStamp();
    if (!stamp) stamp = std::make_shared<UXInteractionDataStamp>();
    stamp->name = name;
    stamp->startTimestamp = start;
    stamp->duration = duration;
}

void UXLastActivityTraceController::clearLastActivityStamp() {
    std::lock_guard lock(platform::namedLock("lock"));
    storedStamp().reset();
}

std::shared_ptr<UXInteractionDataStamp> UXLastActivityTraceController::copyLastActivityStamp() {
    std::lock_guard lock(platform::namedLock("lock"));
    const auto& stamp = storedStamp();
    return stamp ? std::make_shared<UXInteractionDataStamp>(*stamp) : nullptr;
}

void UXInteractionHistoryObjCInterface::insertInteraction(const std::string& name, std::int64_t startTime) {
    if (name.empty()) return;
    std::lock_guard lock(platform::namedLock("interactionLock"));
    history().emplace_front(name, startTime);
}

void UXInteractionHistoryObjCInterface::deallocInteractionHistory() {
    std::lock_guard lock(platform::namedLock("interactionLock"));
    history().clear();
}

std::vector<std::pair<std::string, std::int64_t>> UXInteractionHistoryObjCInterface::interactions() {
    std::lock_guard lock(platform::namedLock("interactionLock"));
    return {history().begin(), history().end()};
}

// --- UXActivityTrace

UXActivityTrace::UXActivityTrace(std::shared_ptr<UXTrace> root) : rootTrace(std::move(root)) {
    startTime = lastUpdated = lastRecordVitalsTime = activityNowMillis();
    std::pair<double, double> reading{0, 0};
    lastCPUTimeValid = UXCPUVitals::cpuTime(&reading) == 0;
    lastCPUTime = reading;
}

void UXActivityTrace::addTrace(const std::shared_ptr<UXTrace>& trace) {
    {
        std::lock_guard lock(missingMutex_);
        missingChildren_.insert(trace);
    }
    ++nodes;
    recordVitalsThrottled();
    lastUpdated = activityNowMillis();
}

void UXActivityTrace::removeMissingChild(const std::shared_ptr<UXTrace>& trace) {
    std::lock_guard lock(missingMutex_);
    missingChildren_.erase(trace);
    lastUpdated = activityNowMillis();
}

void UXActivityTrace::recordVitalsThrottled() {
    if (activityNowMillis() - lastRecordVitalsTime > 100) recordVitals();
}

void UXActivityTrace::recordVitals() {
    const double now = activityNowMillis();
    std::pair<double, double> reading{0, 0};
    const bool read = UXCPUVitals::cpuTime(&reading) == 0;
    const double memory = UXMemoryVitals::memoryUseInMegabytes();
    const double elapsed = (now - lastRecordVitalsTime) / 1000;
    if (elapsed == 0) return;
    const std::string key = numberText(now);
    if (read && lastCPUTimeValid) {
        std::lock_guard lock(cpuMutex_);
        cpuVitals_.set(key, (reading.first - lastCPUTime.first) / elapsed);
        lastRecordVitalsTime = now;
    }
    if (memory != 0) {
        std::lock_guard lock(memoryMutex_);
        memoryVitals_.set(key, memory);
    }
    if (read) {
        lastCPUTime = reading;
        lastCPUTimeValid = true;
        lastRecordVitalsTime = now;
    }
}

bool UXActivityTrace::hasMissingChildren() const {
    std::lock_guard lock(missingMutex_);
    return !missingChildren_.empty();
}

void UXActivityTrace::complete() {
    recordVitals();
    endTime = lastUpdated;
    std::lock_guard lock(fieldsMutex_);
    isComplete_ = true;
}

bool UXActivityTrace::isComplete() const {
    std::lock_guard lock(fieldsMutex_);
    return isComplete_;
}

bool UXActivityTrace::shouldRecord() const {
    const double span = endTime - startTime;
    const double utilization = span > 0 ? (totalExclusiveTimeMillis + totalNetworkTimeMillis) / span : 0;
    UXLogger::debug("activity trace utilization: " + std::to_string(utilization));
    return utilization > 0.3;
}

std::string UXActivityTrace::description() const {
    const auto stamp = lastActivityStamp();
    return "UXActivityTrace{name=" + name + ", initiatingObjectIdentifier=" + initiatingObjectIdentifier +
           ", nodes=" + std::to_string(nodes) + ", startTime=" + numberText(startTime) + ", endTime=" +
           numberText(endTime) + ", lastUpdated=" + numberText(lastUpdated) + ", totalExclusiveTimeMillis=" +
           numberText(totalExclusiveTimeMillis) + ", lastActivityStamp=" + (stamp ? stamp->description() : "(null)") +
           ", completeTime=" + numberText(completeTime) + ", lastCompleteTime=" + numberText(lastCompleteTime) +
           ", completeDuration=" + numberText(completeDuration()) + "}";
}

platform::Dictionary UXActivityTrace::cpuVitals() const {
    std::lock_guard lock(cpuMutex_);
    return cpuVitals_;
}

platform::Dictionary UXActivityTrace::memoryVitals() const {
    std::lock_guard lock(memoryMutex_);
    return memoryVitals_;
}

std::shared_ptr<UXInteractionDataStamp> UXActivityTrace::lastActivityStamp() const {
    std::lock_guard lock(fieldsMutex_);
    return lastActivityStamp_;
}

void UXActivityTrace::setLastActivityStamp(std::shared_ptr<UXInteractionDataStamp> stamp) {
    std::lock_guard lock(fieldsMutex_);
    lastActivityStamp_ = std::move(stamp);
}
