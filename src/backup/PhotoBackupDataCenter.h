// The one door of the photo backup engine to its database: every database job runs, one at a time
// in submission order, on the serial queue "PhotoBackupDataCenter", and answers there (the asset
// list on the shared concurrent queue, as copies). Also the shared backup upload thread
// "PhotoBackupDataCenter" and the two dictionaries (asset id to upload object) through which the
// automatic and the manual backup see each other's uploads.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/BackupDatabaseManager.h"
#include "backup/BackupUploadObjectInterface.h"
#include "platform/foundation/error.h"

class CLWorkingThread;
namespace platform {
class DispatchQueue;
}

class PhotoBackupDataCenter : public std::enable_shared_from_this<PhotoBackupDataCenter> {
public:
    using BoolBlock = std::function<void(bool)>;
    using GroupListBlock = std::function<void(std::vector<std::shared_ptr<GroupInfo>>)>;
    using AssetInfoBlock = std::function<void(std::shared_ptr<AssetInfo>)>;
    using AssetInfoMapBlock = std::function<void(std::optional<AssetInfoMap>)>;
    // Copies of every asset record and the fetch error (none on success).
    using AssetInfoListBlock = std::function<void(std::vector<AssetInfoValues>, std::optional<platform::Error>)>;
    // Gets the record, or null when it no longer exists.
    using AssetInfoChange = std::function<void(const std::shared_ptr<AssetInfo>&)>;
    using UploadObject = std::shared_ptr<BackupUploadObjectInterface>;

    // Process-wide, made on first use and never destroyed.
    static PhotoBackupDataCenter& instance();
    static std::shared_ptr<PhotoBackupDataCenter> sharedInstance();

    // Database jobs: each runs the manager's operation of the same name on the serial queue.
    // Where a callback is missing the queries do nothing and the changes still run.
    void getGroupInfoList(bool refresh, GroupListBlock resultBlock);
    void addAssetsGroup(BackupAlbum group, BoolBlock resultBlock);
    void removeAssetsGroup(BackupAlbum group, BoolBlock resultBlock);
    void removeByGroupUrl(std::optional<std::string> groupUrl, BoolBlock resultBlock);
    void saveNewAssetsGroupList(std::vector<BackupAlbum> groups, BoolBlock resultBlock);
    void queryAssetInfoList(AssetInfoListBlock resultBlock);
    void queryAsssetInfoByAsset(BackupAsset asset, AssetInfoBlock resultBlock);
    void queryAsssetInfoByAssetUrl(std::optional<std::string> assetUrl, AssetInfoBlock resultBlock);
    void insertAsset(BackupAsset asset, BackupAlbum group, bool checkExist, AssetInfoBlock resultBlock);
    void insertAssets(std::vector<BackupAsset> assets, BackupAlbum group, AssetInfoMapBlock resultBlock);
    void getAssetInfoWitchObjectId(platform::store::ObjectID objectId, AssetInfoBlock resultBlock);
    void addGroup(BackupAlbum group, std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock);
    void removeAssetInf(std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock);
    void removeByAssetInfs(std::vector<std::shared_ptr<AssetInfo>> assetInfos, BoolBlock resultBlock);
    void removeByAssetUrl(std::optional<std::string> assetUrl, BoolBlock resultBlock);
    void removeByAssetUrls(std::vector<std::string> assetUrls, BoolBlock resultBlock);
    void removeByAsset(BackupAsset asset, BoolBlock resultBlock);

    // On the serial queue: the record by id to `change`, then a save when `saveContext` is set.
    void performAssetInfoChange(AssetInfoChange change, platform::store::ObjectID objectId, bool saveContext);
    void saveDataBaseContext();
    // How opening the store went: opened, or the reason why not; the path a damaged store was set
    // aside to (once); whether the backed-up state is still to be rebuilt from the cloud.
    struct OpenState {
        bool opened = false;
        std::optional<platform::Error> error;
        std::optional<std::string> setAsidePath;
        bool needsRebuild = false;
    };
    // On the serial queue: opens the store (when not open yet) and answers there.
    void openDataBase(std::function<void(OpenState)> resultBlock);
    // On the serial queue: the backed-up state has been taken from the cloud.
    void finishRebuild();
    // On the calling thread.
    std::optional<platform::Date> getLastModifyDateAfterCreate();
    // On the upload thread, then the serial queue: the manager's logout; both dictionaries emptied.
    void processLogout();

    CLWorkingThread& uniBackupUploadThread();
    const std::shared_ptr<platform::DispatchQueue>& workingQueue() const { return workingQueue_; }
    BackupDatabaseManager& dataBaseManager() { return *dataBaseManager_; }

    // Upload objects (on the upload thread; called elsewhere they re-post themselves there).
    void addAutoBackupUploadTask(UploadObject object);
    void addManualBackupUploadTask(UploadObject object);
    void removeAutoBackupUploadTask(UploadObject object);
    void removeManualBackupUploadTask(UploadObject object);
    void didFinishAutoBackupUploadTask(UploadObject object);
    void didFinishManualBackupUploadTask(UploadObject object);
    // On the calling thread: the object stored for the URL's asset id; none without one.
    UploadObject getAutoBackuptaskWith(const std::optional<std::string>& assetUrl);
    UploadObject getManualBackuptaskWith(const std::optional<std::string>& assetUrl);

    PhotoBackupDataCenter();
    ~PhotoBackupDataCenter();
    PhotoBackupDataCenter(const PhotoBackupDataCenter&) = delete;
    PhotoBackupDataCenter& operator=(const PhotoBackupDataCenter&) = delete;

private:
    struct TaskDict {
        std::mutex lock;
        std::unordered_map<std::string, UploadObject> objects;
    };
    // Runs `job` with the manager on the serial queue, holding the centre weakly.
    void submit(std::function<void(BackupDatabaseManager&)> job);
    // True on the upload thread; elsewhere posts `fn` there and answers false.
    bool onUploadThread(const std::function<void()>& fn);
    using TaskOp = void (*)(TaskDict&, const UploadObject&);
    // `op` on the dictionary, on the upload thread.
    void runWithTasks(const UploadObject& object, TaskOp op, TaskDict PhotoBackupDataCenter::*dict);
    static void addTask(TaskDict& dict, const UploadObject& object);
    static void removeTask(TaskDict& dict, const UploadObject& object);
    static UploadObject taskWith(TaskDict& dict, const std::optional<std::string>& assetUrl);
    static void finishOther(TaskDict& other, const UploadObject& finished);

    std::unique_ptr<BackupDatabaseManager> dataBaseManager_;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::unique_ptr<CLWorkingThread> bckupUloadThread_;
    TaskDict autoBackupTaskDict_;
    TaskDict manualBackupTaskDict_;
    // At the app's terminate: the upload thread's calls, then the jobs on the serial queue (those
    // calls' among them), then a save of what they changed, waited for.
    std::shared_ptr<void> terminateObserver_;
};
