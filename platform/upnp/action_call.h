// A control point's action on a device's service: the SOAP request sent and its answer read here
// rather than by libupnp, which reads an answer without a bound of size or time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::http {
class Exchange;
}

namespace platform::upnp {

// An answer is a few KiB (a position's metadata at most): one larger than kMaxActionAnswerBytes,
// or one not read whole within kActionSeconds (a peer sending a byte now and then), fails.
inline constexpr std::int64_t kMaxActionAnswerBytes = 1 << 20;
inline constexpr double kActionSeconds = 10;

struct ActionAnswer {
    // 0; the UPnP error code of the device's fault; or libupnp's code of a failed exchange:
    // UPNP_E_OUTOF_BOUNDS past the size cap, UPNP_E_TIMEDOUT past the time, UPNP_E_SOCKET_CONNECT
    // when the device cannot be reached, UPNP_E_BAD_RESPONSE for an answer that is not the action's.
    int code = 0;
    std::map<std::string, std::string> out;   // the out arguments by name
};

// Sends `action` of `serviceType` with its arguments to the control address (http only) on
// `exchange`, which another thread may cancel (UPNP_E_CANCELED).
ActionAnswer callAction(http::Exchange& exchange, const std::string& controlUrl, const std::string& serviceType,
                        const std::string& action, const std::vector<std::pair<std::string, std::string>>& args);

}  // namespace platform::upnp
