#include "storage/Util.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/CmnFunc.h"
#include "contacts/phone/PhoneNumber.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"

namespace {


std::string ensureDirectory(std::string path) {
    platform::fs::createDirectory(path, true);   // failure is ignored: the path is returned anyway
    return path;
}

// The name as one path component: "%", "/" and NUL are percent-encoded, and so are the dots of a
// name that would read "." or "..". Other names stay as they are, and no two names meet.
std::string safePathComponent(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name) {
        if (c == '%' || c == '/' || c == '\0') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            safe += escape;
        } else {
            safe += c;
        }
    }
    if (safe == "." || safe == "..") return platform::text::replaceAll(safe, ".", "%2E");
    return safe;
}


std::mutex& marksMutex() {
    static std::mutex mutex;
    return mutex;
}

bool containsTag(const platform::Array& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), platform::Value(tag)) != tags.end();
}

}  // namespace

// Directories and tag.

std::string Util::appDataDirectory() { return ensureDirectory(CmnFunc::getCachesDirectory() + "/.appdata"); }

std::string Util::currentUserAppDataDirectory() {
    return ensureDirectory(appDataDirectory() + "/" + userTag().value_or(""));
}

std::string Util::currentUserDocumentDirectory() {
    return ensureDirectory(CmnFunc::getPrivateDocumentDirectory() + "/" + userTag().value_or(""));
}

std::string Util::getUserDirectory(std::string_view directory, std::string_view file) {
    std::string path = ensureDirectory(currentUserAppDataDirectory() + "/" + std::string(directory));
    return path + "/" + std::string(file);
}

std::string Util::favoriteDataDirectory() { return ensureDirectory(CmnFunc::getCachesDirectory() + "/.favdata"); }

std::optional<std::string> Util::userTag() {
    const std::shared_ptr<CARespUserInfo> user = APIUtil::getUserInfo();
    if (!user || user->loginName.empty()) return std::nullopt;
    const std::string_view loginName = user->loginName;
    return safePathComponent(loginName.substr(0, loginName.find('@')));
}

// Per-user marks.

platform::Value Util::getDefineKey(const std::string& key) { return platform::UserDefaults::standard().objectForKey(key); }

bool Util::isSaveDefineKey(const std::string& key) {
    const auto tag = userTag();
    if (!tag || tag->empty()) return false;
    const auto tags = platform::UserDefaults::standard().arrayForKey(key);
    return tags && containsTag(*tags, *tag);
}

void Util::setDefineKey(const std::string& key) {
    const auto tag = userTag();
    if (!tag || tag->empty()) return;
    auto& defaults = platform::UserDefaults::standard();
    std::lock_guard lock(marksMutex());
    platform::Array tags = defaults.arrayForKey(key).value_or(platform::Array{});
    if (containsTag(tags, *tag)) return;
    tags.emplace_back(*tag);
    defaults.setObject(std::move(tags), key);
}

// Notification posting.

bool Util::postInMainThreadWithDic(const platform::Dictionary& dic) {
    const auto name = dic.at("POSTNAME").asText();
    if (!name) return false;
    const platform::Dictionary* userInfo = dic.at("POSTDIC").asDictionary();
    platform::NotificationCenter::defaultCenter().postOnMain(*name, nullptr,
                                                             userInfo ? *userInfo : platform::Dictionary{});
    return true;
}

// Application facts.

std::string Util::getAppVersion() {
    return platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString").toText();
}

std::string Util::getProVersion() { return "1.0.4"; }

std::string Util::getAppDefaultImage() { return "AppIcon60x60"; }

std::string Util::platform() { return platform::Device::profile().machine; }

std::string Util::platformString() {
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {"iPhone1,1", "iPhone1G GSM"},  {"iPhone1,2", "iPhone3G GSM"},   {"iPhone2,1", "iPhone3GS GSM"},
        {"iPhone3,1", "iPhone4 GSM"},   {"iPhone3,3", "iPhone4 CDMA"},   {"iPhone4,1", "iPhone4S"},
        {"iPhone5,1", "iPhone5"},       {"iPod1,1", "iPod Touch 1G"},    {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},   {"iPod4,1", "iPod Touch 4G"},    {"iPad1,1", "iPad1 WiFi"},
        {"iPad2,1", "iPad2 WiFi"},      {"iPad2,2", "iPad2 GSM"},        {"iPad2,3", "iPad2 CDMAV"},
        {"iPad2,4", "iPad2 CDMAS"},     {"iPad2,5", "iPad mini WiFi"},   {"iPad3,1", "iPad3 WiFi"},
        {"iPad3,2", "iPad3 GSM"},       {"iPad3,3", "iPad3 CDMA"},       {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
    };
    std::string machine = platform();
    for (const auto& [identifier, name] : kNames)
        if (machine == identifier) return std::string(name);
    return machine;
}

// Validation.

bool Util::isEmptyStr(std::optional<std::string_view> text) { return APIUtil::isEmptyStr(text); }

bool Util::isTelephone(std::string_view text) { return isMobileNumber(text); }

bool Util::isPureNumandCharacters(std::string_view text) {
    // Nothing left after trimming decimal digits from both ends: digits only.
    return isTelephone(text) && platform::text::matchesWhole(R"(\d*)", text);
}

bool Util::isEmailNumber(std::string_view text) {
    return platform::text::matchesWhole(R"(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)", text);
}

bool Util::isContactletter(std::string_view text) { return platform::text::matchesWhole(".*[a-zA-Z]+.*", text); }

bool Util::isFirstChar(std::string_view text) { return platform::text::matchesWhole("^[a-zA-Z]*$", text); }

bool Util::isNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Text helpers.

std::string Util::securityCenterPhone(const std::string& text) {
    const std::size_t length = platform::text::utf16Length(text);
    if (length <= 10) return text;
    return platform::text::utf16Prefix(text, 3) + "****" + platform::text::utf16Substring(text, length - 4, 4);
}

std::string Util::getAccountPreStr(const std::string& account) {
    return APIUtil::accountNameWithoutMailDomain(account);
}

std::string Util::getTheCorrectNum(std::string_view text) {
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string Util::max99textForCount(unsigned long count) { return count < 100 ? std::to_string(count) : "99+"; }

std::optional<platform::Value> Util::dictionaryWithJsonString(std::optional<std::string_view> json) {
    if (!json) return std::nullopt;
    return platform::Value::fromJson(*json);
}
