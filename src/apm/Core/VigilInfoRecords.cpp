#include "apm/Core/VigilInfoRecords.h"

#include "platform/foundation/keyed_archive.h"

CV_REGISTER_CLASS(DataToken, "DataToken", "NSObject");
CV_REGISTER_CLASS(RuntimeApplicationInfo, "RuntimeApplicationInfo", "NSObject");
CV_REGISTER_CLASS(RuntimeDeviceInfo, "RuntimeDeviceInfo", "NSObject");

namespace {

void encodeText(platform::KeyedArchiver& coder, std::string_view key, const std::optional<std::string>& text) {
    if (text) coder.encodeText(key, *text);
}

}  // namespace

void DataToken::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeValue("accountId", platform::Value(accountId));
    coder.encodeValue("agentId", platform::Value(agentId));
}

bool DataToken::initWithCoder(platform::KeyedUnarchiver& coder) {
    accountId = std::uint64_t(coder.decodeInt64("accountId"));
    agentId = std::uint64_t(coder.decodeInt64("agentId"));
    userId = coder.decodeText("userId");
    appVersion = coder.decodeText("appVersion");
    agentVersion = coder.decodeText("agentVersion");
    return true;
}

void RuntimeApplicationInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    encodeText(coder, "appName", appName);
    encodeText(coder, "appVersion", appVersion);
    encodeText(coder, "bundleId", bundleId);
    coder.encodeValue("processId", platform::Value(processId));
}

bool RuntimeApplicationInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    appName = coder.decodeText("appName");
    appVersion = coder.decodeText("appVersion");
    bundleId = coder.decodeText("bundleId");
    processId = coder.decodeInt64("processId");
    return true;
}

void RuntimeDeviceInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    encodeText(coder, "osVersion", osVersion);
    encodeText(coder, "osBuild", osBuild);
    encodeText(coder, "architecture", architecture);
    encodeText(coder, "deviceName", deviceName);
    encodeText(coder, "runTime", runTime);
    encodeText(coder, "modelNumber", modelNumber);
    encodeText(coder, "screenResolution", screenResolution);
    encodeText(coder, "deviceUuid", deviceUuid);
    coder.encodeInt64("memoryUsage", memoryUsage);
    coder.encodeInt64("orientation", std::int64_t(orientation));
    coder.encodeInt64("battery", std::int64_t(battery));
    coder.encodeBool("charging", charging);
}

bool RuntimeDeviceInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    osVersion = coder.decodeText("osVersion");
    osBuild = coder.decodeText("osBuild");
    architecture = coder.decodeText("architecture");
    deviceName = coder.decodeText("deviceName");
    runTime = coder.decodeText("runTime");
    modelNumber = coder.decodeText("modelNumber");
    screenResolution = coder.decodeText("screenResolution");
    deviceUuid = coder.decodeText("deviceUuid");
    memoryUsage = coder.decodeInt64("memoryUsage");
    orientation = std::uint64_t(coder.decodeInt64("orientation"));
    battery = std::uint64_t(coder.decodeInt64("battery"));
    charging = coder.decodeBool("charging");
    return true;
}

std::optional<platform::Value> verifiedObjectForKey(const platform::Dictionary& dictionary, std::string_view key) {
    const platform::Value* value = dictionary.find(key);
    if (!value || value->isNull()) return std::nullopt;
    return *value;
}
