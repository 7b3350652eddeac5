#include "ux/UXAgentInternal.h"

#include <memory>
#include <mutex>

#include "ux/Harvester/UXHarvestController.h"
#include "ux/Utilities/UXLogger.h"

namespace {

struct AgentState {
    std::mutex mutex;
    bool started = false;
    int starts = 0;
    int stops = 0;
};

AgentState& agent() {
    static auto* const state = new AgentState;   // never destroyed: used from any thread
    return *state;
}

}  // namespace

void UXAgentInternal::startWithApplicationToken(const UXText& token, const UXText& collectorAddress,
                                                const UXText&, bool withSSL) {
    {
        auto& a = agent();
        std::lock_guard lock(a.mutex);
        ++a.starts;
        if (a.started) return;
        a.started = true;
    }
    // The given collector address replaces the default host, also when there is none.
    auto configuration = std::make_shared<UXAgentConfiguration>();
    configuration->applicationToken = token;
    configuration->useSSL = withSSL;
    configuration->collectorHost = collectorAddress;
    UXHarvestController::initialize(configuration);
    UXHarvestController::start();
    UXLogger::debug("The UX Agent started");
}

void UXAgentInternal::stopUXRunLoop() {
    {
        auto& a = agent();
        std::lock_guard lock(a.mutex);
        ++a.stops;
    }
    UXHarvestController::stop();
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
    UXHarvestController::waitForHarvesterQueue();
    UXHarvestController::deinitialize();
    UXHarvestController::waitForHarvesterQueue();
    auto& a = agent();
    std::lock_guard lock(a.mutex);
    a.started = false;
    a.starts = a.stops = 0;
}
