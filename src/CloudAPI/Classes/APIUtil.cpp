#include "CloudAPI/Classes/APIUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/DataAdditions.h"
#include "CmnLib/DeviceIdentifier.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/xml.h"
#include "platform/net/reachability.h"

namespace {

constexpr const char* kDefaultServerUrl = "http://api.cloudvelto.example:8001";
constexpr const char* kCloudContactUrl = "http://contacts.cloudvelto.example/api";
// The operator's mail domain when the configuration names none.
constexpr const char* kDefaultMailDomain = "velto.com";
// The keychain service of the per-account operator access tokens.
constexpr const char* kAccessTokenService = "MYEACCESSTOKEN";
// Platforms without an advertising identifier (or with tracking limited) report all zeros.
constexpr const char* kNoAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

struct Session {
    std::mutex mutex;
    std::optional<std::string> sessionKey;
    std::optional<std::string> sessionSecret;
    std::optional<std::string> eAccessToken;
    std::shared_ptr<CARespUserInfo> userInfo;
    std::shared_ptr<CARespUserInfoExt> userInfoExt;
    std::optional<platform::Date> currentDate;
    std::optional<platform::Date> httpDate;
    std::int64_t keepAlive = 0;
    std::string cloudContactUrl;
    // Each setKeepAlive() makes a new generation; only the cycle of the newest one runs.
    std::uint64_t keepAliveGeneration = 0;
};

Session& session() {
    static Session* state = new Session;
    return *state;
}

template <class T>
void store(T Session::*field, T value) {
    auto& s = session();
    std::lock_guard lock(s.mutex);
    s.*field = std::move(value);
}

template <class T>
T load(T Session::*field) {
    auto& s = session();
    std::lock_guard lock(s.mutex);
    return s.*field;
}

bool isCurrentKeepAliveGeneration(std::uint64_t generation) {
    return load(&Session::keepAliveGeneration) == generation;
}

// The running keep-alive cycle; touched on the main thread only.
std::shared_ptr<platform::Timer>& keepAliveTimer() {
    static auto* timer = new std::shared_ptr<platform::Timer>;
    return *timer;
}

// On the main thread: ends the running cycle and, for a positive setting, sends one keep-alive
// and starts the cycle of the stored period.
void restartKeepAliveCycle(std::uint64_t generation, bool start) {
    if (!isCurrentKeepAliveGeneration(generation)) return;   // a later setting decides
    auto& timer = keepAliveTimer();
    if (timer) timer->invalidate();
    timer.reset();
    if (!start) return;
    APIUtil::keepUserSession();
    const std::int64_t period = APIUtil::getKeepAlive();
    if (period <= 0) return;
    timer = platform::RunLoop::main().scheduleTimer(static_cast<double>(period), true, [generation](platform::Timer& self) {
        if (!isCurrentKeepAliveGeneration(generation)) return;
        if (APIUtil::getKeepAlive() <= 0) {
            self.invalidate();
            return;
        }
        APIUtil::keepUserSession();
    });
}

std::string accountName(std::string_view name) { return APIUtil::accountNameWithoutMailDomain(name); }

}  // namespace

// --- Account names

std::string APIUtil::accountNameWithoutMailDomain(std::string_view name) {
    const platform::Value config = platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution");
    const auto domain = config["MailDomain"].asText();
    const std::string suffix = "@" + (domain && !domain->empty() ? *domain : std::string(kDefaultMailDomain));
    if (!name.ends_with(suffix)) return std::string(name);
    return platform::text::replaceAll(name, suffix, "");
}

// --- Session

void APIUtil::setSessionKey(std::optional<std::string> sessionKey) { store(&Session::sessionKey, std::move(sessionKey)); }
std::optional<std::string> APIUtil::getSessionKey() { return load(&Session::sessionKey); }

void APIUtil::setSessionSecret(std::optional<std::string> secret) { store(&Session::sessionSecret, std::move(secret)); }
std::optional<std::string> APIUtil::getSessionSecret() { return load(&Session::sessionSecret); }

void APIUtil::setEAccessToken(std::optional<std::string> token) { store(&Session::eAccessToken, std::move(token)); }
std::optional<std::string> APIUtil::getEAccessToken() { return load(&Session::eAccessToken); }

void APIUtil::setUserInfo(std::shared_ptr<CARespUserInfo> userInfo) { store(&Session::userInfo, std::move(userInfo)); }
std::shared_ptr<CARespUserInfo> APIUtil::getUserInfo() { return load(&Session::userInfo); }

void APIUtil::setUserInfoExt(std::shared_ptr<CARespUserInfoExt> userInfoExt) {
    store(&Session::userInfoExt, std::move(userInfoExt));
}
std::shared_ptr<CARespUserInfoExt> APIUtil::getUserInfoExt() { return load(&Session::userInfoExt); }

void APIUtil::setCurrentDate(std::optional<platform::Date> date) { store(&Session::currentDate, date); }
std::optional<platform::Date> APIUtil::getCurrentDate() { return load(&Session::currentDate); }

