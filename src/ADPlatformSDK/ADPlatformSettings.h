// The SDK's deployment settings: the app id and app secret the host passes when it creates a view,
// the ad server's host name and the host name the reachability monitor probes. They come from the
// bundle's information ("ADPlatformAppId", "ADPlatformAppSecret", "ADPlatformServerHost",
// "ADPlatformReachabilityHost"); the host program and tests may set others.
#pragma once

#include <string>

#include "platform/foundation/value.h"

class ADPlatformSettings {
public:
    static std::string appId();
    static std::string appSecret();
    static std::string serverHost();
    static std::string reachabilityHostName();

    static void setAppId(std::string appId);
    static void setAppSecret(std::string secret);
    static void setServerHost(std::string host);
    // Back to the bundle's values.
    static void reset();
};

class StorageManager {
public:
    static platform::Value objectForKey(const std::string& key);
    // A null value is ignored.
    static void setStorageValue(const platform::Value& value, const std::string& key);
};
