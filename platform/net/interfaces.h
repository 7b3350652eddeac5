// The network interfaces as the app knows them: link-layer entries under the original platform's
// names ("en0" for Wi-Fi, "pdp_ip0" for mobile data, "lo0" for loopback) with their flags, 32-bit
// wrapping byte counters and hardware address.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

struct NetworkInterface {
    std::string name;   // an original name, or the system's name for interfaces that have none
    bool up = false;
    bool running = false;
    bool hasStatistics = false;       // whether the counters below were read
    std::uint32_t bytesReceived = 0;  // since the interface came up; wraps at 2^32
    std::uint32_t bytesSent = 0;
    double lastChange = 0;            // seconds since 1970 of the last state change; 0 when unknown
    std::optional<HardwareAddress> hardwareAddress;
    std::vector<std::string> ipv4Addresses;   // dotted quads, in the system's order
    std::vector<std::string> ipv6Addresses;   // in the system's text form and order
};

// Which system interfaces carry the original names. The loopback interface is always "lo0".
struct InterfaceNaming {
    // Becomes "en0". Empty: the first Ethernet-type interface that is up, else the first one.
    std::string wifi;
    // Becomes "pdp_ip0". Empty: none.
    std::string mobile;
};

class NetworkInterfaces {
public:
    using Provider = std::function<std::optional<std::vector<NetworkInterface>>()>;

    // The link-layer entries in the system's order, or nullopt when the list cannot be read.
    static std::optional<std::vector<NetworkInterface>> list();
    // The hardware address of the interface with this (original) name.
    static std::optional<HardwareAddress> hardwareAddress(std::string_view name);
    // Every interface's IPv4 addresses in list order, without 0.0.0.0 and 127.0.0.1.
    static std::vector<std::string> ipv4Addresses();

    static void setNaming(InterfaceNaming naming);
    // Replaces the system's list, e.g. with fixed entries in tests; an empty provider restores it.
    static void setProvider(Provider provider);

    // A system link as the naming sees it, and the names the naming gives a list of them.
    struct SystemLink {
        std::string name;
        bool loopback = false;
        bool ethernet = false;
        bool up = false;
    };
    static std::vector<std::string> originalNames(const std::vector<SystemLink>& links, const InterfaceNaming& naming);
};

}  // namespace platform
