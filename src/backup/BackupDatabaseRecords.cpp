#include "backup/BackupDatabaseRecords.h"

#include "platform/foundation/keyed_archive.h"

using platform::store::AttributeType;

namespace {

std::optional<std::string> textOf(const platform::Value& value) { return value.asText(); }

platform::Value optionalText(std::optional<std::string> text) {
    return text ? platform::Value(std::move(*text)) : platform::Value();
}

template <class T>
std::vector<std::shared_ptr<T>> recordsOf(const std::vector<std::shared_ptr<platform::store::ManagedObject>>& objects) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(objects.size());
    for (const auto& object : objects) {
        if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
    }
    return out;
}

}  // namespace

platform::Data AssetInfo::assetUrl() const {
    const auto& value = valueForKey("assetUrl");
    return value.isData() ? value.data() : platform::Data();
}
void AssetInfo::setAssetUrl(platform::Data value) { setValueForKey("assetUrl", std::move(value)); }
std::int64_t AssetInfo::fileId() const { return valueForKey("fileId").toInt(); }
void AssetInfo::setFileId(std::int64_t value) { setValueForKey("fileId", value); }
std::int64_t AssetInfo::size() const { return valueForKey("size").toInt(); }
void AssetInfo::setSize(std::int64_t value) { setValueForKey("size", value); }
std::optional<std::string> AssetInfo::fileHash() const { return textOf(valueForKey("fileHash")); }
void AssetInfo::setFileHash(std::optional<std::string> value) { setValueForKey("fileHash", optionalText(std::move(value))); }
std::optional<std::string> AssetInfo::name() const { return textOf(valueForKey("name")); }
void AssetInfo::setName(std::optional<std::string> value) { setValueForKey("name", optionalText(std::move(value))); }
std::int64_t AssetInfo::rev() const { return valueForKey("rev").toInt(); }
void AssetInfo::setRev(std::int64_t value) { setValueForKey("rev", value); }
std::int32_t AssetInfo::status() const { return static_cast<std::int32_t>(valueForKey("status").toInt()); }
void AssetInfo::setStatus(std::int32_t value) { setValueForKey("status", value); }
std::optional<std::string> AssetInfo::details() const { return textOf(valueForKey("details")); }
void AssetInfo::setDetails(std::optional<std::string> value) { setValueForKey("details", optionalText(std::move(value))); }

std::vector<std::shared_ptr<GroupInfo>> AssetInfo::belongToGroup() const {
    return recordsOf<GroupInfo>(relatedObjects("belongToGroup"));
}
void AssetInfo::addBelongToGroupObject(const std::shared_ptr<GroupInfo>& group) { addRelatedObject("belongToGroup", group); }
void AssetInfo::removeBelongToGroupObject(const std::shared_ptr<GroupInfo>& group) {
    removeRelatedObject("belongToGroup", group);
}

platform::Data GroupInfo::groupUrl() const {
    const auto& value = valueForKey("groupUrl");
    return value.isData() ? value.data() : platform::Data();
}
void GroupInfo::setGroupUrl(platform::Data value) { setValueForKey("groupUrl", std::move(value)); }
std::optional<std::string> GroupInfo::name() const { return textOf(valueForKey("name")); }
void GroupInfo::setName(std::optional<std::string> value) { setValueForKey("name", optionalText(std::move(value))); }
std::optional<std::string> GroupInfo::details() const { return textOf(valueForKey("details")); }
void GroupInfo::setDetails(std::optional<std::string> value) { setValueForKey("details", optionalText(std::move(value))); }

std::vector<std::shared_ptr<AssetInfo>> GroupInfo::containAsset() const {
    return recordsOf<AssetInfo>(relatedObjects("containAsset"));
}
void GroupInfo::addContainAssetObject(const std::shared_ptr<AssetInfo>& asset) { addRelatedObject("containAsset", asset); }
void GroupInfo::removeContainAssetObject(const std::shared_ptr<AssetInfo>& asset) {
    removeRelatedObject("containAsset", asset);
}

AssetInfoValues AssetInfoValues::of(const AssetInfo& record) {
    return AssetInfoValues{record.objectID(), record.assetUrl(), record.fileId(), record.size(), record.fileHash(),
                           record.name(),     record.rev(),      record.status(), record.details()};
}

std::optional<std::string> AssetInfoValues::url() const { return urlFromArchivedData(assetUrl); }

std::shared_ptr<const platform::store::ManagedObjectModel> photoAutoBackupModel() {
    static const auto model = std::make_shared<const platform::store::ManagedObjectModel>(
        "PhotoAutoBackup",
        std::vector<platform::store::EntityDescription>{
            {AssetInfo::kEntityName,
             {{"assetUrl", AttributeType::Binary, true},
              {"fileId", AttributeType::Integer64},
              {"size", AttributeType::Integer64},
              {"fileHash", AttributeType::String},
              {"name", AttributeType::String},
              {"rev", AttributeType::Integer64},
              {"status", AttributeType::Integer32},
              {"details", AttributeType::String}},
             {{"belongToGroup", GroupInfo::kEntityName, "containAsset"}},
             [] { return std::make_shared<AssetInfo>(); }},
            {GroupInfo::kEntityName,
             {{"groupUrl", AttributeType::Binary}, {"name", AttributeType::String}, {"details", AttributeType::String}},
             {{"containAsset", AssetInfo::kEntityName, "belongToGroup"}},
             [] { return std::make_shared<GroupInfo>(); }},
        });
    return model;
}

platform::Data archivedURLData(const std::string& url) {
    return platform::KeyedArchiver::archivedData(platform::Value(std::make_shared<platform::ArchivedURL>(url)))
        .value_or(platform::Data());
}

std::optional<std::string> urlFromArchivedData(const platform::Data& data) {
    const auto root = platform::KeyedUnarchiver::unarchive(data, platform::ArchiveReading{{"NSURL"}});
    const auto url = root ? root->asObject<platform::ArchivedURL>() : nullptr;
    return url ? std::optional<std::string>(url->url) : std::nullopt;
}
