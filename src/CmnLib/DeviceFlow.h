// The byte counters of the network interfaces at one moment (CmnFunc::currentDeviceFlow).
// Aggregate initialisation takes the seven values in field order.
#pragma once

#include <cstdint>

struct DeviceFlow {
    std::int64_t networkReceived = 0;   // every counted interface except loopback
    std::int64_t networkSent = 0;
    double lastChangeTime = 0;          // last state change of the last counted non-loopback interface
    std::int64_t wifiReceived = 0;      // "en0"
    std::int64_t wifiSent = 0;
    std::int64_t wwanReceived = 0;      // "pdp_ip0"
    std::int64_t wwanSent = 0;
};
