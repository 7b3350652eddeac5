// The automatic photo backup service: the signed-in user's auto-backup settings, the service state
// machine (0 stopped, 1 running, 2 paused, 3 starting), the task flow from the library watcher's
// batches to the task manager and the pending set, the backup conditions (network, battery,
// charging), background running, the watched albums, the backed-up photo queries and the local
// deletion. Public operations re-post themselves to the working thread "PhotoAutoBackupService";
// retries and the host probe run on the idle thread "PhotoAutoBackupIdle". Notifications are
// posted on the thread where the work runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "backup/AssetsLibraryWatcher.h"
#include "backup/BackupTaskManager.h"
#include "backup/PhotoAutoBackupChecker.h"
#include "backup/ServicePhotoListManager.h"
#include "platform/foundation/observable.h"
#include "platform/foundation/value.h"

class CLWorkingThread;
class CloudAPIError;
class CARespFile;
class CARespListFiles;
class CloudAPITask;
class AutoBackupUploadManager;
class DeleteBackupPhotoReminder;
namespace platform::ui {
class ViewController;
}
namespace platform {
class Timer;
namespace ui {
enum class BackgroundFetchResult;
}
}  // namespace platform

inline constexpr const char* UMPhotoAutoBackupChangeNotification = "UMPhotoAutoBackupChangeNotification";
inline constexpr const char* UMPhotoBackupCountKey = "UMPhotoBackupCountKey";
inline constexpr const char* PhotoAutoBackupEnableStateChangedNotification = "PhotoAutoBackupEnableStateChangedNotification";
inline constexpr const char* PhotoAutoBackupUserActionStateChangeNotification =
    "PhotoAutoBackupUserActionStateChangeNotification";
inline constexpr const char* UMDidAddAssetsGroupNotification = "UMDidAddAssetsGroupNotification";
inline constexpr const char* UMDidRemoveAssetsGroupFinishedNotification = "UMDidRemoveAssetsGroupFinishedNotification";
inline constexpr const char* UMCurWatchGroupsLoadFinishedNotification = "UMCurWatchGroupsLoadFinishedNotification";
inline constexpr const char* UMNewPhotosNotification = "UMNewPhotosNotification";
inline constexpr const char* UMWatchKey = "UMWatchKey";
inline constexpr const char* UMDeleteKey = "UMDeleteKey";

// The per-user mark that the default album was set up to be watched, as the photo backup guide
// writes it, and the album type it watches (the saved photos).
inline constexpr const char* kDefaultAlbumSetUpKey = "kAutoBackUpPhotoService";
inline constexpr std::int64_t kSavedPhotosGroupType = 16;
// Photo library access: not yet asked, granted.
inline constexpr int kPhotoAccessNotDetermined = 0;
inline constexpr int kPhotoAccessAuthorised = 3;
// The reasons a switched-on service gives while it cannot read the albums.
inline constexpr const char* kNoPhotoAccessReason = "no access to the photos";
inline constexpr const char* kPhotoAccessAskedReason = "waiting for access to the photos";

