#include "apm/Core/APMUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/net/url_parts.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"

namespace {

struct UtilState {
    std::mutex mutex;
    bool debugLog = false;
    std::optional<std::string> appKey;
    std::string serverHost;
    std::optional<std::string> appName, appVersion, appIdentifier;
    std::function<void(const std::string&)> sink;
};

UtilState& utilState() {
    static auto* s = new UtilState;
    return *s;
}

std::string bundleText(const char* key) {
    const platform::Dictionary info = platform::Bundle::main().infoDictionary();
    const platform::Value& value = info.at(key);
    return value.isText() ? value.text() : std::string();
}

}  // namespace

std::string APMUtil::getAPMServerHost() {
    {
        auto& s = utilState();
        std::lock_guard lock(s.mutex);
        if (!s.serverHost.empty()) return s.serverHost;
    }
    if (auto stored = platform::UserDefaults::standard().stringForKey(kServerHostDefaultsKey); stored && !stored->empty())
        return *stored;
    return kDefaultServerHost;
}

void APMUtil::setAPMServerHost(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.serverHost = std::move(base);
}

std::string APMUtil::getConnectUrlStr() { return getAPMServerHost() + "/connect"; }
std::string APMUtil::getHarvestUrlStr() { return getAPMServerHost() + "/dataHarvest"; }
std::string APMUtil::getCrashUrlStr() { return getAPMServerHost() + "/crashReport"; }

void APMUtil::enableLog(bool enable) {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.debugLog = enable;
}

bool APMUtil::isDebugLogEnable() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    return s.debugLog;
}

void APMUtil::log(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        auto& s = utilState();
        std::lock_guard lock(s.mutex);
        if (!s.debugLog) return;
        sink = s.sink;
    }
    if (sink) sink(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void APMUtil::setLogSink(std::function<void(const std::string&)> sink) {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

bool APMUtil::setAppKey(const std::optional<std::string>& key) {
    if (!key || key->empty()) return false;
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.appKey = key;
    return true;
}

std::optional<std::string> APMUtil::getAppKey() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    return s.appKey;
}

std::string APMUtil::hostOf(std::string_view url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->host : std::string();
}

std::string APMUtil::redactedQuery(std::string_view url) {
    const auto question = url.find('?');
    if (question == std::string_view::npos) return {};
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    std::string kept;
    while (!query.empty()) {
        const auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        if (!kept.empty()) kept += '&';
        kept += std::string(pair.substr(0, equals));
        if (equals != std::string_view::npos) kept += '=';
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return kept;
}

std::string APMUtil::redactedURL(std::string_view url) {
    if (const auto parts = platform::url::parse(url)) {
        std::string out = parts->scheme + "://" + parts->host;
        if (parts->portWritten) out += ":" + std::to_string(parts->port);
        out += parts->path;
        if (parts->hasQuery) out += "?" + redactedQuery("?" + parts->query);
        return out;
    }
    // A relative address: its path, and its query's names.
    const std::string_view rest = url.substr(0, url.find('#'));
    const auto question = rest.find('?');
    std::string out(rest.substr(0, question));
    if (question != std::string_view::npos) out += "?" + redactedQuery(rest);
    return out;
}

bool APMUtil::shouldAddToHttpReportDatas(std::string_view url) { return hostOf(url) != hostOf(getAPMServerHost()); }

bool APMUtil::shouldAddToHttpReportDatas(const platform::http::Request& request) {
    return shouldAddToHttpReportDatas(request.url);
}

std::string APMUtil::getAppName() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    if (!s.appName) {
        std::string name = bundleText("CFBundleDisplayName");
        s.appName = isEmptyStr(name) ? "apmIOS" : name;
    }
    return *s.appName;
}

std::string APMUtil::getAppVersion() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    if (!s.appVersion) {
        std::string version = bundleText("CFBundleShortVersionString");
        s.appVersion = isEmptyStr(version) ? "v1.0" : version;
    }
    return *s.appVersion;
}

std::string APMUtil::getAppIdentifier() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    if (!s.appIdentifier) {
        std::string identifier = bundleText("CFBundleIdentifier");
        if (identifier.empty()) return identifier;   // read again next time
        s.appIdentifier = identifier;
    }
    return *s.appIdentifier;
}

platform::Array APMUtil::getAppInfo() { return {getAppName(), getAppVersion(), getAppIdentifier()}; }

platform::Array APMUtil::getDeviceInfo() {
    const auto profile = platform::Device::profile();
    return {profile.systemName, profile.systemVersion, profile.model, "TALVO-iOS", kSDKVersion,
            platform::Device::identifierForVendor(), "cn", "regionCode", "Apple"};
}

std::string APMUtil::describeArray(const platform::Array& array) {
    std::string text = "(\n";
    for (std::size_t i = 0; i < array.size(); ++i) {
        text += "    " + (array[i].isText() ? array[i].text() : array[i].toJson());
        text += i + 1 < array.size() ? ",\n" : "\n";
    }
    return text + ")";
}

std::string APMUtil::arrayToJson(const platform::Array& array) { return platform::Value(array).toJson(true); }

std::string APMUtil::dictionaryToJson(const platform::Dictionary& dictionary) {
    platform::Array values;
    for (const auto& [key, value] : dictionary) values.push_back(value);
    return arrayToJson(values);
}

bool APMUtil::isEmptyStr(const std::optional<std::string>& text) {
    if (!text) return true;
    return std::ranges::all_of(*text, [](unsigned char c) { return std::isspace(c) != 0; });
}

platform::Value APMUtil::safeSetProperty(const std::optional<std::string>& value) {
    return value ? platform::Value(*value) : platform::Value();
}

std::string APMUtil::toHexForString(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (unsigned char byte : text) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

std::string APMUtil::toHex(std::int64_t number) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (int count = 0; count < 9; ++count) {
        const std::int64_t remainder = number % 16;
        digits.insert(digits.begin(), kDigits[remainder < 0 ? -remainder : remainder]);
        if (number >= -15 && number <= 15) break;
        number /= 16;
    }
    return "0x" + digits;
}

std::string APMUtil::apmDataDirectory() {
    const std::string path = platform::Sandbox::documents() + "/.com.orlan.APMData";
    platform::fs::createDirectory(path);
    return path;
}

void APMUtil::reset() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.debugLog = false;
    s.appKey.reset();
    s.serverHost.clear();
    s.appName.reset();
    s.appVersion.reset();
    s.appIdentifier.reset();
    s.sink = nullptr;
}
