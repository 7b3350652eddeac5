// The advertising SDK's class operations: device and screen facts, the process-wide network state,
// the recorded browser user agent, percent coding, the app-secret store, the request parameter sets
// and their envelope, reply tests and errors, and the debug log.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/web/web_view.h"

namespace platform {
class HostReachabilityMonitor;
}
class ADPlatformCreativeModel;

inline constexpr const char* kADPlatformReachabilityChangedNotification = "kADPlatformReachabilityChangedNotification";
inline constexpr const char* kADPlatformUserAccessKey = "kADPlatformUserAccessKey";
inline constexpr const char* kADPlatformSDKKeyChain = "ADPlatformSDKKeyChain";
inline constexpr const char* kADPlatformErrorDomain = "CustomErrorDomain";
inline constexpr std::int64_t kADPlatformErrorCode = 2;

class ADPlatformUtil {
public:
    // Device and screen facts.
    static std::string getTimeStamp();   // milliseconds since 1970, "%.0f"
    static std::string getDeviceVersion();   // the hardware model ("hw.machine")
    static int getScreenScale();
    static platform::Size getSizePixel(platform::Size size);
    static platform::Size getSizePoint(platform::Size size);
    static std::string getScreenPixel(double points);
    static std::string getScreenPoint(double points);
    static std::string getScreenWidthHeight();
    static std::string getDPI();
    static std::string getIDFA();
    static std::optional<std::string> getMnc();
    static std::string getMacAddress();
    // "<interface>/ipv4" or "/ipv6" to the interface's last address of that family; nullopt when none.
    static std::optional<std::map<std::string, std::string>> getIPAddresses();
    static std::string getIPAddress(bool preferIPv4);

    // Network state.
    static void registRechabilityChanged();
    static void reachabilityChanged(const platform::HostReachabilityMonitor& monitor);
    static std::string getNetworkStatus();
    static void setNetworkStatus(std::string status);
    static bool isNetFail();
    static void setNetFail(bool fail);
    // The host name the reachability monitor probes (a setting).
    static void setReachabilityHostName(std::string hostName);

    // Text and request helpers.
    static void setUserAgent(platform::web::WebView& webView);
    static std::optional<std::string> getUserAgent();
    static std::string decodeFromPercentEscapeString(const std::string& text);
    static std::string customData(const std::string& text);
    static platform::web::URLRequest requestWithURL(const std::string& address);
    static std::string getRequestImageUrl(const std::string& imageAddress);
    static bool openAdUrl(const ADPlatformCreativeModel& creative);
    static std::optional<platform::Data> stringToByte(const std::string& hex);
    static std::string byteToString(const platform::Data& data);
    static std::optional<std::string> getHeadValue() { return std::nullopt; }

    // The app secret in the key chain.
    static void saveAppSecret(const std::string& secret);
    static std::optional<std::string> loadAppSecret();

    // Requests.
    static platform::Dictionary handleRequestParams(const platform::Dictionary& params, const std::optional<std::string>& appKey);
    static std::optional<std::string> encryptParams(const std::string& text);
    static std::optional<std::string> encryptParamsXXTea(const std::string& text);
    static std::string getClientVersion() { return "1.1.1"; }
    static platform::Dictionary getRequestAdParam(platform::Size adSize, unsigned long orientation, bool test);
    static platform::Dictionary getRequestAdCtrackParam(const std::string& trackEvent, const std::string& appId, bool test);
    static bool requestSuccess(const platform::Value& reply);
    static std::optional<std::string> convert2String(const platform::Value& value);
    static void saveUserAccess(const platform::Value& reply);
    static platform::Error getErrorFromMsg(const platform::Value& reply);
    static platform::Error getErrorFromNoneData();

    // Reply helpers.
    static platform::Value getValidCreative(const platform::Value& reply);
    static bool isCreativeTypeIsHtml(const platform::Value& type);
    static bool isCreativeTypeIsImage(const platform::Value&) { return true; }

    // The SDK's debug lines go to standard error; the last ones are kept for tests.
    static void debugLog(const std::string& line);
    static std::vector<std::string> recentDebugLines();
    static void clearDebugLines();
};
