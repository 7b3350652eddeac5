// The transfer hub: owns the user's upload queue and favourite download queue, merges their tasks
// into the in-progress list (uploads and downloads, oldest first) and the finished lists (newest
// first), re-announces their events as the TM notifications (posted on its worker thread
// "TransferListManager", object none), counts them for the badges, routes commands on mixed
// selections, and keeps the mobile-data gate on while anything is in progress. One recursive lock
// guards the three lists. At sign-out it empties them, so no screen shows one account's transfers
// to the next.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/engine/UploadInterfaces.h"

class CLWorkingThread;
class SaveDownloadPhotosManager;
class TransferBaseTask;
class UploadManager;

inline constexpr const char* TMTransferReloadListDoneNotification = "TMTransferReloadListDoneNotification";
inline constexpr const char* TMUploadListRefreshNotification = "TMUploadListRefreshNotification";
inline constexpr const char* TMUploadListInsertedNotification = "TMUploadListInsertedNotification";
inline constexpr const char* TMUploadListRemovedNotification = "TMUploadListRemovedNotification";
inline constexpr const char* TMUploadStateChangeNotification = "TMUploadStateChangeNotification";
inline constexpr const char* TMUploadProgressNotification = "TMUploadProgressNotification";
inline constexpr const char* TMUploadFinishNotification = "TMUploadFinishNotification";
inline constexpr const char* TMUploadErrorNotification = "TMUploadErrorNotification";
inline constexpr const char* TMDownloadListRefreshNotification = "TMDownloadListRefreshNotification";
inline constexpr const char* TMDownloadListInsertedNotification = "TMDownloadListInsertedNotification";
inline constexpr const char* TMDownloadListRemovedNotification = "TMDownloadListRemovedNotification";
inline constexpr const char* TMDownloadStateChangeNotification = "TMDownloadStateChangeNotification";
inline constexpr const char* TMDownloadProgressNotification = "TMDownloadProgressNotification";
inline constexpr const char* TMDownloadFinishNotification = "TMDownloadFinishNotification";
inline constexpr const char* TMDownloadErrorNotification = "TMDownloadErrorNotification";

inline constexpr const char* TMUploadTaskKey = "TMUploadTaskKey";
inline constexpr const char* TMDownloadTaskKey = "TMDownloadTaskKey";
inline constexpr const char* TMUploadindTasksInsertKey = "TMUploadindTasksInsertKey";
inline constexpr const char* TMUploadDoneTasksInsertKey = "TMUploadDoneTasksInsertKey";
inline constexpr const char* TMUploadindTasksRemoveKey = "TMUploadindTasksRemoveKey";
inline constexpr const char* TMUploadDoneTasksRemoveKey = "TMUploadDoneTasksRemoveKey";
inline constexpr const char* TMDownloadindTasksInsertKey = "TMDownloadindTasksInsertKey";
inline constexpr const char* TMDownloadDoneTasksInsertKey = "TMDownloadDoneTasksInsertKey";
inline constexpr const char* TMDownloadindTasksRemoveKey = "TMDownloadindTasksRemoveKey";
inline constexpr const char* TMDownloadDoneTasksRemoveKey = "TMDownloadDoneTasksRemoveKey";

// The counts record.
inline constexpr const char* TMTransferingCountKey = "TMTransferingCountKey";
inline constexpr const char* TMErrorCountKey = "TMErrorCountKey";
inline constexpr const char* TMPauseCountKey = "TMPauseCountKey";

// Tasks of both kinds in one list: the very task objects of the queues.
using TransferTaskList = std::vector<std::shared_ptr<TransferBaseTask>>;