void APIUtil::setHttpDate(std::optional<platform::Date> date) { store(&Session::httpDate, date); }
std::optional<platform::Date> APIUtil::getHttpDate() { return load(&Session::httpDate); }

void APIUtil::setKeepAlive(std::int64_t seconds) {
    const bool start = seconds >= 1;
    std::uint64_t generation = 0;
    {
        auto& s = session();
        std::lock_guard lock(s.mutex);
        s.keepAlive = start ? seconds * 3 / 4 : 0;
        generation = ++s.keepAliveGeneration;
    }
    platform::RunLoop::main().post([generation, start] { restartKeepAliveCycle(generation, start); });
}

std::int64_t APIUtil::getKeepAlive() { return load(&Session::keepAlive); }

void APIUtil::keepUserSession() { CloudAPI::instance().keepUserSession(); }

// --- Signature

std::string APIUtil::hmac_sha1(std::string_view data, std::string_view key) {
    return toHexString(platform::crypto::hmacSha1(platform::crypto::bytesOf(key), platform::crypto::bytesOf(data)));
}

std::string APIUtil::getSignature(const platform::Dictionary& values) {
    auto entry = [&](std::string_view key) {
        const auto* value = values.find(key);
        return value && !value->isNull() ? value->toText() : std::string("(null)");
    };
    const std::string text = "SessionKey=" + entry("sessionKey") + "&Operate=" + entry("Operate") +
                             "&RequestURI=" + entry("RequestURI") + "&Date=" + entry("Date");
    return hmac_sha1(text, values.at("sessionSecret").toText());
}

// --- Wire dates

std::string APIUtil::GMTString(platform::Date date) { return platform::DateFormatter::rfc1123(date); }

const platform::DateFormatter& APIUtil::dateFormatter() {
    static const auto* formatter = new platform::DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US");
    return *formatter;
}

const platform::DateFormatter& APIUtil::dateShortFormatter() {
    static const auto* formatter = new platform::DateFormatter("yyyy-MM-dd", "en_US");
    return *formatter;
}

std::optional<platform::Date> APIUtil::dateFromString(std::optional<std::string_view> text) {
    return text ? dateFormatter().date(*text) : std::nullopt;
}

std::optional<std::string> APIUtil::stringFromDate(std::optional<platform::Date> date) {
    return date ? std::optional(dateFormatter().string(*date)) : std::nullopt;
}

std::optional<platform::Date> APIUtil::dateFromStringShort(std::optional<std::string_view> text) {
    return text ? dateShortFormatter().date(*text) : std::nullopt;
}

std::optional<std::string> APIUtil::stringFromDateShort(std::optional<platform::Date> date) {
    return date ? std::optional(dateShortFormatter().string(*date)) : std::nullopt;
}

// --- Client facts

std::string APIUtil::getClientType() { return platform::Device::isTablet() ? "CORVAIPAD" : "CORVAIPHONE"; }

std::string APIUtil::getAppVersion() {
    static const std::string version =
        platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString").toText();
    return version;
}

std::string APIUtil::getNetworkAccessMode() {
    const bool wifi = platform::Reachability::forLocalWiFi().currentStatus() == platform::NetworkStatus::ReachableViaWiFi;
    return wifi ? "WIFI" : "MOBILE";
}

std::string APIUtil::getTelecomsOperator() { return platform::Device::profile().carrierName; }

std::optional<std::string> APIUtil::getTelecomsOperatorAccessTechnology() {
    return platform::Reachability::radioAccessTechnology();
}

std::string APIUtil::getIDFA() { return kNoAdvertisingIdentifier; }

std::optional<std::string> APIUtil::getMAC() {
    static const std::optional<std::string> address = getMac(false);
    return address;
}

std::string APIUtil::getAcceptEncoding() { return "gzip"; }

// --- Service addresses

std::string APIUtil::getAPIServerUrl() {
    std::string configured = CloudAPI::instance().serverUrl();
    return configured.empty() ? kDefaultServerUrl : configured;
}

void APIUtil::setCloudContactUrl(std::string url) { store(&Session::cloudContactUrl, std::move(url)); }

std::string APIUtil::getCloudContactUrl() {
    std::string configured = load(&Session::cloudContactUrl);
    return configured.empty() ? kCloudContactUrl : configured;
}

// --- Microblog services

namespace {
constexpr std::pair<std::int32_t, const char*> kMicroblogs[] = {{1, "163"}, {2, "QQ"}, {3, "SINA"}, {4, "SOHU"}};
}

std::optional<std::string> APIUtil::stringFromMicroblogCode(std::int32_t code) {
    for (const auto& [number, name] : kMicroblogs)
        if (number == code) return name;
    return std::nullopt;
}

std::int32_t APIUtil::microblogCodeFromString(std::string_view name) {
    for (const auto& [number, text] : kMicroblogs)
        if (name == text) return number;
    return 0;
}

// --- Other

bool APIUtil::isEmptyStr(std::optional<std::string_view> text) {
    return !text || platform::text::trimWhitespaceAndNewlines(*text).empty();
}

