// The request parameter sets, their envelope, the reply's success test and the errors built from it.
#include <cstdio>

#include "ADPlatformSDK/ADPlatformLocationManager.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "ADPlatformSDK/ADPlatformXXTEA.h"
#include "platform/device/device.h"

namespace {

// Nil and null placeholders travel as the empty string.
platform::Value textOrEmpty(const platform::Value& value) {
    if (value.isNull()) return std::string();
    if (value.isText()) return value;
    return value.toText();
}

platform::Value textOrEmpty(const std::optional<std::string>& value) { return value.value_or(std::string()); }

std::string testFlag(bool test) { return test ? "ture" : "false"; }

}  // namespace

platform::Dictionary ADPlatformUtil::handleRequestParams(const platform::Dictionary& params,
                                                         const std::optional<std::string>& appKey) {
    std::string plain;
    for (const auto& [name, value] : params) {
        if (!plain.empty()) plain += '&';
        plain += name + "=" + value.toText();
    }
    platform::Dictionary envelope;
    if (appKey) envelope.set("appKey", *appKey);
    if (const auto paras = encryptParams(plain)) envelope.set("paras", *paras);
    envelope.set("clientType", "20");
    envelope.set("clientVersion", getClientVersion());
    envelope.set("format", "json");
    envelope.set("version", "v1.0");
    return envelope;
}

std::optional<std::string> ADPlatformUtil::encryptParams(const std::string& text) { return encryptParamsXXTea(text); }

std::optional<std::string> ADPlatformUtil::encryptParamsXXTea(const std::string& text) {
    // The parameter text and the key (the app secret) are never written to the log.
    const auto key = loadAppSecret();
    if (!key || key->empty() || text.empty()) return std::nullopt;
    return ADPlatformXXTEA::XXTEAEncryptStr(text, *key);
}

platform::Dictionary ADPlatformUtil::getRequestAdParam(platform::Size adSize, unsigned long orientation, bool test) {
    const auto pixels = getSizePixel(adSize);
    platform::Dictionary params;
    params.set("userAccess", textOrEmpty(StorageManager::objectForKey(kADPlatformUserAccessKey)));
    params.set("isTestModel", testFlag(test));
    params.set("timestamp", getTimeStamp());
    params.set("net", getNetworkStatus());
    params.set("ip", getIPAddress(true));
    params.set("ua", textOrEmpty(getUserAgent()));
    params.set("lct", ADPlatformLocationManager::standardADPlatformLocationManager().getLocationByString());
    params.set("aw", std::to_string(static_cast<int>(pixels.width)));
    params.set("ah", std::to_string(static_cast<int>(pixels.height)));
    params.set("lt", std::to_string(orientation));
    params.set("bn", "Apple");
    params.set("mn", getDeviceVersion());
    params.set("os", "IOS " + platform::Device::profile().systemVersion);
    params.set("rs", getScreenWidthHeight());
    params.set("dpi", getDPI());
    params.set("mac", getMacAddress());
    params.set("idfa", getIDFA());
    return params;
}

platform::Dictionary ADPlatformUtil::getRequestAdCtrackParam(const std::string& trackEvent, const std::string& appId, bool test) {
    platform::Dictionary params;
    params.set("lct", ADPlatformLocationManager::standardADPlatformLocationManager().getLocationByString());
    params.set("appKey", appId);
    params.set("isTestModel", testFlag(test));
    params.set("timestamp", getTimeStamp());
    params.set("net", getNetworkStatus());
    params.set("ip", getIPAddress(true));
    params.set("trks", trackEvent);
    params.set("mnc", textOrEmpty(getMnc()));
    params.set("idfa", getIDFA());
    return params;
}

std::optional<std::string> ADPlatformUtil::convert2String(const platform::Value& value) {
    if (value.isText()) return value.text();
    if (value.isNumber()) return std::to_string(value.toInt());
    return std::nullopt;
}

bool ADPlatformUtil::requestSuccess(const platform::Value& reply) { return convert2String(reply["result"]) == "1"; }

void ADPlatformUtil::saveUserAccess(const platform::Value& reply) {
    const auto& access = reply["userAccess"];
    if (access.isNull()) return;
    StorageManager::setStorageValue(access, kADPlatformUserAccessKey);
}

platform::Error ADPlatformUtil::getErrorFromMsg(const platform::Value& reply) {
    platform::Error error{kADPlatformErrorDomain, kADPlatformErrorCode, {}};
    if (const auto message = reply["msg"].asText()) error.userInfo.set(platform::Error::kLocalizedDescriptionKey, *message);
    return error;
}

platform::Error ADPlatformUtil::getErrorFromNoneData() { return platform::Error{kADPlatformErrorDomain, kADPlatformErrorCode, {}}; }
