// The performance agent's shared class operations: the collector's address and paths, the test that
// keeps the agent's own traffic out of its records, the application and device facts its requests
// carry, JSON and hexadecimal texts, the debug-log switch and app key, and its data directory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform::http {
struct Request;
}

class APMUtil {
public:
    // The agent version, as the collector and the disabled-version file know it.
    static constexpr const char* kSDKVersion = "1.2.0";
    // The user default that, when set, gives the collector's base address (scheme and host).
    static constexpr const char* kServerHostDefaultsKey = "VigilCollectorBaseURL";
    static constexpr const char* kDefaultServerHost = "http://apm.orlan.com";

    static std::string getAPMServerHost();
    // Replaces the base address for the process (empty: back to the user default or the built-in one).
    static void setAPMServerHost(std::string base);
    static std::string getConnectUrlStr();
    static std::string getHarvestUrlStr();
    static std::string getCrashUrlStr();

    static void enableLog(bool enable);
    static bool isDebugLogEnable();
    // Writes the line to the platform log while the debug-log switch is on.
    static void log(const std::string& line);
    // Where log lines go instead of the platform log (none: the platform log).
    static void setLogSink(std::function<void(const std::string&)> sink);

    static bool setAppKey(const std::optional<std::string>& key);
    static std::optional<std::string> getAppKey();

    // False for any request to the collector's host.
    static bool shouldAddToHttpReportDatas(const platform::http::Request& request);
    static bool shouldAddToHttpReportDatas(std::string_view url);
    // The address as records keep it: user-info, query values and fragment removed (the names of
    // the query's parameters stay), so that no session key or token reaches the collector.
    static std::string redactedURL(std::string_view url);
    // The query part of an address after the first "?" with its values removed (empty when none).
    static std::string redactedQuery(std::string_view url);
    // The host of an address in lower case ("" when it has none).
    static std::string hostOf(std::string_view url);

    static std::string getAppName();
    static std::string getAppVersion();
    static std::string getAppIdentifier();
    static platform::Array getAppInfo();
    static platform::Array getDeviceInfo();
    // The platform's plain-text description of an array: a parenthesised, line-broken list.
    static std::string describeArray(const platform::Array& array);

    static std::string arrayToJson(const platform::Array& array);
    static std::string dictionaryToJson(const platform::Dictionary& dictionary);
    static bool isEmptyStr(const std::optional<std::string>& text);
    static platform::Value safeSetProperty(const std::optional<std::string>& value);
    static std::string toHexForString(std::string_view text);
    static std::string toHex(std::int64_t number);

    static std::string apmDataDirectory();

    // Forgets the cached application facts and the switches (tests).
    static void reset();
};