std::string APIUtil::generateRandomParam() {
    const auto bytes = platform::crypto::randomBytes(4).value_or(platform::Data(4, 0));
    const unsigned long number =
        ((unsigned long)bytes[0] << 24 | (unsigned long)bytes[1] << 16 | (unsigned long)bytes[2] << 8 | bytes[3]) % 10000;
    char text[64];
    std::snprintf(text, sizeof text, "rand=%lu_%.0f", number, platform::Clock::current().now());
    return text;
}

// --- Reading answers

std::optional<std::string> APIUtil::getChildNodeValue(const platform::XmlNode& element, std::string_view xpath) {
    const auto node = getChildNode(element, xpath);
    return node ? std::optional(node->text()) : std::nullopt;
}

namespace {

bool isNameStep(std::string_view step) {
    if (step.empty() || !(std::isalpha(static_cast<unsigned char>(step[0])) || step[0] == '_')) return false;
    return std::all_of(step.begin(), step.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Matches of a relative path of element names ("a", "a/b") below `element`, counted up to two:
// what the XPath query gives for such a path, without compiling and running one per field.
void matchNamePath(const platform::XmlNode& element, std::string_view path, std::vector<platform::XmlNode>& found) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    for (const platform::XmlNode& child : element.children()) {
        if (found.size() > 1) return;
        if (child.name() != step) continue;
        if (slash == std::string_view::npos)
            found.push_back(child);
        else
            matchNamePath(child, path.substr(slash + 1), found);
    }
}

bool isNamePath(std::string_view path) {
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        if (!isNameStep(path.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::optional<platform::XmlNode> APIUtil::getChildNode(const platform::XmlNode& element, std::string_view xpath) {
    std::vector<platform::XmlNode> nodes;
    if (isNamePath(xpath))
        matchNamePath(element, xpath, nodes);
    else
        nodes = element.xpath(xpath);
    if (nodes.size() != 1) return std::nullopt;
    return nodes.front();
}

std::shared_ptr<CARespFile> APIUtil::extractFileInfo(const platform::XmlNode& element) {
    using R = CAXmlReader;
    auto file = std::make_shared<CARespFile>();
    const std::string name = element.name();
    if (name == "file" || name == "fileInfo") {
        file->fileSize = R::int64Of(element, "size");
        file->md5 = R::textOf(element, "md5");
    } else {
        file->parentFolderId = R::int64Of(element, "parentFolderId");
    }
    file->fileId = R::int64Of(element, "id");
    file->groupSpaceId = R::int64Of(element, "groupSpaceId");
    file->fileName = R::textOf(element, "name");
    file->starLabel = R::int32Of(element, "starLabel");
    file->topLable = R::int32Of(element, "topLable");
    file->createDate = R::dateOf(element, "createDate");
    file->setLastOpTime(R::dateOf(element, "lastOpTime"));
    file->rev = R::int64Of(element, "rev");
    file->iconSmallUrl = R::textOf(element, "icon/smallUrl");
    file->iconMediumUrl = R::textOf(element, "icon/mediumUrl");
    file->iconLargeUrl = R::textOf(element, "icon/largeUrl");
    file->icon600maxUrl = R::textOf(element, "icon/max600");
    file->mediaType = R::int32Of(element, "mediaType");

    auto creator = std::make_shared<FileCreator>();
    creator->userAccount = R::textOf(element, "creator/userAccount");
    creator->nickname = R::textOf(element, "creator/nickname");
    creator->icon = R::textOf(element, "creator/icon");
    file->creator = std::move(creator);

    const auto attributes = element.xpath("mediaAttr");
    if (!attributes.empty()) {
        platform::Dictionary mediaAttr;
        for (const auto& attribute : attributes) {
            const auto streamKind = getChildNodeValue(attribute, "streamKind");
            const auto attributeName = getChildNodeValue(attribute, "name");
            if (!streamKind || !attributeName) continue;
            if (!mediaAttr.contains(*streamKind)) mediaAttr.set(*streamKind, platform::Dictionary());
            mediaAttr.find(*streamKind)->dictionary().set(*attributeName,
                                                          getChildNodeValue(attribute, "value").value_or(""));
        }
        file->mediaAttr = std::move(mediaAttr);
    }
    return file;
}

// --- Operator access token per account

void APIUtil::setAccountToken(std::optional<std::string_view> token, std::optional<std::string_view> userName) {
    if (!token || token->empty() || !userName) return;
    const std::string account = accountName(*userName);
    if (account.empty()) return;
    platform::Keychain::setPassword(kAccessTokenService, account, platform::Data(token->begin(), token->end()));
}

std::optional<std::string> APIUtil::getAccessToken(std::optional<std::string_view> loginName) {
    if (!loginName || loginName->empty()) return std::string();
    const auto token = platform::Keychain::password(kAccessTokenService, accountName(*loginName));
    if (!token) return std::nullopt;
    return std::string(token->begin(), token->end());
}

void APIUtil::cleanAccountToken(std::optional<std::string_view> loginName) {
    if (!loginName) return;
    platform::Keychain::deletePassword(kAccessTokenService, accountName(*loginName));
}
