// Stateless helpers of the single-sign-on client: signature, percent coding, query parsing, time
// stamps, network type and JSON. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

class AurinAccountUtil {
public:
    AurinAccountUtil() = delete;

    // HMAC-SHA1 of the text under the key (both UTF-8), as 40 upper-case hexadecimal digits.
    static std::string hmacSha1WithKey(std::string_view key, std::string_view text);
    static std::string parseHtml(std::string_view text);

    // "a=1&b=x&y&c=" -> {a: 1, b: x&y}: a piece without "=" joins the piece before it, an empty
    // value is skipped, a later key replaces an earlier one. Values are not decoded.
    static platform::Dictionary getParamValueFromUrl(std::string_view query);
    static std::vector<std::string> getParamValueArray(std::string_view query);
    static std::string removeLastAmphi(std::string_view text);
    // Text values kept, numbers as decimal text, other values dropped.
    static platform::Dictionary getParamValueFromDictionary(const platform::Dictionary& dictionary);

    // "WiFi", "WWAN" or "".
    static std::string getNetworkStatus();
    // Milliseconds since 1970 on the platform clock, rounded, as decimal text.
    static std::string getTimeStamp();
    // Local time as "yyyyMMddHHmmss".
    static std::string getTimeString();

    // Percent-encodes all but ASCII letters, digits and "-._~".
    static std::string URLEncode(std::string_view text);
    // "+" as a blank, then the escapes as UTF-8; nullopt for a malformed escape.
    static std::optional<std::string> URLDecode(std::string_view text);

    static std::string getJsonString(const platform::Value& object);
    // Top-level fragments allowed; nullopt when the text is not JSON.
    static std::optional<platform::Value> getDictionary(std::string_view json);
};
