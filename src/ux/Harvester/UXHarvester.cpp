#include "ux/Harvester/UXHarvester.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/foundation/user_defaults.h"
#include "ux/ApiManager.h"
#include "ux/ApplicationUtil.h"
#include "ux/UXRecordCache.h"
#include "ux/UedApplicationData.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXDeviceUtil.h"
#include "ux/Utilities/UXLogger.h"
#include "ux/Utilities/UXRaise.h"

namespace {

void harvesterLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXHarvester.cpp", line, method, message);
}

// Send at once when a network is reachable and the strategy is not "0" (or absent), or on Wi-Fi.
bool sendsNow() {
    if (!UXDeviceUtil::isEnableNetwork()) return false;
    return UedApplicationData::getInstance().dataUploadStrategy() != std::optional<std::string>("0") ||
           UXDeviceUtil::isEnableWIFI();
}

// The lines of one kind: one batch (records separated by one line feed, none at the end) when sending
// is allowed, else each line into the cache. A batch the collector did not take goes to the cache too,
// so the next flush sends it.
void sendOrStore(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& upload,
                 const std::function<void(const std::string&)>& store) {
    if (sendsNow()) {
        std::string batch;
        for (const auto& line : lines) batch += line + "\n";
        if (batch.empty()) return;
        batch.pop_back();
        if (upload(batch)) return;
        harvesterLog(1, __LINE__, "-[UXHarvester connected]", "batch upload failed, records kept in the cache");
    }
    for (const auto& line : lines) store(line);
}

bool allowedTransition(std::int32_t from, std::int32_t to) {
    switch (from) {
    case UXHarvesterStateUninitialized: return to == UXHarvesterStateDisconnected || to == UXHarvesterStateDisabled;
    case UXHarvesterStateDisconnected:
        return to == UXHarvesterStateUninitialized || to == UXHarvesterStateConnected || to == UXHarvesterStateDisabled;
    case UXHarvesterStateConnected: return to == UXHarvesterStateDisconnected || to == UXHarvesterStateDisabled;
    default: return false;
    }
}

}  // namespace

UXHarvester::UXHarvester() : harvestData_(std::make_shared<UXHarvestData>()) {}

void UXHarvester::execute() {
    std::lock_guard guard(lock_);
    harvesterLog(8, __LINE__, "-[UXHarvester execute]", "Harvester State: " + std::to_string(currentState_.load()));
    stateDidChange_ = false;
    switch (currentState_) {
    case UXHarvesterStateUninitialized: uninitialized(); break;
    case UXHarvesterStateDisconnected: disconnected(); break;
    case UXHarvesterStateConnected:
        fireOnHarvestBefore();
        fireOnHarvest();
        connected();
        break;
    case UXHarvesterStateDisabled: disable(); break;
    default: throw UXRaisedException(UXRaisedException::kIllegalState, "");
    }
}

void UXHarvester::transition(std::int32_t state) {
    std::lock_guard guard(lock_);
    if (stateDidChange_) {
        harvesterLog(8, __LINE__, "-[UXHarvester transition:]", "Ignoring multiple transition: " + std::to_string(state));
        return;
    }
    if (state == currentState_) return;
    if (!allowedTransition(currentState_, state))
        throw UXRaisedException(UXRaisedException::kIllegalState, "invalid state transition");
    changeState(state);
}

void UXHarvester::changeState(std::int32_t state) {
    std::lock_guard guard(lock_);
    harvesterLog(8, __LINE__, "-[UXHarvester changeState:]",
                 "Harvester changing state: " + std::to_string(currentState_.load()) + " -> " + std::to_string(state));
    currentState_ = state;
    stateDidChange_ = true;
}

bool UXHarvester::stateIn(std::int32_t state, std::initializer_list<std::int32_t> states) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

void UXHarvester::uninitialized() {
    if (agentConfiguration()) {
        transition(UXHarvesterStateDisconnected);
        return;
    }
    harvesterLog(1, __LINE__, "-[UXHarvester uninitialized]", "Agent configuration unavailable.");
}

void UXHarvester::disconnected() {
    auto configuration = fetchHarvestConfiguration();
    if (!configuration) configuration = UXHarvesterConfiguration::defaultHarvesterConfiguration();
    {
        std::lock_guard guard(lock_);
        configuration_ = configuration;
    }
    transitionToConnected(std::move(configuration));
}

void UXHarvester::transitionToConnected(std::shared_ptr<UXHarvesterConfiguration> configuration) {
    configureHarvester(configuration);
    transition(UXHarvesterStateConnected);
    execute();
}

void UXHarvester::configureHarvester(const std::shared_ptr<UXHarvesterConfiguration>& configuration) {
    harvestData_->setDataToken(configuration && configuration->data_token ? *configuration->data_token : UXDataToken());
}

