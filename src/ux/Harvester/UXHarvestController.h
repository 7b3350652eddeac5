// The single access point to the harvester: the harvest controller creates the harvester and its
// timer when the agent starts, starts and stops them, rebuilds them after a failure, and takes the
// items the agent gathers. The harvest timer is a repeating timer on the main run loop; each firing
// runs one harvester execute() on a global queue and then follows the configured report period.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class UXHarvester;
class UXHarvestAware;
class UXHarvestData;
class UXHarvesterConfiguration;
class UXHarvestableActivity;
class UXHarvestableCustomEvent;
class UXHarvestableHttpTransaction;
struct UXAgentConfiguration;

namespace platform {
class Timer;
}

class UXHarvestTimer : public std::enable_shared_from_this<UXHarvestTimer> {
public:
    explicit UXHarvestTimer(std::shared_ptr<UXHarvester> harvester);
    ~UXHarvestTimer();
    UXHarvestTimer(const UXHarvestTimer&) = delete;
    UXHarvestTimer& operator=(const UXHarvestTimer&) = delete;

    // Schedules the repeating timer on the main run loop (refused below a period of 1 ms). Any thread.
    void start();
    void stop();
    bool isRunning() const;
    // The timer's action: one tick on a default-priority global queue, unless the last tick began
    // less than a period ago.
    void harvest();
    void tick();
    // Restarts the timer when the configuration's report period differs from the current one.
    void updateTimer();
    // Milliseconds since the last tick began; -1 before the first.
    std::int64_t timeSinceLastTick() const;

    std::int64_t period() const { return period_; }
    void setPeriod(std::int64_t milliseconds) { period_ = milliseconds; }
    std::shared_ptr<platform::Timer> timer() const;
    std::shared_ptr<UXHarvester> harvester() const;
    void setHarvester(std::shared_ptr<UXHarvester> harvester);

private:
    void harvestOnQueue();

    mutable std::mutex mutex_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<UXHarvester> harvester_;
    std::atomic<std::int64_t> period_{60000};
    std::atomic<std::int64_t> lastTick_{0};   // ms since 1970
};

class UXHarvestController {
public:
    // A new current controller with a harvester for this agent configuration, configured with the
    // defaults; the harvester holds the listeners registered so far.
    static void initialize(std::shared_ptr<UXAgentConfiguration> configuration);
    // Returns at once; on the serial queue "harvesterQueue" starts the timer and executes the
    // harvester up to its connected state. A failure there is logged and answered by recovery().
    static void start();
    static void stop();
    static void deinitialize();
    // A new controller, harvester and timer with the same agent configuration and listeners.
    static void recovery();

    static std::shared_ptr<UXHarvestController> harvestController();
    static void setHarvestController(std::shared_ptr<UXHarvestController> controller);
    static std::shared_ptr<UXAgentConfiguration> agentConfiguration();
    static void setAgentConfiguration(std::shared_ptr<UXAgentConfiguration> configuration);

    static std::shared_ptr<UXHarvesterConfiguration> configuration();
    static std::shared_ptr<UXHarvestData> harvestData();
    static bool shouldCollectTraces();
    static bool shouldNotCollectTraces();
    static void addHarvestListener(const std::shared_ptr<UXHarvestAware>& listener);
    static void removeHarvestListener(const std::shared_ptr<UXHarvestAware>& listener);
    // Runs one execute() on the calling thread when the harvester is connected.
    static bool harvestNow();
    // Items from any thread; dropped while no harvester exists.
    static void addHarvestableActivity(std::shared_ptr<UXHarvestableActivity> activity);
    static void addHarvestableCustomEvent(std::shared_ptr<UXHarvestableCustomEvent> event);
    static void addHarvestableHttpTransaction(std::shared_ptr<UXHarvestableHttpTransaction> transaction);
    static void setPeriod(std::int64_t milliseconds);

    // The custom events held now, oldest first, and their removal (the host's status, tests).
    static std::vector<std::shared_ptr<UXHarvestableCustomEvent>> harvestableCustomEvents();
    static void clearHarvestableCustomEvents();
    // Waits until the harvester queue has run what was queued before (the host, tests).
    static void waitForHarvesterQueue();

    UXHarvestController() = default;
    ~UXHarvestController();
    UXHarvestController(const UXHarvestController&) = delete;
    UXHarvestController& operator=(const UXHarvestController&) = delete;

    void createHarvester();
    // Forwarded to the harvester, or kept in the list while there is none.
    void addHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener);
    void removeHarvestAwareObject(const std::shared_ptr<UXHarvestAware>& listener);
    // The instance's deinitialize: stops and drops the timer.
    void deinitializeTimer();

    std::shared_ptr<UXHarvester> harvester() const;
    std::shared_ptr<UXHarvestTimer> harvestTimer() const;
    std::vector<std::shared_ptr<UXHarvestAware>> harvestAwareList() const;

private:
    std::recursive_mutex lock_;            // the controller's lock: creation and start
    mutable std::mutex fieldsMutex_;
    mutable std::recursive_mutex listLock_;
    std::vector<std::shared_ptr<UXHarvestAware>> harvestAwareList_;
    std::shared_ptr<UXHarvester> harvester_;
    std::shared_ptr<UXHarvestTimer> harvestTimer_;
};
