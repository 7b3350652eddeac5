// The per-user photo backup database: "<app data>/photoAutoBackup/<user tag>/store.sqlite", an
// object store with the entities AssetInfo and GroupInfo. Every operation runs on the calling
// thread; the backup data centre drives the one manager the app uses from its serial queue.
// AutoBackupDatabaseManager keeps one context per thread instead and merges saves between them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backup/BackupDatabaseRecords.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

namespace platform {
class Thread;
struct Asset;
struct AssetsGroup;
}  // namespace platform

using BackupAsset = std::shared_ptr<const platform::Asset>;
using BackupAlbum = std::shared_ptr<const platform::AssetsGroup>;
// Library asset to its record, keyed by the asset object.
using AssetInfoMap = std::unordered_map<BackupAsset, std::shared_ptr<AssetInfo>>;

class BackupDatabaseManager {
public:
    // init: no model, store or paths yet; observes sign-out and the saves of every context.
    BackupDatabaseManager();
    virtual ~BackupDatabaseManager();
    BackupDatabaseManager(const BackupDatabaseManager&) = delete;
    BackupDatabaseManager& operator=(const BackupDatabaseManager&) = delete;

    // The URL of a library asset: the last value of its URL dictionary; none without one.
    static std::optional<std::string> assetUrlOf(const BackupAsset& asset);

    // Saves when the context has changes; a failure is logged. Opens no store.
    void saveContext();
    std::vector<std::shared_ptr<GroupInfo>> getGroupInfoList(bool refresh);
    // YES only when something was saved.
    bool addAssetsGroup(const BackupAlbum& group);
    bool removeAssetsGroup(const BackupAlbum& group);
    bool removeByGroupUrl(const std::optional<std::string>& groupUrl);
    // Makes the stored albums those of the list (by persistent id); YES when a save happened.
    bool saveNewAssetsGroupList(const std::vector<BackupAlbum>& groups);
    // Every asset record; `error` (when given) gets the fetch error, or none.
    std::vector<std::shared_ptr<AssetInfo>> queryAssetInfoList(std::optional<platform::Error>* error);
    std::shared_ptr<AssetInfo> queryAsssetInfoByAsset(const BackupAsset& asset);
    // The last record of the fetch whose archived URL equals the URL's archive.
    std::shared_ptr<AssetInfo> queryAsssetInfoByAssetUrl(const std::optional<std::string>& assetUrl);
    std::shared_ptr<AssetInfo> insertAsset(const BackupAsset& asset, const BackupAlbum& group, bool checkExist);
    // One album lookup, one query per asset, one save; none without both arguments or a store.
    std::optional<AssetInfoMap> insertAssets(const std::vector<BackupAsset>& assets, const BackupAlbum& group);
    std::shared_ptr<AssetInfo> getAssetInfoWitchObjectId(const platform::store::ObjectID& objectId);
    bool addGroup(const BackupAlbum& group, const std::shared_ptr<AssetInfo>& assetInfo);
    // The three below leave the deletion unsaved.
    bool removeAssetInf(const std::shared_ptr<AssetInfo>& assetInfo);
    bool removeByAssetInfs(const std::vector<std::shared_ptr<AssetInfo>>& assetInfos);
    bool removeByAsset(const BackupAsset& asset);
    bool removeByAssetUrl(const std::optional<std::string>& assetUrl);
    bool removeByAssetUrls(const std::vector<std::string>& assetUrls);
    // The modification date of the journal (else of the store file) when it is later than that
    // file's creation date.
    std::optional<platform::Date> getLastModifyDateAfterCreate();

    // Opens the store on first use; none without a user, or when the store cannot be opened (then
    // the next call tries again). A store file that is not a database (or is empty) is set aside
    // with the suffix ".damaged" and a new one made; the new one is marked as to be rebuilt.
    virtual std::shared_ptr<platform::store::ManagedObjectContext> getCurrentManagedObjectContext();
    std::shared_ptr<platform::store::ManagedObjectContext> newManagedObjectContext();
    std::shared_ptr<platform::store::PersistentStoreCoordinator> getPersistentStoreCoordinator();
    std::optional<std::string> getSaveDirectory();
    std::optional<std::string> getSavePath();
    std::optional<std::string> getSavePathWal();
    // The signed-in user's tag; none without a user or with an empty tag.
    std::optional<std::string> getCurrentUser();
    virtual std::optional<std::string> genearateDetailsForGroup(const BackupAlbum& group);
    virtual std::optional<std::string> genearateDetailsForAsset(const BackupAsset& asset);
    // Finds the album's record by persistent id, else inserts one; does not save.
    std::shared_ptr<GroupInfo> addContextGroup(const BackupAlbum& group);

