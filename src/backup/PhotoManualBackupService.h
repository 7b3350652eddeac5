// Manual photo backup: the user sorts the photos of the saved-photos album into back up, later and
// delete; the decisions are kept per signed-in user in three list files, a query classifies every
// photo into five lists, the photos chosen for backup go through the manual backup task manager
// under the user's network rule, and chosen photos can be deleted from the device. Public
// operations re-post themselves onto the serial queue "PhotoManualBackupService"; their
// completions and PhotoManualBackupTaskListChangedNotification come on that queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backup/AssetsLibraryWatcher.h"
#include "backup/BackupRecords.h"
#include "backup/BackupTaskManager.h"
#include "platform/foundation/object.h"

class ManualBackupAssetsLibraryWatcher;
namespace platform {
class DispatchQueue;
}

// Posted with no object; userInfo: the task list (a PhotoManualBackupTaskList) and the state (an
// integer).
inline constexpr const char* PhotoManualBackupTaskListChangedNotification = "PhotoManualBackupTaskListChangedNotification";
inline constexpr const char* PhotoManualBackupTaskListKey = "PhotoManualBackupTaskListKey";
inline constexpr const char* PhotoManualBackupStateKey = "PhotoManualBackupStateKey";

// The manual backup task list of the notification: processing tasks first, then pending ones.
class PhotoManualBackupTaskList : public platform::Object {
public:
    std::vector<std::shared_ptr<AutoBackupTask>> tasks;
};

class PhotoManualBackupService : public AssetsLibraryWatcherDelegate,
                                 public BackupTaskDelegate,
                                 public std::enable_shared_from_this<PhotoManualBackupService> {
public:
    enum State : std::int64_t { Stopped = 0, BackingUp = 1, Waiting = 2 };
    // Results of deleteAssets.
    enum DeleteResult : std::int32_t { Deleted = 0, AnotherDeletionRuns = 1, NothingDeleted = 2 };

    using Information = std::shared_ptr<BackupAssetInformation>;
    using InformationList = std::vector<Information>;
    using TaskList = BackupTaskManager::TaskList;
    // The service's own five lists, in this order: not backed up, pending, later, back up, delete.
    // Valid during the call only (copy what is kept).
    using ListsBlock = std::function<void(const InformationList& unBackup, const InformationList& pending,
                                          const InformationList& wait, const InformationList& shouldBackup,
                                          const InformationList& shouldDelete)>;
    using StateBlock = std::function<void(std::int64_t state)>;
    using DeleteBlock = std::function<void(std::int32_t result, const InformationList& shouldDelete)>;

    // Process-wide, made on first use and never destroyed.
    static PhotoManualBackupService& instance();
    // A service of its own (tests): its own queue, watcher and task manager.
    static std::shared_ptr<PhotoManualBackupService> create();
    ~PhotoManualBackupService() override;
    PhotoManualBackupService(const PhotoManualBackupService&) = delete;
    PhotoManualBackupService& operator=(const PhotoManualBackupService&) = delete;

    // --- Lists and decisions (on the queue).
    void queryPhotoBackupList(ListsBlock resultBlock, bool reScan);
    void getPhotoBackupList(ListsBlock resultBlock);
    void cancelQueryPhotoBackupList();
    void toBackupAssets(InformationList assets, ListsBlock resultBlock);
    void toWaitWithAsset(InformationList assets, ListsBlock resultBlock);
    void toProcessAsset(InformationList assets, ListsBlock resultBlock);
    void toRemoveAsset(InformationList assets, ListsBlock resultBlock);
    void getInformationsForAssets(std::vector<std::shared_ptr<const platform::Asset>> assets,
                                  std::function<void(InformationList)> resultBlock);

    // --- Settings of the signed-in user ("<key>_<user tag>"), on the caller's thread. Without a
    // user the getters answer 0 and the setters do nothing.
    std::int32_t supportNetWorkType();
    void setSupportNetWorkType(std::int32_t type);
    std::int64_t userActionBackupState();
    void setUserActionBackupState(std::int64_t state);

    // --- The list files of the signed-in user; none without a user or when the directory
    // cannot be made.
    std::optional<std::string> cacheDirectory();
    std::optional<std::string> getShouldBackupCachePath();
    std::optional<std::string> getWaitCachePath();
    std::optional<std::string> getShouldDeleteCachePath();
    // Empty before sign-in.
    std::string getUserTag();

    // --- Running.
    void initUserData();
    void clearUserData();
    void startBackup(StateBlock resultBlock);
    void stopBackup(StateBlock resultBlock);
    void getBackupState(StateBlock resultBlock);
    void queryPhotoBackupTaskList(std::function<void(TaskList)> resultBlock);
    // On the caller's thread.
    bool canUseNetWork();
    bool canBackup() { return canUseNetWork(); }
    void processNetworkChange();
    void resumeBackup();
    void pauseBackup();
    // 0 deleted, 1 another deletion runs, 2 nothing deleted; with the delete list.
    void deleteAssets(std::vector<std::shared_ptr<const platform::Asset>> assets, DeleteBlock finishBlock);

    // --- AssetsLibraryWatcherDelegate.
    void onDeleteAssetsGroupUrl(const std::string& groupUrl, bool watch) override;
    void onInsertAssetsGroup(const Group& group, bool watch) override;
    void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) override;
    void onWatchPrepare() override;
    void onDefaultWatchGroup(const Group& group) override;
    void onEndChecking() override;
    void onStartChecking() override;

    // --- BackupTaskDelegate (on the task manager's queue).
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule) override;
    void onDiscardUploadError(const std::optional<platform::Error>& error,
                              const std::shared_ptr<AutoBackupTask>& task) override;

    // --- Inspection (tests, host).
    std::int64_t serviceState() const { return serviceState_.load(); }
    bool prepareWatch() const { return prepareWatch_.load(); }
    bool isUserDataLoad() const { return isUserDataLoad_.load(); }
    const std::shared_ptr<ManualBackupAssetsLibraryWatcher>& assetsWatcher() const { return assetsWatcher_; }
    const std::shared_ptr<ManualBackupTaskManager>& backupTaskManager() const { return backupTaskManager_; }
    const std::shared_ptr<platform::DispatchQueue>& workQueue() const { return workQueue_; }

