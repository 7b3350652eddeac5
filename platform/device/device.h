// Device facts, from a profile the host chooses at start (and tests replace).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DeviceIdiom : int { Unspecified = -1, Phone = 0, Pad = 1 };

struct DeviceProfile {
    DeviceIdiom idiom = DeviceIdiom::Phone;
    std::string systemName = "iOS";
    std::string systemVersion = "9.0";
    std::string model;            // empty: "iPad" for a tablet, else "iPhone"
    std::string machine;          // empty: the host's machine identifier (uname), such as "x86_64"
    std::string name;             // empty: the model
    unsigned processorCount = 0;  // 0: the host's hardware concurrency
    // The SIM's carrier: its name and mobile network code; empty without a SIM.
    std::string carrierName;
    std::string mobileNetworkCode;
    std::string mobileCountryCode;
    // Whether the system keeps apps running in the background.
    bool multitaskingSupported = true;
};

// The host's memory in pages, from /proc/meminfo: free, in active and inactive use, and held by the
// kernel (the rest of the total).
struct MemoryStatistics {
    std::uint64_t pageSize = 0;
    std::uint64_t freePages = 0;
    std::uint64_t activePages = 0;
    std::uint64_t inactivePages = 0;
    std::uint64_t wiredPages = 0;
};

class Device {
public:
    // Thread-safe; the facts read afterwards follow the new profile.
    static void setProfile(DeviceProfile profile);
    // The profile with its defaults filled in.
    static DeviceProfile profile();

    // Only a tablet idiom counts as a tablet: an unspecified one reads as a phone.
    static bool isTablet();
    // The system version read as a number, as "8.1.2" -> 8.1 (0 when it does not start with one).
    static double systemVersionNumber();
    // Compares the system version with `version` component by component ("10.0" is above "9.3").
    static bool systemVersionAtLeast(std::string_view version);

    // A UUID made on first use and kept in a private file in the sandbox's Library, so it stays the
    // same across launches of the app.
    static std::string persistentIdentifier();
    // The identifier of this app's vendor on the device: a UUID kept the same way, in a file of its own.
    static std::string identifierForVendor();
    // The advertising identifier: a UUID kept the same way, in a file of its own.
    static std::string advertisingIdentifier();

    // Load figures read at each call; none when the system does not tell.
    static std::optional<MemoryStatistics> memoryStatistics();
    // The process's resident size in bytes.
    static std::optional<std::uint64_t> residentBytes();
    // The process's processor time since it started, as percent of one core.
    static std::optional<double> processCpuPercent();
};

}  // namespace platform