class PhotoAutoBackupService : public AssetsLibraryWatcherDelegate,
                               public BackupTaskDelegate,
                               public PhotoAutoBackupDataSource,
                               public ServicePhotoListManagerDelegate,
                               public std::enable_shared_from_this<PhotoAutoBackupService> {
public:
    enum State : std::int32_t { Stopped = 0, Running = 1, Paused = 2, Starting = 3 };
    using UrlsBlock = std::function<void(std::optional<std::vector<std::string>>)>;

    // Process-wide, made on first use and never destroyed.
    static PhotoAutoBackupService& instance();
    ~PhotoAutoBackupService() override;

    // --- Settings of the signed-in user ("<key>_<user tag>"). Getters re-read the stored value.
    bool enableAutoBackup();
    void setEnableAutoBackup(bool enable);
    // Whether the signed-in user switched automatic backup on (it is also on, unstored, by default).
    // Asks no service into being.
    static bool switchedOn();
    std::int32_t supportNetWorkType();
    void setSupportNetWorkType(std::int32_t type);
    std::int64_t userActionBackupState();
    void setUserActionBackupState(std::int64_t state);
    std::uint64_t ignoreAssetOption();
    void setIgnoreAssetOption(std::uint64_t option);
    std::uint64_t autoBackupCondition();
    void setAutoBackupCondition(std::uint64_t condition);
    std::int32_t autoDeleteStategy();
    void setAutoDeleteStategy(std::int32_t strategy);
    void getLastBackupDate(std::function<void(std::optional<platform::Date>)> resultBlock);
    void saveLastBackupDate();
    static std::optional<std::string> getUserTag();
    // Follows the switch (its last value written), for the screens.
    platform::Observable<bool>& enableAutoBackupProperty() { return enableAutoBackupObservable_; }

    // --- States.
    std::int32_t serviceState() const { return serviceState_; }
    std::int32_t lastState() const { return lastState_; }
    // Why the service stopped on its own (the backup database could not be opened); none while it
    // runs or after a stop the user or a condition asked for.
    std::optional<std::string> stopReason() const;
    // Whether the backed-up state is being taken again from the cloud backup folder, after a
    // damaged backup database was set aside.
    bool isRebuilding() const { return rebuilding_; }
    // Loads the upload list and starts watching the albums, for the signed-in user.
    void InitService();
    void StartService();
    void StopService();
    void PauseService();
    void ResumeService();
    void StartServiceAfterWatchPrepare();
    void GetUserInfo();
    void queryAutoBackupStateInfo();
    void checkUnBackupPhotos();
    void stopCheckUnBackupPhotos();

    // --- Task flow.
    std::int64_t getPhotoBackupCount();
    bool isChecking();
    void getBackupProgress(std::function<void(std::int64_t count, std::int64_t userAction, bool checking,
                                              std::optional<platform::Date> date)> block);
    std::shared_ptr<const platform::Asset> getUploadingAsset();
    void clearTaskByGroupUrl(const std::optional<std::string>& groupUrl);

    // --- Conditions and background.
    bool canUseAutoBackup();
    // The first unmet backup condition, in the order canUseAutoBackup() tests them; empty when all hold.
    std::string unmetCondition();
    bool canUseNetWork();
    bool batteryTooLow();
    bool shouldCharge();
    void processNetworkChange();
    void processAutoBackupContionChange();
    void startNetworkCheckTimer();
    // Main thread.
    // Answers when the backup it wakes is done or cannot run, at the latest at its 29 s limit; the
    // log says why, in a line "background fetch: WHY".
    void precessApplication(std::function<void(platform::ui::BackgroundFetchResult)> completion);
    void didEnterBackground();
    void precessApplicationDidBecomeActive();
    void checkBackgroundFetchEnable(std::function<void(bool)> callback);
    static bool isBackgroundFetchEnable();
    void backgroundFetchStartService();
    void stopTimer();
    bool hasScanningCheck() const;
    bool hasBackingUpCheck() const;
    // How often the scanning check has asked for the task lists (tests).
    std::int64_t scanningCheckCount() const { return scanningChecks_; }

    // --- Watched albums.
    void starWatchDefualtAssestGroup(std::int64_t types);
    std::int64_t defGroupTypes() const { return defGroupTypes_; }
    bool bWatchPrepare() const { return bWatchPrepare_; }
    std::optional<std::vector<std::string>> watchGroups() const;
    void GetCurWatchGroups(bool refresh, UrlsBlock resultBlock);
    void LoadCurWatchGroups();
    void addAssetsGroup(const std::shared_ptr<const platform::AssetsGroup>& group);
    void removeAssetsGroupWithUrl(const std::string& groupUrl);

    // --- Backed-up photos and local deletion.
    void queryBackupALAssets(std::function<void(std::optional<std::vector<std::string>>, std::optional<platform::Error>)> block);
    // 0 deleted, 1 another deletion is running, 2 nothing deleted.
    void deleteAssetUrls(const std::vector<std::string>& assetUrls, std::function<void(std::int32_t)> finishBlock);
    void removeLocalDataByAssetUrls(const std::vector<std::string>& assetUrls);
    bool isLocalAssetsDeleting() const { return isLocalAssetsDeleting_; }

    // --- The newest photo of a cloud folder. Returns the cached reply (with `immediate`) and asks
    // for a fresh one, which lands in the folder's cache file.
    std::shared_ptr<CARespListFiles> LoadNewImagesWithFolderId(std::int64_t folderId, bool immediate);
    std::string getCacheDir();
    std::string getLastPhotosCachePath(std::int64_t folderId);
    // Whether a failed newest-photo request waits for its retry (tests).
    bool hasLastPhotosRetry() const;

    // PhotoAutoBackupDataSource.
    std::optional<std::vector<std::string>> currentPhotoAutoBackupAssetsGroupUrls() override;
    void getCurrentPhotoAutoBackupAssetUrls(UrlsBlock resultBlock) override;

    // AssetsLibraryWatcherDelegate (the library's thread).
    void onDeleteAssetsGroupUrl(const std::string& groupUrl, bool watch) override;
    void onInsertAssetsGroup(const Group& group, bool watch) override;
    void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) override;
    void onWatchPrepare() override;
    void onDefaultWatchGroup(const Group& group) override;
    void onEndChecking() override;
    void onStartChecking() override;

    // ServicePhotoListManagerDelegate: the cloud backup folder's files, for a rebuilt database.
    void OnServicePhotoListResponse(const CAFileList& files) override;
    void ServicePhotoListStopWithError(const CloudAPIError& error) override;

    // BackupTaskDelegate (the task manager's queue).
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule) override;
    void onDiscardUploadError(const std::optional<platform::Error>& error,
                              const std::shared_ptr<AutoBackupTask>& task) override;

    CLWorkingThread& workThread() { return *workThread_; }
    CLWorkingThread& idleThread() { return *idleThread_; }
    const std::shared_ptr<AssetsLibraryWatcher>& watcher() const { return watcher_; }
    const std::shared_ptr<AutoBackupTaskManager>& taskManager() const { return taskManager_; }
    std::int64_t startAttempts() const { return nStartTimes_; }
    const std::shared_ptr<PhotoAutoBackupChecker>& backupChecker() const { return backupChecker_; }
    const std::shared_ptr<DeleteBackupPhotoReminder>& deletePhotoReminder() const { return deletePhotoReminder_; }