class TransferListManager final : public platform::Object,
                                  public NetworkMonitorManagerDelegete,
                                  public UploadManagerDelegate,
                                  public DownloadManagerDelegate,
                                  public std::enable_shared_from_this<TransferListManager> {
public:
    // Created on first use, never destroyed.
    static TransferListManager& instance();

    const std::shared_ptr<UploadManager>& uploadManager() const { return uploadManager_; }
    const std::shared_ptr<FavoriteDownloadManager>& favoriteDownloadManager() const { return favoriteDownloadManager_; }
    // The add-to-album manager installed now (the application installs it at start).
    std::shared_ptr<AddPhotosToAlbumInterface> addPhotosToAlbumManager() const { return upload_services::addPhotosToAlbum(); }

    // Copies of the lists taken under the hub lock (the elements are the live tasks).
    TransferTaskList transferList() const;
    UploadObjectList finishedUploadList() const;
    DownloadObjectList finishedDownloadList() const;
    std::recursive_mutex& lock() const { return lock_; }

    void reloadUploadList();
    void reloadDownloadList();

    // Commands: on the worker thread (re-posted there without waiting from elsewhere).
    void pauseList(const TransferTaskList& tasks);
    void resumeList(const TransferTaskList& tasks);
    void removeTransferList(const TransferTaskList& tasks);
    void pauseAll();
    void resumeAll();
    void removeAllTransferList();
    void removeFinishedUploadList(const TransferTaskList& tasks);
    void removeAllFinishedUploadList();
    void removeFinishedDownloadList(const TransferTaskList& tasks);
    void removeAllfinishedDownloadList();

    // On the calling thread.
    platform::Dictionary getTransferCounts() const;
    // Computed on the worker thread; the block runs there.
    void reqTransferCountsWithBlock(std::function<void(const platform::Dictionary&)> block);

    // The gate's operations.
    void networkMonitorShouldPauseTask() override { pauseAll(); }
    void networkMonitorShouldKeepOnTask() override { resumeAll(); }

    // Queue callbacks: each re-posts itself to the worker thread.
    void onFinishReloadUploadlist(const UploadObjectList& list) override;
    void onRemoveAllUpload() override;
    void onAddUploads(const UploadObjectList& tasks) override;
    void onRemoveUploads(const UploadObjectList& tasks) override;
    void onUploadStateChange(const std::shared_ptr<UploadObject>& task) override;
    void onUploadProgress(const std::shared_ptr<UploadObject>& task) override;
    void onUploadFinish(const std::shared_ptr<UploadObject>& task) override;
    void onUploadError(const std::shared_ptr<UploadObject>& task) override;
    void onFinishReloadDownloadList(const DownloadObjectList& list) override;
    void onAddDownLoads(const DownloadObjectList& tasks) override;
    void onRemoveDownLoads(const DownloadObjectList& tasks) override;
    void onUpdateDownload(const DownloadObjectPtr& task) override;
    void onDownLoadStateChange(const DownloadObjectPtr& task) override;
    void onDownLoadProgress(const DownloadObjectPtr& task) override;
    void onDownLoadFinish(const DownloadObjectPtr& task) override;
    void onDownLoadError(const DownloadObjectPtr& task) override;

    // Runs `fn` on the worker thread and waits for it (tests, to let earlier work settle).
    void performAndWait(std::function<void()> fn);

    TransferListManager();
    ~TransferListManager() override;

private:
    // The worker-thread part of onDownLoadFinish.
    void processDownLoadFinishOnThread(const DownloadObjectPtr& task);
    struct Split {
        UploadObjectList uploads;
        DownloadObjectList downloads;
    };
    void setUp();
    // On the worker: false. Elsewhere: posts `fn` there and returns true.
    bool onWorker(std::function<void()> fn);
    static Split split(const TransferTaskList& tasks);
    bool inTransferList(const TransferBaseTask* task) const;
    void eraseFromTransferList(const TransferBaseTask* task);
    void insertIntoTransferList(const std::shared_ptr<TransferBaseTask>& task);
    void startGate();
    void stopGate();
    void clearForSignOut();
    void post(const char* name, platform::Dictionary userInfo = {});

    // The steps both kinds of task share; `Kind` names the task class, its finished list and its
    // notifications (defined with the operations).
    template <class Kind>
    auto& finishedList();
    template <class Kind>
    void insertTask(const std::shared_ptr<typename Kind::Task>& task);
    template <class Kind>
    void mergeReload(const std::vector<std::shared_ptr<typename Kind::Task>>& list);
    template <class Kind>
    void addTasks(const std::vector<std::shared_ptr<typename Kind::Task>>& tasks);
    template <class Kind>
    void removeTasks(const std::vector<std::shared_ptr<typename Kind::Task>>& tasks);
    template <class Kind>
    void changeState(const std::shared_ptr<typename Kind::Task>& task);
    // Moves a finished task out of the in-progress list; false when it was not there.
    template <class Kind>
    bool moveToFinished(const std::shared_ptr<typename Kind::Task>& task);
    template <class Kind>
    void postIfListed(const std::shared_ptr<typename Kind::Task>& task, const char* name);

    mutable std::recursive_mutex lock_;
    TransferTaskList transferList_;
    UploadObjectList finishedUploadList_;
    DownloadObjectList finishedDownloadList_;
    // Set by the caller of a reload, cleared on the worker by its merge.
    std::atomic<bool> bReloadingUploadlist_{false};
    std::atomic<bool> bReloadingDownloadlist_{false};
    std::unique_ptr<CLWorkingThread> workThread_;
    std::shared_ptr<SaveDownloadPhotosManager> savePhotoManager_;
    std::shared_ptr<UploadManager> uploadManager_;
    std::shared_ptr<FavoriteDownloadManager> favoriteDownloadManager_;
    std::shared_ptr<platform::NotificationCenter::Token> logoutToken_;
};
