/*
 * Supplies facts about the device and network for ad requests and holds state the whole SDK
 * shares: network status, user agent and recent debug lines. That state is one process-wide
 * UtilState; one mutex guards all of it but the user agent, which has its own. Reachability
 * notices arrive through reachabilityChanged, and isNetFail then tells the module whether to send
 * a report or store it. The rest converts units, hex and escaped text, builds requests, opens ad
 * addresses and reaches the keychain for the app secret.
 */
#include "ADPlatformSDK/ADPlatformUtil.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>

#include "ADPlatformSDK/ADPlatformKeyChain.h"
#include "ADPlatformSDK/ADPlatformLocationManager.h"
#include "ADPlatformSDK/ADPlatformModel.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text.h"
#include "platform/net/host_reachability_monitor.h"
#include "platform/net/interfaces.h"
#include "platform/ui/screen.h"

namespace {

struct UtilState {
    std::mutex mutex;              // network status and the debug lines
    std::mutex userAgentMutex;     // the lock on the utility class for the user agent
    std::string networkStatus;
    // Starts false, so until the first reachability notice the SDK behaves as if it were online.
    bool netFail = false;
    std::optional<std::string> userAgent;
    std::deque<std::string> debugLines;
    std::string reachabilityHost;
};

UtilState& utilState() {
    // Kept on the heap and not freed, because queued reports may still ask for the network state
    // during process exit.
    static auto* s = new UtilState;
    return *s;
}

std::string format(const char* pattern, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string ADPlatformUtil::getTimeStamp() {
    char buffer[32];
    // "%.0f" prints a whole number without exponent or decimals: a clock value of 1.5 becomes
    // "1500".
    std::snprintf(buffer, sizeof buffer, "%.0f", platform::Clock::current().now() * 1000);
    return buffer;
}

std::string ADPlatformUtil::getDeviceVersion() { return platform::Device::profile().machine; }

// Adding 0.5 before the cast rounds to the nearest whole scale: 1.9999 gives 2, where the cast
// alone would give 1.
int ADPlatformUtil::getScreenScale() { return static_cast<int>(platform::ui::Screen::main().scale() + 0.5); }

platform::Size ADPlatformUtil::getSizePixel(platform::Size size) {
    const double scale = getScreenScale();
    return {size.width * scale, size.height * scale};
}

platform::Size ADPlatformUtil::getSizePoint(platform::Size size) {
    const double scale = getScreenScale();
    return {(size.width + scale - 1) / scale, (size.height + scale - 1) / scale};
}

std::string ADPlatformUtil::getScreenPixel(double points) {
    // Truncates after scaling: 10.4 points at scale 2 are 20.8 and become "20".
    return std::to_string(static_cast<int>(points * getScreenScale()));
}

// The screen scale is not applied; the fraction is just cut off, so 10.4 becomes "10".
std::string ADPlatformUtil::getScreenPoint(double points) { return std::to_string(static_cast<int>(points)); }

std::string ADPlatformUtil::getScreenWidthHeight() {
    const auto bounds = platform::ui::Screen::main().bounds();
    const auto pixels = getSizePixel(bounds.size);
    // A screen of 320 by 568 points at scale 2 gives "640*1136".
    return format("%.0f*%.0f", pixels.width, pixels.height);
}

std::string ADPlatformUtil::getDPI() {
    const auto model = getDeviceVersion();
    struct Rule {
        const char* prefix;
        const char* dpi;
    };
    struct Family {
        const char* name;
        std::vector<Rule> rules;
        const char* fallback;   // the family's catch-all
    };
    static const std::vector<Family> families = {
        {"iPhone", {{"iPhone1", "163"}, {"iPhone2", "163"}, {"iPhone3", "163"}, {"iPhone4", "326"}, {"iPhone5", "326"},
                    {"iPhone6", "326"}, {"iPhone7", "401"}}, "326"},
        {"iPod", {{"iPod1", "163"}, {"iPod2", "163"}, {"iPod3", "163"}, {"iPod4", "326"}, {"iPod5", "326"}}, "326"},
        {"iPad", {{"iPad1", "132"}, {"iPad2", "132"}, {"iPad3", "264"}, {"iPad4", "264"}}, "264"},
        {"x86_64", {}, "132"},
    };
    for (const auto& family : families) {
        // The first family whose name begins the model decides. Its rules are then tried in order
        // and the first match wins, so a longer prefix would have to stand before a shorter one.
        if (!startsWith(model, family.name)) continue;
        for (const auto& rule : family.rules)
            if (startsWith(model, rule.prefix)) return rule.dpi;
        // Reached when the family is known but no rule fits: "iPhone8,1" matches none of the
        // listed prefixes and gets "326".
        return family.fallback;
    }
    return "326";
}

std::string ADPlatformUtil::getIDFA() { return platform::Device::advertisingIdentifier(); }

std::optional<std::string> ADPlatformUtil::getMnc() {
    const auto mnc = platform::Device::profile().mobileNetworkCode;
    debugLog("mnc=" + (mnc.empty() ? std::string("(null)") : mnc));
    if (mnc.empty()) return std::nullopt;
    return mnc;
}

std::string ADPlatformUtil::getMacAddress() {
    // From system version 7.0 on the result is empty text and the interfaces are not read.
    if (platform::Device::systemVersionAtLeast("7.0")) return "";
    const auto list = platform::NetworkInterfaces::list();
    if (!list) {
        debugLog("Error: sysctl mgmtInfoBase failure");
        return "sysctl mgmtInfoBase failure";
    }
    const auto mac = platform::NetworkInterfaces::hardwareAddress("en0");
    if (!mac) {
        debugLog("Error: if_nametoindex failure");
        return "if_nametoindex failure";
    }
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02x:%02x:%02x:%02x:%02x:%02x", (*mac)[0], (*mac)[1], (*mac)[2], (*mac)[3],
                  (*mac)[4], (*mac)[5]);
    return buffer;
}

std::optional<std::map<std::string, std::string>> ADPlatformUtil::getIPAddresses() {
    std::map<std::string, std::string> addresses;
    if (const auto list = platform::NetworkInterfaces::list()) {
        for (const auto& entry : *list) {
            // Interfaces that are down are left out, so their addresses cannot be chosen by
            // getIPAddress.
            if (!entry.up) continue;
            // Keys look like "en0/ipv4", the form getIPAddress searches for. With several
            // addresses of one family the last is kept.
            if (!entry.ipv4Addresses.empty()) addresses[entry.name + "/ipv4"] = entry.ipv4Addresses.back();
            if (!entry.ipv6Addresses.empty()) addresses[entry.name + "/ipv6"] = entry.ipv6Addresses.back();
        }
    }
    if (addresses.empty()) return std::nullopt;
    return addresses;
}

std::string ADPlatformUtil::getIPAddress(bool preferIPv4) {
    static const char* const v4First[] = {"en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6"};
    static const char* const v6First[] = {"en0/ipv6", "en0/ipv4", "pdp_ip0/ipv6", "pdp_ip0/ipv4"};
    const auto addresses = getIPAddresses();
    if (!addresses) return "0.0.0.0";
    for (const char* key : preferIPv4 ? v4First : v6First)
        if (const auto it = addresses->find(key); it != addresses->end()) return it->second;
    return "0.0.0.0";
}

void ADPlatformUtil::setReachabilityHostName(std::string hostName) {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.reachabilityHost = std::move(hostName);
}

void ADPlatformUtil::registRechabilityChanged() {
    std::string host;
    {
        auto& s = utilState();
        std::lock_guard lock(s.mutex);
        // Copied so that the lock is released before the monitor starts; reachabilityChanged takes
        // the same mutex through its setters.
        host = s.reachabilityHost;
    }
    // A host name set by the program wins; otherwise the bundle's entry is used.
    if (host.empty()) host = ADPlatformSettings::reachabilityHostName();
    const auto monitor = platform::HostReachabilityMonitor::forHostName(host, kADPlatformReachabilityChangedNotification);
    monitor->startNotifier();   // the process keeps the started monitor
}

void ADPlatformUtil::reachabilityChanged(const platform::HostReachabilityMonitor& monitor) {
    if (monitor.isReachable()) {
        setNetworkStatus(monitor.isReachableViaWiFi() ? "wifi" : "mobile");
        setNetFail(false);
    } else {
        // Offline is shown by empty status text together with the netFail flag, which is the one
        // the reports test.
        setNetworkStatus("");
        setNetFail(true);
    }
}

std::string ADPlatformUtil::getNetworkStatus() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    return s.networkStatus;
}

