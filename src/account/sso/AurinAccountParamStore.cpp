// The stored authorisation record, the response log record, the account pages' cookies and the
// balance and package texts.
#include <cmath>
#include <cstdio>

#include "CmnLib/DataAdditions.h"
#include "account/sso/AurinAccountBriefUserInfo.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/net/cookie_store.h"

namespace {

// Marks a stored user token: the rest is the token sealed under the keychain's key.
constexpr std::string_view kTokenMarker = "AAT1";
constexpr const char* kKeychainService = "AurinAccount";
constexpr const char* kKeychainAccount = "authorizationKey";
constexpr const char* kRecordAccount = "authorizationRecord";   // the record itself
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 12;

std::optional<platform::Data> tokenKey(bool create) {
    if (auto key = platform::Keychain::password(kKeychainService, kKeychainAccount); key && key->size() == kKeyBytes)
        return key;
    if (!create) return std::nullopt;
    auto key = platform::crypto::randomBytes(kKeyBytes);
    if (!key || !platform::Keychain::setPassword(kKeychainService, kKeychainAccount, *key)) return std::nullopt;
    return key;
}

std::optional<std::string> sealToken(std::string_view token) {
    const auto key = tokenKey(true);
    auto iv = platform::crypto::randomBytes(kIvBytes);
    if (!key || !iv) return std::nullopt;
    const auto sealed = platform::crypto::aes256GcmSeal(*key, *iv, platform::crypto::bytesOf(token));
    if (!sealed) return std::nullopt;
    iv->insert(iv->end(), sealed->begin(), sealed->end());
    return std::string(kTokenMarker) + toHexString(*iv);
}

std::optional<std::string> openToken(std::string_view stored) {
    if (stored.size() <= kTokenMarker.size()) return std::nullopt;
    const platform::Data bytes = AurinAccountEncryptorXXTEA::dataForHexString(stored.substr(kTokenMarker.size()));
    const auto key = tokenKey(false);
    if (!key || bytes.size() <= kIvBytes) return std::nullopt;
    const platform::crypto::Bytes all(bytes);
    const auto plain = platform::crypto::aes256GcmOpen(*key, all.first(kIvBytes), all.subspan(kIvBytes));
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

std::string orEmptyText(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

// Stored record.

std::string AurinAccountParam::autoParamFileName() { return AurinAccountBriefUserInfo::authorizeFile(); }

std::optional<platform::Dictionary> AurinAccountParam::makeAuthParam(const platform::Dictionary& signIn) {
    const auto* token = signIn.find("userToken");
    if (!token) return std::nullopt;
    auto sealed = sealToken(token->toText());
    if (!sealed) return std::nullopt;
    platform::Dictionary record = signIn;
    record.set("userToken", *sealed);
    return record;
}

// The record lives in the keychain. Earlier versions kept it in the plain "authorizationInfor.plist"
// of the documents folder: such a file is read once, moved into the keychain and removed.
bool AurinAccountParam::saveAuthParam(const platform::Dictionary& record) {
    const auto bytes = platform::KeyedArchiver::archivedData(record);
    if (!bytes || !platform::Keychain::setPassword(kKeychainService, kRecordAccount, *bytes)) return false;
    platform::fs::removeItem(autoParamFileName());
    return true;
}

std::optional<platform::Dictionary> AurinAccountParam::readAuthParam() {
    if (const auto stored = platform::Keychain::password(kKeychainService, kRecordAccount)) {
        const auto root = platform::KeyedUnarchiver::unarchive(*stored, platform::ArchiveReading{});
        if (root && root->isDictionary()) return root->dictionary();
        return std::nullopt;
    }
    if (!platform::fs::exists(autoParamFileName())) return std::nullopt;
    const auto root = platform::KeyedUnarchiver::unarchiveFile(autoParamFileName(), platform::ArchiveReading{});
    if (!root || !root->isDictionary()) {
        platform::fs::removeItem(autoParamFileName());
        return std::nullopt;
    }
    // The old file stays until its record is safely in the keychain.
    if (saveAuthParam(root->dictionary())) platform::fs::removeItem(autoParamFileName());
    return root->dictionary();
}

bool AurinAccountParam::removeAuthParam() {
    const bool gone = platform::Keychain::deletePassword(kKeychainService, kRecordAccount);
    return platform::fs::removeItem(autoParamFileName()) && gone;
}

std::optional<std::string> AurinAccountParam::getUserTokenParam(bool alwayShowWap) {
    if (alwayShowWap) return std::nullopt;
    const auto record = readAuthParam();
    if (!record) return std::nullopt;
    const auto stored = record->at("userToken").asText();
    return stored ? openToken(*stored) : std::nullopt;
}

// Response log.

platform::Dictionary AurinAccountParam::getUploadResponseInfo(const std::optional<std::string>& action,
                                                              const std::optional<std::string>& responseDesc,
                                                              const std::optional<std::string>& responseCode,
                                                              const std::optional<std::string>& appId) {
    const platform::DeviceProfile device = platform::Device::profile();
    platform::Dictionary info{{"timeStamp", AurinAccountUtil::getTimeString()},
                              {"optionAction", orEmptyText(action)},
                              {"suiteType", "4"},
                              {"imei", platform::Device::persistentIdentifier()},
                              {"phoneModels", device.model},
                              {"sysVersion", "ios" + device.systemVersion},
                              {"currentVersion", getSdkVersion()},
                              {"networkType", AurinAccountUtil::getNetworkStatus()}};
    if (const auto record = readAuthParam()) {
        static const std::pair<const char*, const char*> kStored[] = {
            {"userId", "userId"}, {"username", "userName"}, {"openId", "openId"},
            {"bindedMobile", "mobileName"}, {"bindedEmail", "emailName"}};
        for (const auto& [key, storedKey] : kStored) {
            if (const auto* value = record->find(storedKey)) info.set(key, *value);
        }
    }
    info.set("responseCode", orEmptyText(responseCode));
    info.set("responseDesc", orEmptyText(responseDesc));
    info.set("thirdId", orEmptyText(appId));
    const platform::Bundle& bundle = platform::Bundle::main();
    info.set("appName", bundle.objectForInfoDictionaryKey("CFBundleDisplayName").toText());
    info.set("appVersion", bundle.objectForInfoDictionaryKey("CFBundleVersion").toText());
    return info;
}

platform::Dictionary AurinAccountParam::getUploadResponseLogParam(const platform::Dictionary& record) {
    const platform::Array items{record};
    return {{"itemSize", std::to_string(items.size())},
            {"items", AurinAccountUtil::getJsonString(items)},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

// Cookies.

std::optional<platform::Array> AurinAccountParam::makeUserCookies(const platform::Dictionary& answer,
                                                                  std::string_view key) {
    const platform::Value& result = answer.at("result");
    if (!(result.isNumber() || result.isText())) return std::nullopt;
    if (result.isText() ? std::atoll(result.text().c_str()) != 0 : result.toInt() != 0) return std::nullopt;
    const auto plain = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(answer.at("data").toText(), key);
    if (!plain) return std::nullopt;
    auto items = AurinAccountUtil::getDictionary(*plain);
    if (!items || !items->isArray()) return std::nullopt;
    return items->array();
}

std::vector<platform::http::Cookie> AurinAccountParam::getCookies(const platform::Array* items) {
    std::vector<platform::http::Cookie> cookies;
    if (items) {
        for (const auto& item : *items) {
            const auto* fields = item.asDictionary();
            if (!fields) continue;
            // A value counts when it is a non-empty text or a number.
            auto field = [&](const char* name) -> std::optional<std::string> {
                const platform::Value& value = fields->at(name);
                if (value.isText() && !value.text().empty()) return value.text();
                if (value.isNumber()) return std::to_string(value.toInt());
                return std::nullopt;
            };
            platform::http::Cookie cookie;
            if (auto v = field("key")) cookie.name = *v;
            if (auto v = field("value")) cookie.value = *v;
            if (auto v = field("domain")) cookie.domain = *v;
            if (auto v = field("maxAge")) cookie.expires = platform::Clock::current().now() + std::atof(v->c_str());
            if (auto v = field("path")) cookie.path = *v;
            if (auto v = field("secure")) cookie.secure = *v == "true" || std::atoi(v->c_str()) != 0;
            cookies.push_back(std::move(cookie));
        }
    }
    const std::string fixed[][2] = {{"SdkVersion", getSdkVersion()},
                                    {"SysVersion", platform::Device::profile().systemVersion},
                                    {"phoneSys", "iOS"}};
    for (const auto& [name, value] : fixed) cookies.push_back(platform::http::Cookie{.name = name, .value = value});
    return cookies;
}

void AurinAccountParam::storeCookies(const platform::Array* items) {
    for (auto& cookie : getCookies(items)) platform::http::CookieStore::shared().setCookie(std::move(cookie));
}

void AurinAccountParam::clearCookies() { platform::http::CookieStore::shared().deleteAll(); }

// Balance and package.

float AurinAccountParam::stringToNumber(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const float number = std::strtof(copy.c_str(), &end);
    return (end == copy.c_str() || *end != '\0') ? 0.0f : number;
}

std::string AurinAccountParam::convertUnitByString(std::string_view text, double rate) {
    const std::string copy(text);
    char* end = nullptr;
    const float number = std::strtof(copy.c_str(), &end);
    if (copy.empty() || end == copy.c_str() || *end != '\0') return "- -";
    char out[64];
    std::snprintf(out, sizeof out, "%.1f", number / rate);
    return out;
}

std::string AurinAccountParam::getCurrentFee(const platform::Dictionary* answer) {
    if (!answer) return "- -";
    const platform::Value& balance = answer->at("totalBalanceAvailable");
    const std::string text = balance.isNull() ? "0" : balance.toText(balance.isNumber() ? std::to_string(balance.toInt()) : "");
    if (text == "0") return "- -";
    return convertUnitByString(text, 100.0);
}

std::string AurinAccountParam::getCurrentFollow(const platform::Dictionary* answer) {
    const platform::Array* groups = answer ? answer->at("items").asArray() : nullptr;
    if (!groups) return "- -";
    float sum = 0;
    for (const auto& group : *groups) {
        const platform::Array* entries = group["items"].asArray();
        if (!entries) continue;
        for (const auto& entry : *entries) {
            const std::int64_t nameType = entry["nameType"].isText() ? std::atoll(entry["nameType"].text().c_str())
                                                                      : entry["nameType"].toInt();
            if (entry["unitTypeId"].toText() != "3" || nameType == 6 || nameType == 7) continue;
            sum += stringToNumber(entry["balanceAmount"].toText());
        }
    }
    char out[64];
    std::snprintf(out, sizeof out, "%.1f", sum * (1.0f / 1024));
    return out;
}
