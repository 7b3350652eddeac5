#include "account/sso/AurinAccountBriefUserInfo.h"

#include "CmnLib/DataAdditions.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/sandbox.h"

std::string AurinAccountBriefUserInfo::fullFileName(std::string_view name) {
    return platform::Sandbox::documents() + "/" + std::string(name);
}

std::string AurinAccountBriefUserInfo::authorizeFile() { return fullFileName("authorizationInfor.plist"); }

std::string AurinAccountBriefUserInfo::briefFile() { return fullFileName("briefuserinfo.plist"); }

std::string AurinAccountBriefUserInfo::getKey(std::string_view appKey, std::string_view uuid) {
    return stringFromMD5(std::string(appKey) + std::string(uuid)).value_or("");
}

std::optional<std::string> AurinAccountBriefUserInfo::getJsonContent() {
    const auto record = AurinAccountParam::readAuthParam();
    if (!record) return std::nullopt;
    platform::Dictionary brief;
    for (const char* key : {"userId", "userName", "openId"}) {
        const platform::Value& value = record->at(key);
        if (value.isText() && !value.text().empty()) brief.set(key, value);
    }
    if (brief.empty()) return std::nullopt;
    return AurinAccountUtil::getJsonString(brief);
}

bool AurinAccountBriefUserInfo::save(std::string_view appKey, std::string_view uuid) {
    const auto json = getJsonContent();
    const auto value = json ? AurinAccountEncryptorXXTEA::XXTEAEncryptStr(*json, getKey(appKey, uuid)) : std::nullopt;
    if (!value || value->empty()) {
        remove();
        return true;
    }
    const platform::Dictionary archive{{"appId", std::string(appKey)}, {"uuid", std::string(uuid)}, {"value", *value}};
    const auto bytes = platform::KeyedArchiver::archivedData(archive);
    return bytes && platform::fs::writeAtomically(briefFile(), *bytes, 0600);
}

bool AurinAccountBriefUserInfo::remove() {
    const std::string path = briefFile();
    return platform::fs::exists(path) && platform::fs::removeItem(path);
}

std::optional<platform::Dictionary> AurinAccountBriefUserInfo::loadForOutputContent() {
    const auto root = platform::KeyedUnarchiver::unarchiveFile(briefFile(), platform::ArchiveReading{});
    const platform::Dictionary* archive = root ? root->asDictionary() : nullptr;
    if (!archive) return std::nullopt;
    const std::string appId = archive->at("appId").toText();
    const auto plain = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(archive->at("value").toText(),
                                                                    getKey(appId, archive->at("uuid").toText()));
    const auto parsed = plain ? AurinAccountUtil::getDictionary(*plain) : std::nullopt;
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    platform::Dictionary content = parsed->dictionary();
    content.set("appId", appId);
    return content;
}

std::optional<std::string> AurinAccountBriefUserInfo::load() {
    const auto content = loadForOutputContent();
    if (!content || content->empty()) return std::nullopt;
    return AurinAccountUtil::getJsonString(*content);
}