private:
    PhotoAutoBackupService();
    void init();
    struct Batch {
        std::vector<Asset> assets;
        Group group;
    };

    static std::string settingKey(const char* name);
    void didEnableAutoBackup(bool enable);
    // Switched on for a signed-in user whose service nothing set up yet (no photo backup guide was
    // accepted, as on a tablet): the default album is watched, once per user, and the service set
    // up, as when the guide is left. On the main loop, after the caller's own set-up.
    void setUpWhenSwitchedOn();
    void processUserAction();
    void UserActionPauseBackup();
    void UserActionResumeBackup();
    void delayStartService();
    void onUserInfoAnswer(bool success);
    void InitServiceList();
    void processDataBaseOpen(bool opened, std::optional<platform::Error> error, std::optional<std::string> setAsidePath,
                             bool needsRebuild);
    void setStopReason(std::optional<std::string> reason);
    // Answers a waiting background fetch by the pending count; `why` is its reason (main thread).
    void endFetch(const std::string& why);
    static void logFetchOutcome(const std::string& why);
    void ProcessServicePhotoListResponse(std::vector<std::shared_ptr<CARespFile>> list);
    void postCount(std::int64_t count);
    void postPendingCount() { postCount(getPhotoBackupCount()); }
    void armProcTimer();
    void processTimer();
    void processNewAssetsArray(const Batch& batch);
    void processAddAssetUrls(const std::vector<std::string>& urls);
    void ProcessNextTask();
    void processSkipTask(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule);
    void processTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule);
    void processDiscardTask(const std::shared_ptr<AutoBackupTask>& task);
    void removePending(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule);
    void reevaluateConditions();
    void checkNetworkTimer();
    void armLocDataSaveTimer();
    void startPreventSleep();
    void stopPreventSleep();
    void armScanningCheck();
    void processIsScaningTimer();
    void processIsBackupingTimer();
    void showOpenBackgroundFetchTipsAlert();
    void InitAssetsGroupWatch();
    void processInitAssetsGroupWatch(std::optional<std::vector<std::string>> urls);
    void ProcessChangeForWatchGroups(const std::vector<std::string>& urls);
    void setWatchGroups(std::vector<std::string> urls);
    void processAddForAssetsGroup(const Group& group);
    void processFinishAddForAssetsGroup(const Group& group);
    void processDeleteAssetsGroupUrl(const std::string& url);
    void processFinishDeleteAssetsGroupUrl(const std::string& url);
    void UnInitAssetsGroupWatch();
    void loginFinishedNotification();
    void logoutFinishNotification();
    void clearUserData();
    void addNotify();
    void processLastPhotosResponse(std::int64_t folderId, std::shared_ptr<CARespListFiles> reply,
                                   std::optional<std::int64_t> errorCode);
    // Runs `fn` on the working thread: in place there, else posted (true when posted).
    bool onWorkThread(std::function<void()> fn);

    std::unique_ptr<CLWorkingThread> workThread_;
    std::unique_ptr<CLWorkingThread> idleThread_;
    std::shared_ptr<AssetsLibraryWatcher> watcher_;
    std::shared_ptr<AutoBackupTaskManager> taskManager_;
    std::shared_ptr<AutoBackupUploadManager> uploadManager_;
    std::shared_ptr<PhotoAutoBackupChecker> backupChecker_;
    std::shared_ptr<DeleteBackupPhotoReminder> deletePhotoReminder_;

    std::atomic<std::int32_t> serviceState_{Stopped};
    std::atomic<std::int32_t> lastState_{Stopped};
    std::atomic<bool> delayStart_{false};
    std::atomic<std::int64_t> nStartTimes_{0};
    std::atomic<bool> bWatchPrepare_{false};
    // InitService() ran since the sign-in.
    std::atomic<bool> serviceSetUp_{false};
    std::atomic<std::int64_t> defGroupTypes_{0};
    std::atomic<bool> bNetAble_{true};
    std::atomic<bool> isLocalAssetsDeleting_{false};
    std::atomic<std::int64_t> watchingAssets_{0};
    std::atomic<std::int64_t> scanningChecks_{0};

    // Cached settings (written from several threads).
    std::atomic<bool> bEnableAutoBackup_{true};
    std::atomic<std::int32_t> supportNetWorkType_{0};
    std::atomic<std::int64_t> userActionBackupState_{0};
    std::atomic<std::uint64_t> ignoreAssetOption_{0};
    std::atomic<std::uint64_t> autoBackupCondition_{0};
    platform::Observable<bool> enableAutoBackupObservable_{true};

    mutable std::mutex watchGroupsLock_;
    std::optional<std::vector<std::string>> watchGroups_;
    std::mutex timerTaskListLock_;
    std::deque<Batch> timerTaskList_;   // taken from the front, one a tick
    std::mutex processingLock_;
    // The photos waiting or under way, by URL: each batch of a library read lists them all again.
    std::unordered_set<std::string> processingAssets_;

    // Timers: the working thread's (tick, save), the idle thread's (host probe, delayed starts),
    // the main thread's (background checks, fetch limit).
    std::shared_ptr<platform::Timer> procTimer_;
    std::shared_ptr<platform::Timer> locDataSaveTimer_;
    std::shared_ptr<platform::Timer> checkNetTimer_;
    std::shared_ptr<platform::Timer> delayStartTimer_;
    // The working thread's: StartServiceAfterWatchPrepare() asking again until the watch is prepared.
    std::shared_ptr<platform::Timer> watchPrepareRetryTimer_;
    mutable std::mutex mainTimersLock_;
    std::shared_ptr<platform::Timer> checkIsScaningTimer_;
    std::shared_ptr<platform::Timer> checkBackupingTimer_;
    // Main thread: the background fetch waiting for its answer, its limit and the last answer's reason.
    std::function<void(platform::ui::BackgroundFetchResult)> fetchCompletion_;
    std::shared_ptr<platform::Timer> fetchLimit_;
    // Main thread.
    std::shared_ptr<platform::ui::ViewController> confirmCtrl_;

    mutable std::mutex lastPhotosLock_;
    std::optional<platform::Dictionary> lastPhotosCache_;
    std::optional<std::string> sCacheDir_;
    std::shared_ptr<CloudAPITask> lastImagesReqTask_;
    std::shared_ptr<platform::Timer> lastPhotosRetry_;
    std::shared_ptr<void> listDelegate_;

    std::vector<std::shared_ptr<void>> observers_;
    std::shared_ptr<void> userInfoDelegate_;

    mutable std::mutex stopReasonLock_;
    std::optional<std::string> stopReason_;
    std::atomic<bool> rebuilding_{false};
    // The cloud backup folder's listing, made while a rebuilt database takes its state from it.
    std::shared_ptr<ServicePhotoListManager> servicePhotoList_;
};