void UXHarvester::connected() {
    if (!ApplicationUtil::isUXRunning()) {
        UXLogger::debug(std::string("-[UXHarvester connected] [Line ") + std::to_string(__LINE__) +
                        "] ux session have not arrive");
        return;
    }
    if (!harvesterConfiguration()) harvesterLog(8, __LINE__, "-[UXHarvester connected]", "No configuration.");
    auto& data = *harvestData_;

    // Each collection is read under its own lock; only what was read here is removed at the end,
    // so items added meanwhile wait for the next harvest.
    const auto activities = data.activityTraces()->activityTraces();
    std::vector<std::string> pages;
    for (const auto& activity : activities)
        pages.push_back(ApiManager::upUB(activity->name, activity->lastActivityName, activity->lastCompleteTime,
                                         activity->completeTime)
                            .description());
    sendOrStore(pages, &UBUtil::upUBSyncBatch, [](const std::string& line) { UBDao().insertUBRecord(line); });

    const auto events = data.harvestableCustomEvents().harvestableCustomEvents();
    std::vector<std::string> eventLines;
    for (const auto& event : events)
        eventLines.push_back(
            ApiManager::upCustomEvent(event->eventId, &event->properties, event->startTime, event->endTime).description());
    sendOrStore(eventLines, &CustomEventUtil::upCustomEventSyncBatch,
                [](const std::string& line) { CustomEventDao().insertCustomEventRecord(line); });

    const auto exchanges = data.harvestableHttpTransactions().harvestableHttpTransactions();
    std::vector<std::string> httpLines;
    for (const auto& t : exchanges)
        httpLines.push_back(UXHttpUtil::upHttpWithUrl(t->url, t->httpBodyLength, t->httpMethod, t->timeoutInterval,
                                                      t->statusCode, t->responseHeader, t->responseBodyLength, t->error,
                                                      t->totalTime)
                                .description());
    sendOrStore(httpLines, &UXHttpUtil::upHttpSyncBatch,
                [](const std::string& line) { HttpDao().insertHttpRecord(line); });

    if (sendsNow()) {
        UBDao().uploadAllUBRecord();
        CustomEventDao().uploadAllCustomEventRecord();
        HttpDao().uploadAllHttpRecord();
    }
    harvesterLog(8, __LINE__, "-[UXHarvester connected]", "Harvester: connected");
    {
        std::lock_guard guard(data.lock());
        data.activityTraces()->removeActivityTraces(activities);
        data.harvestableCustomEvents().remove(events);
        data.harvestableHttpTransactions().remove(exchanges);
    }
    fireOnHarvestComplete();
}

void UXHarvester::setAgentConfiguration(std::shared_ptr<UXAgentConfiguration> configuration) {
    std::lock_guard guard(lock_);
    agentConfiguration_ = std::move(configuration);
}

std::shared_ptr<UXAgentConfiguration> UXHarvester::agentConfiguration() const {
    std::lock_guard guard(lock_);
    return agentConfiguration_;
}

std::shared_ptr<UXHarvesterConfiguration> UXHarvester::harvesterConfiguration() const {
    std::lock_guard guard(lock_);
    return configuration_;
}

std::int32_t UXHarvester::currentState() const { return currentState_; }

// --- Listeners

std::vector<std::shared_ptr<UXHarvestAware>> UXHarvester::getHarvestAwareList() const {
    std::lock_guard guard(listenersLock_);
    return harvestAwareObjects_;
}

void UXHarvester::addHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener) {
    std::lock_guard guard(listenersLock_);
    if (!listener) {
        harvesterLog(1, __LINE__, "-[UXHarvester addHarvestAwareObject:]",
                     "Attempted to add non-corforming harvest aware object");
        return;
    }
    harvestAwareObjects_.push_back(listener);
}

void UXHarvester::removeHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener) {
    std::lock_guard guard(listenersLock_);
    std::erase(harvestAwareObjects_, listener);
}

void UXHarvester::deliver(void (UXHarvestAware::*callback)(), const char* name) {
    std::lock_guard guard(listenersLock_);
    const auto listeners = harvestAwareObjects_;   // a callback may register or remove listeners
    for (const auto& listener : listeners) {
        try {
            (listener.get()->*callback)();
        } catch (const std::exception& e) {
            UXExceptionHandler::logException(e.what(), listener->harvestAwareClassName(), name);
        }
    }
}

void UXHarvester::fireOnHarvestStart() { deliver(&UXHarvestAware::onHarvestStart, "onHarvestStart"); }
void UXHarvester::fireOnHarvestBefore() { deliver(&UXHarvestAware::onHarvestBefore, "onHarvestBefore"); }
void UXHarvester::fireOnHarvest() { deliver(&UXHarvestAware::onHarvest, "onHarvest"); }
void UXHarvester::fireOnHarvestComplete() { deliver(&UXHarvestAware::onHarvestComplete, "onHarvestComplete"); }
void UXHarvester::fireOnHarvestFailure() { deliver(&UXHarvestAware::onHarvestError, "onHarvestError"); }
void UXHarvester::stop() { deliver(&UXHarvestAware::onHarvestStop, "onHarvestStop"); }

// --- Stored copies

std::shared_ptr<UXHarvesterConfiguration> UXHarvester::fetchHarvestConfiguration() {
    const auto stored = platform::UserDefaults::standard().dictionaryForKey(kHarvesterConfigurationKey);
    return stored ? UXHarvesterConfiguration::initWithDictionary(*stored) : nullptr;
}

void UXHarvester::saveHarvesterConfiguration(const UXHarvesterConfiguration& configuration) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(configuration.asDictionary(), kHarvesterConfigurationKey);
    defaults.synchronize();
}

void UXHarvester::clearStoredHarvesterConfiguration() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kHarvesterConfigurationKey);
    defaults.synchronize();
}

std::optional<UXConnectInformation> UXHarvester::fetchConnectionInformation() {
    const auto stored = platform::UserDefaults::standard().dictionaryForKey(kConnectionInformationKey);
    if (!stored) return std::nullopt;
    return UXConnectInformation::initWithDictionary(*stored);
}

void UXHarvester::saveConnectionInformation(const UXConnectInformation& information) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(information.asDictionary(), kConnectionInformationKey);
    defaults.synchronize();
}

void UXHarvester::clearStoredConnectionInformation() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kConnectionInformationKey);
    defaults.synchronize();
}
