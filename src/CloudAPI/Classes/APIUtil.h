// The process-wide store of the cloud session (each value under one lock), the keep-alive cycle,
// the facts about the client that requests carry, the wire date formats, the service addresses,
// the per-account operator access token and the reading of answer elements. Class operations only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class CARespFile;
class CARespUserInfo;
class CARespUserInfoExt;
namespace platform {
class DateFormatter;
class XmlNode;
}  // namespace platform

class APIUtil {
public:
    // The account name without the operator's mail domain ("MailDomain" of the configuration
    // "Config_Distribution"): every occurrence of "@" and the domain when the name ends with it.
    static std::string accountNameWithoutMailDomain(std::string_view name);

    APIUtil() = delete;

    // --- Session. Getters give nullopt / null for a value never set (or cleared).
    static void setSessionKey(std::optional<std::string> sessionKey);
    static std::optional<std::string> getSessionKey();
    static void setSessionSecret(std::optional<std::string> sessionSecret);
    static std::optional<std::string> getSessionSecret();
    // The operator account service's access token of the current account (memory only).
    static void setEAccessToken(std::optional<std::string> token);
    static std::optional<std::string> getEAccessToken();
    // The signed-in user's record, or null when nobody is signed in.
    static void setUserInfo(std::shared_ptr<CARespUserInfo> userInfo);
    static std::shared_ptr<CARespUserInfo> getUserInfo();
    static void setUserInfoExt(std::shared_ptr<CARespUserInfoExt> userInfoExt);
    static std::shared_ptr<CARespUserInfoExt> getUserInfoExt();
    // The device time and the server time ("Date" header) of the last password sign-in.
    static void setCurrentDate(std::optional<platform::Date> date);
    static std::optional<platform::Date> getCurrentDate();
    static void setHttpDate(std::optional<platform::Date> date);
    static std::optional<platform::Date> getHttpDate();

    // The server's keep-alive period in seconds. Below 1 stores 0 and ends the keep-alive cycle;
    // otherwise stores three quarters of it (whole seconds) and, on the main thread, sends one
    // keep-alive request at once and replaces any running cycle by one that sends a request every
    // stored period while the period is above 0 and a session is held. Any thread.
    static void setKeepAlive(std::int64_t seconds);
    static std::int64_t getKeepAlive();
    // One keep-alive request through the facade (none when signed out). Main thread.
    static void keepUserSession();

    // --- Signature.
    // HMAC-SHA1 of the data with the key, as 40 lower-case hexadecimal digits.
    static std::string hmac_sha1(std::string_view data, std::string_view key);
    // Over "SessionKey=%@&Operate=%@&RequestURI=%@&Date=%@" filled with the entries "sessionKey",
    // "Operate", "RequestURI" and "Date" (an absent one prints "(null)"), keyed with "sessionSecret"
    // (absent: an empty key).
    static std::string getSignature(const platform::Dictionary& values);

    // --- Wire dates.
    // "EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", en_US, GMT.
    static std::string GMTString(platform::Date date);
    // "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd", en_US, the device's time zone. Thread-safe.
    static const platform::DateFormatter& dateFormatter();
    static const platform::DateFormatter& dateShortFormatter();
    // A text that does not match gives no date; no date gives no text.
    static std::optional<platform::Date> dateFromString(std::optional<std::string_view> text);
    static std::optional<std::string> stringFromDate(std::optional<platform::Date> date);
    static std::optional<platform::Date> dateFromStringShort(std::optional<std::string_view> text);
    static std::optional<std::string> stringFromDateShort(std::optional<platform::Date> date);

    // --- Client facts.
    // "CORVAIPAD" on a tablet, else "CORVAIPHONE".
    static std::string getClientType();
    // The bundle's "CFBundleShortVersionString" (read once).
    static std::string getAppVersion();
    // "WIFI" when the local Wi-Fi link is reachable, else "MOBILE".
    static std::string getNetworkAccessMode();
    // The carrier name of the cellular provider; empty when there is none.
    static std::string getTelecomsOperator();
    // The name of the current radio access technology, or none.
    static std::optional<std::string> getTelecomsOperatorAccessTechnology();
    static std::string getIDFA();
    // The hardware address of the Wi-Fi interface (read once); none when there is no such interface.
    static std::optional<std::string> getMAC();
    static std::string getAcceptEncoding();

    // --- Service addresses.
    // The facade's configured address when it is not empty, else the built-in default.
    static std::string getAPIServerUrl();
    // The contacts interface's address set by the host when not empty, else the built-in default.
    static void setCloudContactUrl(std::string url);
    static std::string getCloudContactUrl();

    // --- Microblog services: 1 "163", 2 "QQ", 3 "SINA", 4 "SOHU"; anything else none / 0.
    static std::optional<std::string> stringFromMicroblogCode(std::int32_t code);
    static std::int32_t microblogCodeFromString(std::string_view name);

    // True for no text and for text of white space and line ends only.
    static bool isEmptyStr(std::optional<std::string_view> text);
    // "rand=<a number below 10000>_<seconds since 1970, rounded>".
    static std::string generateRandomParam();

    // --- Reading answers. The XPath is evaluated with the element as context node ("a/b" below
    // it, "//a" in the whole document); exactly one match counts, none or several give nothing.
    static std::optional<std::string> getChildNodeValue(const platform::XmlNode& element, std::string_view xpath);
    static std::optional<platform::XmlNode> getChildNode(const platform::XmlNode& element, std::string_view xpath);
    // A "file" or "fileInfo" element as a file, any other element as a folder.
    static std::shared_ptr<CARespFile> extractFileInfo(const platform::XmlNode& element);

    // --- The operator access token per account, kept in the keychain. The login name counts
    // without the operator's mail-domain suffix.
    // Stores a non-empty token for a non-empty name; anything else stores nothing.
    static void setAccountToken(std::optional<std::string_view> token, std::optional<std::string_view> userName);
    // The empty text for an empty or absent name; else the stored token, or none.
    static std::optional<std::string> getAccessToken(std::optional<std::string_view> loginName);
    static void cleanAccountToken(std::optional<std::string_view> loginName);
};