    // SQLite's codes for a damaged file and for one that is not a database.
    static constexpr std::int64_t kSQLiteCorrupt = 11;
    static constexpr std::int64_t kSQLiteNotADatabase = 26;
    // Why the store could not be opened the last time it was tried; none once it is open.
    std::optional<platform::Error> openError() const;
    // The path a damaged store was set aside to, once (none afterwards, or when none was).
    std::optional<std::string> takeSetAsideNotice();
    // Whether the store replaced a damaged one and the backed-up state is still to be taken from
    // the cloud (kept in a marker file beside the store, so that it survives a restart).
    bool needsRebuild();
    void finishRebuild();
    static std::string rebuildMarkerPath(const std::string& storePath);

    // Drops the context, the store, the model and the paths; the next use opens the next user's.
    virtual void processLogout();
    void addNotify();
    void removeNotify();
    void LogoutFinishNotification(const platform::Notification& notification);
    // Another context of the same store saved: its changes come into this manager's context.
    virtual void mergeChanges(const platform::Notification& notification);

    std::shared_ptr<const platform::store::ManagedObjectModel> managedObjectModel() const;
    std::shared_ptr<platform::store::PersistentStoreCoordinator> persistentStoreCoordinator() const;
    std::shared_ptr<platform::store::ManagedObjectContext> managedObjectContext() const;
    bool bAddNotify() const;
    std::vector<std::shared_ptr<GroupInfo>> groupInfoList() const;

protected:
    // Guards the fields; held through each operation, so a sign-out waits for a running job.
    mutable std::recursive_mutex mutex_;

private:
    // The URL assetUrlOf gives, where the asset holds it; null without one.
    static const std::string* assetUrlIn(const BackupAsset& asset);
    std::shared_ptr<GroupInfo> findGroup(platform::store::ManagedObjectContext& context, const std::string& groupUrl);
    // The last record whose assetUrl holds these bytes.
    std::shared_ptr<AssetInfo> findAsset(platform::store::ManagedObjectContext& context, const platform::Data& archivedUrl);
    std::shared_ptr<AssetInfo> insertNewAsset(platform::store::ManagedObjectContext& context, const BackupAsset& asset,
                                              platform::Value archivedUrl);
    bool saveIfChanged(platform::store::ManagedObjectContext& context);
    bool save(platform::store::ManagedObjectContext& context);
    std::optional<std::string> setAsideDamagedStore(const std::string& path);

    std::shared_ptr<const platform::store::ManagedObjectModel> managedObjectModel_;
    std::shared_ptr<platform::store::PersistentStoreCoordinator> persistentStoreCoordinator_;
    bool bAddNotify_ = false;
    std::optional<std::string> sSaveDir_;
    std::optional<std::string> sSavePath_;
    std::vector<std::shared_ptr<GroupInfo>> groupInfoList_;
    std::shared_ptr<platform::store::ManagedObjectContext> managedObjectContext_;
    // The album records assets were last added to, with their context: held, so that an album's
    // links to its assets (the whole library) are read once rather than for every batch added.
    std::weak_ptr<platform::store::ManagedObjectContext> heldGroupsContext_;
    std::vector<std::shared_ptr<GroupInfo>> heldGroups_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    // The open store's identifier, read by merges without waiting for a running operation.
    mutable std::mutex storeIdMutex_;
    std::string storeId_;
    mutable std::mutex openStateMutex_;
    std::optional<platform::Error> openError_;
    std::optional<std::string> setAsidePath_;
};

// The message of a merge between threads.
struct MergeChangeContext {
    std::shared_ptr<platform::store::ManagedObjectContext> mergeContext;
    std::shared_ptr<const platform::Notification> notification;
};

class AutoBackupDatabaseManager : public BackupDatabaseManager {
public:
    static AutoBackupDatabaseManager& instance();
    AutoBackupDatabaseManager();
    ~AutoBackupDatabaseManager() override;

    // The calling thread's context, made on first use.
    std::shared_ptr<platform::store::ManagedObjectContext> getCurrentManagedObjectContext() override;
    std::shared_ptr<platform::store::ManagedObjectContext> getManagedObjectContextWithThread(std::thread::id thread);
    void removeManagedObjectContextWithThread(std::thread::id thread);
    // removeByAssetUrls:, then, with the flag, forgets the calling thread's context.
    bool removeByAssetUrlsIsProcessingInWorkThread(const std::vector<std::string>& assetUrls, bool workThread);
    // Merges the saved changes into the message's context (on that context's thread).
    void updateContext(const MergeChangeContext& message);
    void mergeChanges(const platform::Notification& notification) override;
    void processLogout() override;

private:
    struct ThreadContext {
        std::shared_ptr<platform::Thread> thread;   // null for threads not made by the platform
        std::shared_ptr<platform::store::ManagedObjectContext> context;
    };
    std::mutex contextsMutex_;
    std::map<std::thread::id, ThreadContext> contexts_;
};
