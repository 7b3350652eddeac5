// The agent object's least form until its own work comes: a start once per process that hands the
// agent configuration to the harvest controller and starts it, and a stop of harvesting.
#pragma once

#include <string>

#include "ux/Utilities/UXStringUtil.h"

// What the agent hands the harvest controller at its start.
struct UXAgentConfiguration {
    UXText collectorHost;
    UXText applicationToken;
    UXText sessionIdentifier;
    bool useSSL = false;
};

class UXAgentInternal {
public:
    // Starts the agent object (once per process; later calls change nothing): the harvest controller
    // is initialised with the agent configuration and started.
    static void startWithApplicationToken(const UXText& token, const UXText& collectorAddress,
                                          const UXText& crashCollectorAddress, bool withSSL);
    // Harvesting stops (the harvest controller's stop).
    static void stopUXRunLoop();

    static bool isStarted();
    static int startCount();
    static int stopCount();
    // The agent back to not started, with no harvest controller (tests).
    static void resetForTests();
};