private:
    PhotoManualBackupService();
    void init();
    struct Query;
    using DecisionMap = std::map<std::string, std::shared_ptr<BackupPhotoInfo>>;
    enum class MapKind { Wait, ShouldBackup, ShouldDelete };

    // Runs `fn` on the queue while the service lives.
    void onQueue(std::function<void()> fn);
    void answerLists(const ListsBlock& block) const;

    // Query (queue only).
    void runQuery(ListsBlock resultBlock);
    void stopQueryPhotoBackupList();
    void processCancelQueryPhotoBackupList();
    void clearAllCurrentList();
    void delayRunBlock(std::function<void()> block);
    void finishTest(const std::shared_ptr<Query>& query);
    void didQueryAsssetInfo(std::optional<std::int64_t> status, const Asset& asset, const Group& group);

    // Decisions (queue only).
    DecisionMap& mapOf(MapKind kind);
    std::optional<std::string> pathOf(MapKind kind);
    void writeMap(MapKind kind);
    DecisionMap readMap(MapKind kind);
    std::optional<std::string> cachePath(std::optional<std::string>& field, const char* fileName);
    std::shared_ptr<BackupPhotoInfo> newDecision(const Information& information) const;
    void createBackupTask(const Asset& asset, const Group& group);
    // On the queue: `step` for each record with an asset id (it notes the maps it changed), then
    // the changed maps written in `writeOrder`, then the lists answered.
    using MoveStep = std::function<void(const Information& info, const std::string& assetId, std::set<MapKind>& changed)>;
    void moveRecords(InformationList assets, ListsBlock resultBlock, std::vector<MapKind> writeOrder, MoveStep step);

    // Running (queue only unless noted).
    void loadUserData();
    void setFirstState();
    void initBackupTask();
    void processCreateBackup(const Asset& asset, const Group& group);
    void saveTempGroup(const Group& group);
    void startNextBackupTask();
    // Any thread: posts startNextBackupTask and announces when tasks were added.
    void didCreateBackupTaskWithAssetUrls(const std::vector<std::string>& assetUrls);
    void announceTaskList();
    void removeLocalDataByAssetUrls(const std::vector<std::string>& assetUrls);
    void addNotify();
    void removeNotify();
    void initAssetsWatcher();

    std::string settingKey(const char* name);

    // Cached settings, read on any thread.
    std::atomic<std::int32_t> supportNetWorkType_{0};
    std::atomic<std::int64_t> userActionBackupState_{0};
    std::atomic<bool> prepareWatch_{false};
    std::atomic<bool> isUserDataLoad_{false};
    std::atomic<std::int64_t> serviceState_{Stopped};
    // Queue only.
    bool pendingQuery_ = false;
    bool cancelQuery_ = false;
    bool isLocalAssetsDeleting_ = false;
    std::shared_ptr<Query> currentQuery_;
    InformationList currentUnBackupList_;
    InformationList currentPendingList_;
    InformationList currentWaitList_;
    InformationList currentShouldBakcupList_;
    InformationList currentShouldDeleteList_;
    std::map<std::string, Information> assetInfomationDict_;
    DecisionMap waitDict_;
    DecisionMap shouldBackupDict_;
    DecisionMap shouldDeleteDict_;
    std::map<std::string, Group> groupDict_;
    // Paths and tag: guarded, read by the getters on any thread.
    std::mutex pathMutex_;
    std::optional<std::string> waitCachePath_;
    std::optional<std::string> shouldBackupCachePath_;
    std::optional<std::string> shouldDeleteCachePath_;
    std::string sUserTag_;

    std::shared_ptr<platform::DispatchQueue> workQueue_;
    std::shared_ptr<ManualBackupAssetsLibraryWatcher> assetsWatcher_;
    std::shared_ptr<ManualBackupTaskManager> backupTaskManager_;
    std::atomic<bool> addNty_{false};
    std::shared_ptr<void> networkObserver_;
};
