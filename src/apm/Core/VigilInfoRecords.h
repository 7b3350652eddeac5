// The agent's holders of device, application and runtime facts; three of them archive by keys. The
// connect and harvest payloads are built from APMUtil's arrays directly, and nothing in the agent
// fills these; the null-aware dictionary lookup serves the crash report conversion.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

class HttpTransaction;
class HttpError;

struct DeviceInformation {
    std::string osName, osVersion, model, agentName, agentVersion, deviceId, countryCode, regionCode, manufacturer;
};

struct ApplicationInformation {
    std::string appName, appVersion, appPackage;
};

struct ConnectInformation {
    ApplicationInformation appInfo;
    DeviceInformation deviceInfo;
};

class DataToken : public platform::ArchivableObject {
public:
    std::uint64_t accountId = 0;
    std::uint64_t agentId = 0;
    std::optional<std::string> userId, appVersion, agentVersion;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

struct HarvestData {
    DeviceInformation deviceInfo;
    std::shared_ptr<DataToken> dataToken;
    double harvestTimeDelta = 0;
    std::vector<std::shared_ptr<HttpTransaction>> httpTrans;
    std::vector<std::shared_ptr<HttpError>> httpErrors;
    // Always none.
    static std::optional<std::string> getJSONArray4Upload(const std::vector<std::shared_ptr<HttpTransaction>>&,
                                                          const std::vector<std::shared_ptr<HttpError>>&) {
        return std::nullopt;
    }
};

class RuntimeApplicationInfo : public platform::ArchivableObject {
public:
    std::optional<std::string> appName, appVersion, bundleId;
    std::int64_t processId = 0;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class RuntimeDeviceInfo : public platform::ArchivableObject {
public:
    std::optional<std::string> osVersion, osBuild, architecture, deviceName, runTime, modelNumber, screenResolution, deviceUuid;
    std::int64_t memoryUsage = 0;
    std::uint64_t orientation = 0;
    std::uint64_t battery = 0;
    bool charging = false;
    std::optional<platform::Array> diskAvailable;   // not archived
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The dictionary's value for the key; none when the key is missing or holds JSON null.
std::optional<platform::Value> verifiedObjectForKey(const platform::Dictionary& dictionary, std::string_view key);
