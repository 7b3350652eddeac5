#include "ux/UedApplicationData.h"

#include <cctype>

#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/operation_queue.h"
#include "platform/net/url_connection.h"
#include "ux/ApiManager.h"
#include "ux/ApplicationUtil.h"
#include "ux/Utilities/UXDateUtil.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "ux/Utilities/UXCiphers.h"
#include "ux/Utilities/UXLogger.h"
#include "ux/UXEVeltoUtil.h"

UedApplicationData& UedApplicationData::getInstance() {
    static auto* const instance = new UedApplicationData;   // never destroyed
    return *instance;
}

UXText UedApplicationData::beginTime(const std::string& eventId) const {
    std::lock_guard lock(mutex_);
    const auto it = fields_.beginTimes.find(eventId);
    if (it == fields_.beginTimes.end()) return std::nullopt;
    return it->second;
}

void UedApplicationData::setBeginTime(const std::string& eventId, std::string time) {
    std::lock_guard lock(mutex_);
    fields_.beginTimes[eventId] = std::move(time);
}

UedApplicationData& UedApplicationData::operator=(const UedApplicationData& other) {
    if (this == &other) return *this;
    Fields copy;
    {
        std::lock_guard lock(other.mutex_);
        copy = other.fields_;
    }
    std::lock_guard lock(mutex_);
    fields_ = std::move(copy);
    return *this;
}

// --- Product key file

namespace {

std::mutex gAppKeyMutex;
UXText gEVeltocnAppKey;

UXText textOf(const platform::Dictionary& dictionary, const char* key) {
    return dictionary.at(key).asText();
}

}  // namespace

std::string UXEVeltoUtil::productKeyFilePath() {
    return platform::fs::join(platform::Sandbox::documents(), "pid_key_channel.plist");
}

platform::Dictionary UXEVeltoUtil::productKey() {
    const auto value = platform::plist::readFile(productKeyFilePath());
    if (!value || !value->isDictionary()) return {};
    return value->dictionary();
}

bool UXEVeltoUtil::checkProductIdAndPublicKey() {
    const auto file = productKey();
    return !UXStringUtil::isBlank(textOf(file, kAppId)) && !UXStringUtil::isBlank(textOf(file, kAppKey));
}

bool UXEVeltoUtil::writeMetaDataProductIdPublicKeyChannel(const std::string& productId, const std::string& publicKey,
                                                          const std::string& channel) {
    platform::Dictionary file{{kAppKey, publicKey}, {kAppChannel, channel}, {kAppId, productId}};
    platform::fs::createDirectory(platform::Sandbox::documents(), true);
    return platform::fs::writeAtomically(productKeyFilePath(), platform::plist::serialize(platform::Value(std::move(file))));
}

void UXEVeltoUtil::setEVeltocnAppKey(UXText key) {
    std::lock_guard lock(gAppKeyMutex);
    gEVeltocnAppKey = std::move(key);
}

UXText UXEVeltoUtil::getEVeltocnAppKey() {
    std::lock_guard lock(gAppKeyMutex);
    return gEVeltocnAppKey;
}

UXText UXEVeltoUtil::getEVeltocnUserName() {
    const auto facts = UXBriefUserInfo::loadToDictionary();
    return facts ? textOf(*facts, "userName") : std::nullopt;
}

UXText UXEVeltoUtil::getEVeltocnUserId() {
    const auto facts = UXBriefUserInfo::loadToDictionary();
    return facts ? textOf(*facts, "userId") : std::nullopt;
}

UXText UXEVeltoUtil::getEVeltocnOpenId() {
    const auto facts = UXBriefUserInfo::loadToDictionary();
    return facts ? textOf(*facts, "openId") : std::nullopt;
}

// --- Brief user file

std::string UXBriefUserInfo::fullFileName(const std::string& name) {
    return platform::fs::join(platform::Sandbox::documents(), name);
}

std::string UXBriefUserInfo::authorizeFile() { return fullFileName("authorizationInfor.plist"); }
std::string UXBriefUserInfo::briefFile() { return fullFileName("briefuserinfo.plist"); }

std::string UXBriefUserInfo::getKey(const std::string& appKey, const std::string& uuid) {
    return UXMD5Util::md5(appKey + uuid);
}

