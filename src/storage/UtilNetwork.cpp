// Network facts of Util.
#include "storage/Util.h"

#include "platform/net/interfaces.h"
#include "platform/net/reachability.h"

std::int32_t Util::checkCurNetwork() {
    // The reachability object is built once, on the first call, and kept for the process; the
    // status is read anew on each call.
    static const platform::Reachability internet = platform::Reachability::forInternetConnection();
    return static_cast<std::int32_t>(internet.currentStatus());
}

std::array<std::uint32_t, 4> Util::getDataCounters() {
    std::uint32_t wifiSent = 0, wifiReceived = 0, mobileSent = 0, mobileReceived = 0;
    // When the platform gives no list, four zeros are returned. The prefix "en" takes in en0 and
    // en1 alike, and an interface with neither prefix, such as lo0, is not counted.
    if (const auto interfaces = platform::NetworkInterfaces::list()) {
        for (const platform::NetworkInterface& entry : *interfaces) {
            // The sums wrap at 2^32 like the counters they add up.
            if (entry.name.starts_with("en")) {
                wifiSent += entry.bytesSent;
                wifiReceived += entry.bytesReceived;
            } else if (entry.name.starts_with("pdp_ip")) {
                mobileSent += entry.bytesSent;
                mobileReceived += entry.bytesReceived;
            }
        }
    }
    return {wifiSent, wifiReceived, mobileSent, mobileReceived};
}
