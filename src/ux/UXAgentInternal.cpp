#include "ux/UXAgentInternal.h"

#include <mutex>

#include "ux/ApiManager.h"
#include "ux/UXRecordCache.h"
#include "ux/UedApplicationData.h"
#include "ux/Utilities/UXDeviceUtil.h"

namespace {

struct AgentState {
    std::mutex mutex;
    bool started = false;
    int starts = 0;
    int stops = 0;
    std::vector<UXHarvestableCustomEvent> events;
};

AgentState& agent() {
    static auto* const state = new AgentState;   // never destroyed: used from any thread
    return *state;
}

}  // namespace

void UXAgentInternal::startWithApplicationToken(const UXText&, const UXText&, const UXText&, bool) {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    a.started = true;
    ++a.starts;
}

void UXAgentInternal::stopUXRunLoop() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    ++a.stops;
}

bool UXAgentInternal::isStarted() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    return a.started;
}

int UXAgentInternal::startCount() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    return a.starts;
}

int UXAgentInternal::stopCount() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    return a.stops;
}

void UXAgentInternal::resetForTests() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    a.started = false;
    a.starts = a.stops = 0;
    a.events.clear();
}

void UXHarvestController::addHarvestableCustomEvent(UXHarvestableCustomEvent event) {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    a.events.push_back(std::move(event));
}

std::vector<UXHarvestableCustomEvent> UXHarvestController::harvestableCustomEvents() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    return a.events;
}

void UXHarvestController::clearHarvestableCustomEvents() {
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    a.events.clear();
}

void UXHarvestController::harvestCustomEvents() {
    std::vector<UXHarvestableCustomEvent> events;
    {
        auto& a = agent();
        std::lock_guard lock(a.mutex);
        events.swap(a.events);
    }
    if (events.empty()) return;
    std::vector<std::string> built;
    std::string lines;
    for (const auto& event : events) {
        built.push_back(
            ApiManager::upCustomEvent(event.eventId, &event.properties, event.startTime, event.endTime).description());
        if (!lines.empty()) lines.push_back('\n');
        lines += built.back();
    }
    const bool sendNow = UXDeviceUtil::isEnableNetwork() &&
                         (UedApplicationData::getInstance().dataUploadStrategy() != std::optional<std::string>("0") ||
                          UXDeviceUtil::isEnableWIFI());
    CustomEventDao dao;
    if (sendNow && CustomEventUtil::upCustomEventSyncBatch(lines)) {
        dao.uploadAllCustomEventRecord();
        return;
    }
    // Not sent (or refused): the lines wait in the cache for the next flush.
    for (const auto& line : built) dao.insertCustomEventRecord(line);
}
