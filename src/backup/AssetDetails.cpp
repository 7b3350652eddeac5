#include "backup/AssetDetails.h"

#include "CmnLib/DataAdditions.h"
#include "platform/foundation/keyed_archive.h"

CV_REGISTER_CLASS(AssetDetails, "AssetDetails", "NSObject");
CV_REGISTER_CLASS(GroupDetails, "GroupDetails", "NSObject");

namespace {

void encodeDetailsURL(platform::KeyedArchiver& coder, std::string_view key, const std::optional<std::string>& url) {
    if (url) coder.encodeObject(key, std::make_shared<platform::ArchivedURL>(*url));
}

std::optional<std::string> decodeDetailsURL(platform::KeyedUnarchiver& coder, std::string_view key) {
    const auto url = coder.decodeObject<platform::ArchivedURL>(key);
    return url ? std::optional<std::string>(url->url) : std::nullopt;
}

void encodeDetailsText(platform::KeyedArchiver& coder, std::string_view key, const std::optional<std::string>& text) {
    if (text) coder.encodeText(key, *text);
}

void encodeDetailsDate(platform::KeyedArchiver& coder, std::string_view key, const std::optional<platform::Date>& date) {
    if (date) coder.encodeDate(key, *date);
}

// The record archived as the root object, in Base64.
std::optional<std::string> detailsText(const std::shared_ptr<platform::Object>& record) {
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(record));
    return bytes ? std::optional<std::string>(base64Encoding(*bytes)) : std::nullopt;
}

template <class T>
std::shared_ptr<T> detailsRecord(const std::string& details, const char* className) {
    const auto bytes = dataWithBase64EncodedString(details);
    if (!bytes) return nullptr;
    const auto root = platform::KeyedUnarchiver::unarchive(*bytes, platform::ArchiveReading{{className}});
    return root ? root->asObject<T>() : nullptr;
}

}  // namespace

void AssetDetails::encodeWithCoder(platform::KeyedArchiver& coder) const {
    encodeDetailsURL(coder, "AssetUrl", url);
    encodeDetailsText(coder, "FileName", fileName);
    encodeDetailsDate(coder, "CreateDate", createDate);
    encodeDetailsDate(coder, "LastOpTime", lastOpTime);
}

bool AssetDetails::initWithCoder(platform::KeyedUnarchiver& coder) {
    url = decodeDetailsURL(coder, "AssetUrl");
    fileName = coder.decodeText("FileName");
    createDate = coder.decodeDate("CreateDate");
    lastOpTime = coder.decodeDate("LastOpTime");
    return !coder.failed();
}

std::optional<std::string> AssetDetails::detailsString() const {
    return detailsText(std::make_shared<AssetDetails>(*this));
}

std::shared_ptr<AssetDetails> AssetDetails::initWithDetails(const std::string& details) {
    return detailsRecord<AssetDetails>(details, "AssetDetails");
}

void GroupDetails::encodeWithCoder(platform::KeyedArchiver& coder) const {
    encodeDetailsURL(coder, "GroupUrl", url);
    encodeDetailsText(coder, "GroupName", name);
}

bool GroupDetails::initWithCoder(platform::KeyedUnarchiver& coder) {
    url = decodeDetailsURL(coder, "GroupUrl");
    name = coder.decodeText("GroupName");
    return !coder.failed();
}

std::optional<std::string> GroupDetails::detailsString() const {
    return detailsText(std::make_shared<GroupDetails>(*this));
}

std::shared_ptr<GroupDetails> GroupDetails::initWithDetails(const std::string& details) {
    return detailsRecord<GroupDetails>(details, "GroupDetails");
}
