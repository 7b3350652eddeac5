// The SDK's key-chain store: one generic-password item per name (service and account the name),
// whose data is the keyed archive of the stored value.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class ADPlatformKeyChain {
public:
    // The attributes of the item of that name.
    static platform::Dictionary getKeychainQuery(const std::string& name);
    // Replaces any item of that name.
    static void save(const std::string& name, const platform::Value& data);
    // nullopt when there is no item, or its archive cannot be read (logged).
    static std::optional<platform::Value> load(const std::string& name);
    static void deleteWithKey(const std::string& name);
};
