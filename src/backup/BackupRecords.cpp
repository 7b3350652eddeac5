#include "backup/BackupRecords.h"

#include "platform/foundation/keyed_archive.h"

CV_REGISTER_CLASS(BackupPhotoInfo, "BackupPhotoInfo", "NSObject");

namespace {

void encodeBackupPhotoUrl(platform::KeyedArchiver& coder, std::string_view key, const std::optional<std::string>& url) {
    coder.encodeValue(key, url ? platform::Value(std::make_shared<platform::ArchivedURL>(*url)) : platform::Value());
}

std::optional<std::string> decodeBackupPhotoUrl(platform::KeyedUnarchiver& coder, std::string_view key) {
    const auto url = coder.decodeObject<platform::ArchivedURL>(key);
    return url ? std::optional<std::string>(url->url) : std::nullopt;
}

}  // namespace

void BackupPhotoInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    encodeBackupPhotoUrl(coder, "assetUrl", assetUrl);
    encodeBackupPhotoUrl(coder, "groupUrl", groupUrl);
}

bool BackupPhotoInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    assetUrl = decodeBackupPhotoUrl(coder, "assetUrl");
    groupUrl = decodeBackupPhotoUrl(coder, "groupUrl");
    return !coder.failed();
}
