#include "CmnLib/DeviceIdentifier.h"

#include <cstdio>

#include "CmnLib/DataAdditions.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/net/interfaces.h"

std::optional<std::string> macaddress() {
    const auto address = platform::NetworkInterfaces::hardwareAddress("en0");
    if (!address) {
        std::printf("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    const auto& a = *address;
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return std::string(text);
}

std::optional<std::string> uniqueDeviceIdentifier() {
    return stringFromMD5(macaddress().value_or("") + platform::Bundle::main().bundleIdentifier());
}

std::string uniqueGlobalDeviceIdentifier() { return platform::Device::persistentIdentifier(); }

std::optional<std::string> getMac(bool derived) { return derived ? uniqueDeviceIdentifier() : macaddress(); }