void ADPlatformUtil::setNetworkStatus(std::string status) {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.networkStatus = std::move(status);
}

bool ADPlatformUtil::isNetFail() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    return s.netFail;
}

void ADPlatformUtil::setNetFail(bool fail) {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.netFail = fail;
}

void ADPlatformUtil::setUserAgent(platform::web::WebView& webView) {
    auto& s = utilState();
    std::lock_guard lock(s.userAgentMutex);
    // The first non-empty agent is kept for the life of the process. An empty result is not final:
    // the next web view tries again.
    if (s.userAgent && !s.userAgent->empty()) return;
    // Runs a script in the page, which is why this has a lock of its own: network state and debug
    // lines stay available meanwhile. The view's own agent is the fallback.
    auto agent = webView.evaluateJavaScript("navigator.userAgent");
    if (agent.empty()) agent = webView.userAgent();
    s.userAgent = agent;
}

std::optional<std::string> ADPlatformUtil::getUserAgent() {
    auto& s = utilState();
    std::lock_guard lock(s.userAgentMutex);
    return s.userAgent;
}

std::string ADPlatformUtil::decodeFromPercentEscapeString(const std::string& text) {
    // The plus signs go first, so an escaped one survives: "a+b%2Bc" becomes "a b+c". In the other
    // order both would turn into spaces. If decoding fails, the text with spaces is returned.
    const auto spaced = platform::text::replaceAll(text, "+", " ");
    return platform::text::percentDecode(spaced).value_or(spaced);
}