UXText UXBriefUserInfo::getJsonContent() {
    // The account module keeps its record in the keychain; older versions left it in a plain file.
    const auto stored = platform::Keychain::password("AurinAccount", "authorizationRecord");
    const auto record = stored ? platform::KeyedUnarchiver::unarchive(*stored, platform::ArchiveReading{})
                               : platform::KeyedUnarchiver::unarchiveFile(authorizeFile(), platform::ArchiveReading{});
    if (!record || !record->isDictionary()) return std::nullopt;
    platform::Dictionary facts;
    for (const char* key : {"userId", "userName", "openId"})
        if (const auto text = record->dictionary().at(key).asText(); text && !text->empty()) facts.set(key, *text);
    if (facts.empty()) return std::nullopt;
    return platform::Value(std::move(facts)).toJson(true);
}

bool UXBriefUserInfo::save(const std::string& appKey, const std::string& uuid) {
    const auto json = getJsonContent();
    const auto cipher = json ? UXEncryptorXXTEA::XXTEAEncryptStr(*json, getKey(appKey, uuid)) : std::nullopt;
    if (!cipher) {
        remove();
        return true;
    }
    platform::Dictionary file{{"appId", appKey}, {"uuid", uuid}, {"value", *cipher}};
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(std::move(file)));
    return bytes && platform::fs::writeAtomically(briefFile(), *bytes, 0600);
}

std::optional<platform::Dictionary> UXBriefUserInfo::loadForOutputContent() {
    const auto file = platform::KeyedUnarchiver::unarchiveFile(briefFile(), platform::ArchiveReading{});
    if (!file || !file->isDictionary()) return std::nullopt;
    const auto& entries = file->dictionary();
    const auto appId = entries.at("appId").asText();
    const auto uuid = entries.at("uuid").asText();
    const auto value = entries.at("value").asText();
    if (!appId || !uuid || !value) return std::nullopt;
    const auto plain = UXEncryptorXXTEA::XXTEADEncryptStr(*value, getKey(*appId, *uuid));
    if (!plain) return std::nullopt;
    const auto json = platform::Value::fromJson(*plain);
    if (!json || !json->isDictionary()) return std::nullopt;
    platform::Dictionary out = json->dictionary();
    out.set("appId", *appId);
    return out;
}

std::optional<platform::Dictionary> UXBriefUserInfo::loadToDictionary() { return loadForOutputContent(); }

UXText UXBriefUserInfo::load() {
    const auto facts = loadForOutputContent();
    if (!facts) return std::nullopt;
    return platform::Value(*facts).toJson(true);
}

void UXBriefUserInfo::remove() { platform::fs::removeItem(briefFile()); }

// --- Product key request

void UXEVeltoUtil::getProductIdAndPublicKey() {
    const auto appKey = getEVeltocnAppKey();
    if (UXStringUtil::isBlank(appKey)) return;
    const std::string t = UXDateUtil::getCurrentTimeMillis();
    const std::string k = *appKey + t;
    std::string signingKey = UXMD5Util::md5(k);
    for (auto& c : signingKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string sign = UXEncryptorXXTEA::XXTEAEncryptStr(k, signingKey).value_or("");
    const std::string body = "t=" + t + "&eVeltoAppKey=" + *appKey + "&sign=" + sign;
    platform::http::Request request;
    request.url = ApiManager::collectorUrl() + "/api/appReportRest/getProductIdAndPublicKey";
    request.method = "POST";
    request.body = platform::Data(body.begin(), body.end());
    platform::URLConnection::sendAsynchronousRequest(
        std::move(request), std::make_shared<platform::OperationQueue>(),
        [](const std::optional<platform::http::Response>&, const platform::Data& data,
           const std::optional<platform::Error>& error) {
            if (error) {
                UXLogger::message("error:" + error->localizedDescription());
                return;
            }
            if (data.empty()) return;
            const auto json = platform::Value::fromJson(std::string(data.begin(), data.end()));
            if (!json || !json->isDictionary()) return;
            UXLogger::debug("getProductIdAndPublicKey return:" + json->describe());
            if ((*json)["code"].toText() != "0") return;
            const auto orEmpty = [](UXText text) { return UXStringUtil::isBlank(text) ? std::string() : *text; };
            UXText channel;
            if (const auto path = platform::Bundle::main().pathForResource("metaData", "plist"))
                if (const auto meta = platform::plist::readFile(*path); meta && meta->isDictionary())
                    channel = meta->dictionary().at(kAppChannel).asText();
            writeMetaDataProductIdPublicKeyChannel(orEmpty((*json)["productId"].asText()),
                                                   orEmpty((*json)["publicKey"].asText()), orEmpty(channel));
            if (checkProductIdAndPublicKey())
                platform::DispatchQueue::main()->async([] { ApplicationUtil::didFinishLaunchingWithOptions(); });
        });
}
