// The network reachability stand-in. The process has one network state (Wi-Fi by default) that the
// host and tests set; reachability objects for a host name, the internet connection or the local
// Wi-Fi link answer from it. Each change posts kNetworkReachabilityChangedNotification (no sender,
// no user info) on the main thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kNetworkReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability {
public:
    static Reachability forHostName(std::string hostName);
    static Reachability forInternetConnection();
    static Reachability forLocalWiFi();   // reachable (via Wi-Fi) only while the state is Wi-Fi

    // Read at each call, so a kept object follows the state. From any thread.
    NetworkStatus currentStatus() const;

    // The process-wide state.
    static void setNetworkStatus(NetworkStatus status);
    static NetworkStatus networkStatus();
    // An answer for one host name (compared without case) in place of the process-wide state;
    // nullopt removes it.
    static void setHostStatus(const std::string& hostName, std::optional<NetworkStatus> status);
    // The radio access technology of the mobile network while the state is mobile data; none on
    // Wi-Fi, without network, or when none is set. Setting it does not notify.
    static void setRadioAccessTechnology(std::optional<std::string> technology);
    static std::optional<std::string> radioAccessTechnology();
    // Back to Wi-Fi without host answers or radio technology, without notifying (tests).
    static void reset();

private:
    enum class Kind { Host, Internet, LocalWiFi };
    Reachability(Kind kind, std::string hostName) : kind_(kind), hostName_(std::move(hostName)) {}

    Kind kind_;
    std::string hostName_;   // lower-case
};

}  // namespace platform