std::string ADPlatformUtil::customData(const std::string& text) { return platform::text::percentEncode(text); }

platform::web::URLRequest ADPlatformUtil::requestWithURL(const std::string& address) {
    platform::web::URLRequest request;
    request.url = address;
    // A cached answer is used if there is one, and the network is asked just when there is none.
    request.cachePolicy = platform::web::CachePolicy::ReturnCacheDataElseLoad;
    request.timeoutSeconds = 30;
    return request;
}

std::string ADPlatformUtil::getRequestImageUrl(const std::string& imageAddress) {
    // Wraps the address in a page whose image fills the whole window; width and height are both
    // 100%, so the picture takes the window's shape.
    return "<html><head><style>div#div1{position:fixed; top:0; left:0; bottom:0; right:0; z-index:-1;}"
           "div#div1> img { height:100%; width:100%; border:0;}</style></head><body><div id=\"div1\"><img src=\"" +
           imageAddress + "\"></div> </body></html>";
}

bool ADPlatformUtil::openAdUrl(const ADPlatformCreativeModel& creative) {
    const auto media = creative.getMediaFile(0);
    if (!media) return false;
    const auto url = media->decodeValue();
    // Asks first whether the address can be opened, so false covers a missing value and an address
    // nothing handles.
    if (!url || !platform::UrlSchemes::canOpenURL(*url)) return false;
    return platform::UrlSchemes::openURL(*url);
}

// Reads hex digits in either case, ignoring spaces: "0a FF" gives the bytes 10 and 255. An odd
// digit count or a foreign character gives nullopt, while empty text gives empty data.
std::optional<platform::Data> ADPlatformUtil::stringToByte(const std::string& hex) {
    std::string digits;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (const char c : hex)
        if (c != ' ') digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (digits.size() % 2 != 0) return std::nullopt;
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    platform::Data out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = value(digits[i]), low = value(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

// Writes two upper-case digits for each byte, high half first, so 10 becomes "0A" and stringToByte
// can read the result back.
std::string ADPlatformUtil::byteToString(const platform::Data& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto byte : data) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xf];
    }
    return out;
}

void ADPlatformUtil::saveAppSecret(const std::string& secret) { ADPlatformKeyChain::save(kADPlatformSDKKeyChain, secret); }

std::optional<std::string> ADPlatformUtil::loadAppSecret() {
    const auto value = ADPlatformKeyChain::load(kADPlatformSDKKeyChain);
    if (!value) return std::nullopt;
    // An entry that is not text also reads as nullopt, just like a missing one.
    return value->asText();
}

// This 101 is a creative type; the equal number in ADPlatformModule::kShowEvent is an event code,
// and the two are unrelated.
bool ADPlatformUtil::isCreativeTypeIsHtml(const platform::Value& type) { return type.toInt() == 101; }

// Follows position, then publishes, and returns the first entry; a missing position or an empty
// list gives an empty Value.
platform::Value ADPlatformUtil::getValidCreative(const platform::Value& reply) {
    const auto* position = reply["position"].asDictionary();
    if (!position) return {};
    const auto* publishes = position->at("publishes").asArray();
    if (!publishes || publishes->empty()) return {};
    return publishes->front();
}

// Takes the state mutex, which is not recursive, so it must not be called by code that holds it.
// Past 500 lines the oldest are dropped.
void ADPlatformUtil::debugLog(const std::string& line) {
    std::cerr << "[ADPlatform] " << line << "\n";
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.debugLines.push_back(line);
    while (s.debugLines.size() > 500) s.debugLines.pop_front();
}

std::vector<std::string> ADPlatformUtil::recentDebugLines() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    // Copied under the lock, oldest line first, so the caller may go through it while logging
    // continues.
    return {s.debugLines.begin(), s.debugLines.end()};
}

void ADPlatformUtil::clearDebugLines() {
    auto& s = utilState();
    std::lock_guard lock(s.mutex);
    s.debugLines.clear();
}
