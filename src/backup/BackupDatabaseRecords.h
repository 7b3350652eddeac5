// The records of the photo backup database (model "PhotoAutoBackup"): one AssetInfo per library
// asset the backup engine has taken up, one GroupInfo per album. `status`: 0 not backed up,
// 2 under way, 1 backed up (-1 reads as 0).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/object_store.h"

class GroupInfo;

class AssetInfo : public platform::store::ManagedObject {
public:
    static constexpr const char* kEntityName = "AssetInfo";

    platform::Data assetUrl() const;   // keyed archive of the asset's URL
    void setAssetUrl(platform::Data value);
    std::int64_t fileId() const;
    void setFileId(std::int64_t value);
    std::int64_t size() const;
    void setSize(std::int64_t value);
    std::optional<std::string> fileHash() const;
    void setFileHash(std::optional<std::string> value);
    std::optional<std::string> name() const;
    void setName(std::optional<std::string> value);
    std::int64_t rev() const;
    void setRev(std::int64_t value);
    // 0 when the record holds no status.
    std::int32_t status() const;
    void setStatus(std::int32_t value);
    std::optional<std::string> details() const;
    void setDetails(std::optional<std::string> value);

    std::vector<std::shared_ptr<GroupInfo>> belongToGroup() const;
    void addBelongToGroupObject(const std::shared_ptr<GroupInfo>& group);
    void removeBelongToGroupObject(const std::shared_ptr<GroupInfo>& group);
};

class GroupInfo : public platform::store::ManagedObject {
public:
    static constexpr const char* kEntityName = "GroupInfo";

    platform::Data groupUrl() const;   // keyed archive of the album's URL
    void setGroupUrl(platform::Data value);
    std::optional<std::string> name() const;
    void setName(std::optional<std::string> value);
    std::optional<std::string> details() const;
    void setDetails(std::optional<std::string> value);

    std::vector<std::shared_ptr<AssetInfo>> containAsset() const;
    void addContainAssetObject(const std::shared_ptr<AssetInfo>& asset);
    void removeContainAssetObject(const std::shared_ptr<AssetInfo>& asset);
};

// A copy of an AssetInfo's fields, for readers outside the database's queue.
struct AssetInfoValues {
    platform::store::ObjectID objectID;
    platform::Data assetUrl;
    std::int64_t fileId = 0;
    std::int64_t size = 0;
    std::optional<std::string> fileHash;
    std::optional<std::string> name;
    std::int64_t rev = -1;
    std::int32_t status = 0;
    std::optional<std::string> details;

    static AssetInfoValues of(const AssetInfo& record);
    // The URL the record's assetUrl archives; none when it holds no readable URL.
    std::optional<std::string> url() const;
};

// The model of the backup database, made once.
std::shared_ptr<const platform::store::ManagedObjectModel> photoAutoBackupModel();

// The keyed archive of a URL (equal URLs give equal bytes), and the URL of such an archive.
platform::Data archivedURLData(const std::string& url);
std::optional<std::string> urlFromArchivedData(const platform::Data& data);
