// One library asset that automatic or manual backup looks at, and the decision about it: upload it,
// record it as backed up from a cloud file of the same md5, or nothing. Starting the task hands it
// to its delegate (the task manager) with one callback per decision. Not locked: created, started
// and given its rules on the owning task manager's queue.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/object_store.h"

namespace platform {
struct Asset;
struct AssetsGroup;
}  // namespace platform

class AssetInfo;
class AutoBackupTask;
class CARespFile;

// taskState: -1 no decision, 0 not in the cloud, 1 in the cloud. taskAction: 0 finish, 1 upload,
// 2 update the record from the matched cloud file.
struct AutoBackupRule {
    std::int32_t taskState = -1;
    std::int32_t taskAction = 0;
};

class AutoBackupTaskDelegate {
public:
    virtual ~AutoBackupTaskDelegate() = default;
    virtual void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task) = 0;
    virtual void onProcessBackup(const std::shared_ptr<AutoBackupTask>& task) = 0;
    virtual void onUpdateAssetInfo(const std::shared_ptr<AutoBackupTask>& task) = 0;
};

class AutoBackupTask : public std::enable_shared_from_this<AutoBackupTask> {
public:
    using CloudFiles = std::vector<std::shared_ptr<CARespFile>>;

    // All fields empty.
    static std::shared_ptr<AutoBackupTask> create();
    // The record's identifier, asset, album and cloud list; no rule until updateRuleByAssetInfo.
    static std::shared_ptr<AutoBackupTask> create(std::shared_ptr<const platform::Asset> asset,
                                                  std::shared_ptr<const platform::AssetsGroup> group,
                                                  std::optional<platform::store::ObjectID> localObjId,
                                                  CloudFiles serviceInfo);
    // As above with the record's identifier, then the rule from the record.
    static std::shared_ptr<AutoBackupTask> create(std::shared_ptr<const platform::Asset> asset,
                                                  std::shared_ptr<const platform::AssetsGroup> group,
                                                  const std::shared_ptr<AssetInfo>& assetInfo, CloudFiles serviceInfo);

    // Tells the delegate the rule's action (no rule reads as action 0); always true.
    bool start();
    // The rule is made on the data centre's queue and read on the task manager's: both under a lock.
    std::shared_ptr<AutoBackupRule> getCurrentTaskRule() const {
        std::lock_guard lock(ruleLock_);
        return rule;
    }
    const std::optional<std::string>& getOriUrl() const { return oriUrl_; }
    // A new rule from the record's current content (none reads as status 0).
    void updateRuleByAssetInfo(const std::shared_ptr<AssetInfo>& assetInfo);
    // The first cloud file whose md5 equals `hash` ignoring case; the list is searched once unless
    // `refresh` asks again, and an earlier match stays when a new search finds nothing.
    std::shared_ptr<CARespFile> getFirstFileByHash(const std::optional<std::string>& hash, bool refresh);

    // Stores the asset and takes its URL: the last value of its URL dictionary.
    void setAsset(std::shared_ptr<const platform::Asset> asset);
    const std::shared_ptr<const platform::Asset>& asset() const { return asset_; }

    std::optional<platform::store::ObjectID> assetId;
    std::shared_ptr<const platform::AssetsGroup> group;
    CloudFiles servList;
    bool bAlreadyQueryHash = false;
    std::weak_ptr<AutoBackupTaskDelegate> delegate;
    std::shared_ptr<AutoBackupRule> rule;
    std::shared_ptr<CARespFile> firstFile;

private:
    mutable std::mutex ruleLock_;
    std::shared_ptr<const platform::Asset> asset_;
    std::optional<std::string> oriUrl_;
};
