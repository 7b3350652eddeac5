// Stand-ins for the agent object and the harvest controller until the harvest pipeline comes: they
// keep what the facade and the handshake ask of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "ux/Utilities/UXStringUtil.h"

class UXAgentInternal {
public:
    // Starts the agent object (once per process); the arguments are kept.
    static void startWithApplicationToken(const UXText& token, const UXText& collectorAddress,
                                          const UXText& crashCollectorAddress, bool withSSL);
    // Measurement and harvesting stop.
    static void stopUXRunLoop();

    static bool isStarted();
    static int startCount();
    static int stopCount();
    static void resetForTests();
};

struct UXHarvestableCustomEvent {
    std::string eventId;
    platform::Dictionary properties;
    std::string startTime;
    std::string endTime;
};

class UXHarvestController {
public:
    static void addHarvestableCustomEvent(UXHarvestableCustomEvent event);

    // The events handed over and not yet harvested, oldest first.
    static std::vector<UXHarvestableCustomEvent> harvestableCustomEvents();
    static void clearHarvestableCustomEvents();
    // Turns the events handed over into custom-event lines: sent at once when a network is reachable
    // and either the upload strategy is not "0" or the device is on Wi-Fi (then the cache is flushed
    // too), else stored in the cache. Any thread.
    static void harvestCustomEvents();
};
