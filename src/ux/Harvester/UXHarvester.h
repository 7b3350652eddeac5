// The harvester: a small state machine whose execute() sets itself up once an agent configuration
// exists, takes the harvester configuration, and from then on runs one harvest cycle per call:
// the gathered items become record lines that are sent as one batch per kind or kept in the record
// cache, as the session's upload strategy and the network allow.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ux/Harvester/UXHarvestAware.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/Harvester/UXHarvesterConfiguration.h"

struct UXAgentConfiguration;

enum UXHarvesterState : std::int32_t {
    UXHarvesterStateUninitialized = 1,
    UXHarvesterStateDisconnected = 2,
    UXHarvesterStateConnected = 3,
    UXHarvesterStateDisabled = 4,
};

class UXHarvester {
public:
    static constexpr const char* kHarvesterConfigurationKey = "com.ux.harvesterConfiguration";
    static constexpr const char* kConnectionInformationKey = "com.ux.connectionInformation";

    UXHarvester();
    UXHarvester(const UXHarvester&) = delete;
    UXHarvester& operator=(const UXHarvester&) = delete;

    // Runs the current state's action under the harvester's lock, on the caller's thread.
    void execute();
    // One state change per execute(); a change the state table does not allow raises
    // "IllegalStateException" / "invalid state transition".
    void transition(std::int32_t state);
    void changeState(std::int32_t state);
    bool stateIn(std::int32_t state, std::initializer_list<std::int32_t> states) const;

    void uninitialized();
    void disconnected();
    void connected();
    void disable() {}
    void transitionToConnected(std::shared_ptr<UXHarvesterConfiguration> configuration);
    // The configuration's data token goes into the harvest data (none clears it).
    void configureHarvester(const std::shared_ptr<UXHarvesterConfiguration>& configuration);
    void setAgentConfiguration(std::shared_ptr<UXAgentConfiguration> configuration);
    std::shared_ptr<UXAgentConfiguration> agentConfiguration() const;

    std::shared_ptr<UXHarvesterConfiguration> harvesterConfiguration() const;
    std::int32_t currentState() const;
    const std::shared_ptr<UXHarvestData>& harvestData() const { return harvestData_; }

    std::vector<std::shared_ptr<UXHarvestAware>> getHarvestAwareList() const;
    // A missing listener is refused with "Attempted to add non-corforming harvest aware object".
    void addHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener);
    void removeHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener);
    void fireOnHarvestStart();
    void fireOnHarvestBefore();
    void fireOnHarvest();
    void fireOnHarvestComplete();
    void fireOnHarvestFailure();
    void stop();

    // The stored copies in the standard user defaults.
    static std::shared_ptr<UXHarvesterConfiguration> fetchHarvestConfiguration();
    static void saveHarvesterConfiguration(const UXHarvesterConfiguration& configuration);
    static void clearStoredHarvesterConfiguration();
    static std::optional<UXConnectInformation> fetchConnectionInformation();
    static void saveConnectionInformation(const UXConnectInformation& information);
    static void clearStoredConnectionInformation();

private:
    void deliver(void (UXHarvestAware::*callback)(), const char* name);

    mutable std::recursive_mutex lock_;            // one execute() at a time; re-entrant
    mutable std::recursive_mutex listenersLock_;
    std::atomic<std::int32_t> currentState_{UXHarvesterStateUninitialized};   // read without the lock
    bool stateDidChange_ = false;
    std::shared_ptr<UXHarvestData> harvestData_;
    std::vector<std::shared_ptr<UXHarvestAware>> harvestAwareObjects_;
    std::shared_ptr<UXHarvesterConfiguration> configuration_;
    std::shared_ptr<UXAgentConfiguration> agentConfiguration_;
};
