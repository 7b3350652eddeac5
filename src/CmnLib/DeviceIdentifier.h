// Device identity (UIDevice(IdentifierAddition)): the hardware address of the Wi-Fi interface, an
// app-specific identifier derived from it, and a global identifier that survives reinstallation.
#pragma once

#include <optional>
#include <string>

// The hardware address of "en0" as "%02X:%02X:%02X:%02X:%02X:%02X"; nullopt (after printing
// "Error: if_nametoindex error") when there is none.
std::optional<std::string> macaddress();
// The MD5 of the hardware address followed by the bundle identifier; without a hardware address,
// of the bundle identifier alone. nullopt when both are empty.
std::optional<std::string> uniqueDeviceIdentifier();
// The platform's persistent device identifier.
std::string uniqueGlobalDeviceIdentifier();
// macaddress() when `derived` is false, else uniqueDeviceIdentifier().
std::optional<std::string> getMac(bool derived);
