#include "account/sso/AurinAccountUtil.h"

#include <cmath>
#include <cstdio>

#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/text.h"
#include "platform/net/reachability.h"

namespace {

// The outside host whose reachability gives the network type.
constexpr const char* kProbeHost = "www.cloudvelto.example";

}  // namespace

std::string AurinAccountUtil::hmacSha1WithKey(std::string_view key, std::string_view text) {
    const auto mac = platform::crypto::hmacSha1(platform::crypto::bytesOf(key), platform::crypto::bytesOf(text));
    return platform::text::uppercase(toHexString(mac));
}

std::string AurinAccountUtil::parseHtml(std::string_view text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"},  {"&lt;", "<"},  {"&gt;", ">"},  {"&nbsp;", " "},
        {"&#34;", "\""},  {"&#39;", "'"},  {"&#38;", "&"}, {"&#60;", "<"}, {"&#62;", ">"}, {"&#160;", " "},
    };
    std::string result(text);
    for (const auto& [entity, plain] : kEntities) result = platform::text::replaceAll(result, entity, plain);
    return result;
}

std::string AurinAccountUtil::removeLastAmphi(std::string_view text) {
    while (!text.empty() && text.back() == '&') text.remove_suffix(1);
    return std::string(text);
}

std::vector<std::string> AurinAccountUtil::getParamValueArray(std::string_view query) {
    std::vector<std::string> pieces;
    for (auto& piece : platform::text::split(query, "&")) {
        if (piece.find('=') != std::string::npos) {
            pieces.push_back(std::move(piece));
        } else if (!pieces.empty()) {
            pieces.back() += "&" + piece;
        }
    }
    return pieces;
}

platform::Dictionary AurinAccountUtil::getParamValueFromUrl(std::string_view query) {
    platform::Dictionary result;
    const std::string trimmed = removeLastAmphi(query);
    if (trimmed.empty()) return result;
    for (const auto& piece : getParamValueArray(trimmed)) {
        const auto equals = piece.find('=');
        if (equals + 1 == piece.size()) continue;
        result.set(piece.substr(0, equals), piece.substr(equals + 1));
    }
    return result;
}

platform::Dictionary AurinAccountUtil::getParamValueFromDictionary(const platform::Dictionary& dictionary) {
    platform::Dictionary result;
    for (const auto& [key, value] : dictionary) {
        if (value.isText()) {
            result.set(key, value);
        } else if (value.isInteger() || value.isBool()) {
            result.set(key, std::to_string(value.toInt()));
        } else if (value.isReal()) {
            result.set(key, platform::Value(value.toDouble()).toJson());
        }
    }
    return result;
}

std::string AurinAccountUtil::getNetworkStatus() {
    switch (platform::Reachability::forHostName(kProbeHost).currentStatus()) {
        case platform::NetworkStatus::ReachableViaWiFi: return "WiFi";
        case platform::NetworkStatus::ReachableViaWWAN: return "WWAN";
        case platform::NetworkStatus::NotReachable: break;
    }
    return "";
}

std::string AurinAccountUtil::getTimeStamp() {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::round(platform::Clock::current().nowMillis()));
    return text;
}

std::string AurinAccountUtil::getTimeString() {
    return platform::DateFormatter("yyyyMMddHHmmss").string(platform::Date{platform::Clock::current().now()});
}

std::string AurinAccountUtil::URLEncode(std::string_view text) { return CmnFunc::URLEncode(text); }

std::optional<std::string> AurinAccountUtil::URLDecode(std::string_view text) { return CmnFunc::URLDecode(text); }

std::string AurinAccountUtil::getJsonString(const platform::Value& object) { return object.toJson(true); }

std::optional<platform::Value> AurinAccountUtil::getDictionary(std::string_view json) {
    return platform::Value::fromJson(json);
}
