// Turns batches of library assets into backup tasks, starts them one per request, hands the assets
// that need uploading to its backup upload queue and books every upload outcome into the backup
// database. Tells its owner when a task ended and when an upload reported a discard error; it never
// starts the next task by itself. All list work runs on the serial queue named after the class,
// and every callback of the manager runs there.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <deque>
#include <vector>

#include "backup/AutoBackupTask.h"
#include "backup/BackupDatabaseManager.h"
#include "platform/foundation/error.h"

class AssetInfo;
class AutoBackupUploadObject;
class BackupUploadManager;
struct AssetInfoValues;
namespace platform {
class DispatchQueue;
struct Notification;
}  // namespace platform

class BackupTaskDelegate {
public:
    virtual ~BackupTaskDelegate() = default;
    // The task ended and left the processing list; the rule is recomputed from the database.
    virtual void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule) = 0;
    // An upload state change of the task's upload object arrived, with its discard error (or none).
    virtual void onDiscardUploadError(const std::optional<platform::Error>& error,
                                      const std::shared_ptr<AutoBackupTask>& task) = 0;
};

class BackupTaskManager : public AutoBackupTaskDelegate, public std::enable_shared_from_this<BackupTaskManager> {
public:
    using TaskList = std::vector<std::shared_ptr<AutoBackupTask>>;
    using UrlsBlock = std::function<void(std::vector<std::string>)>;
    using RuleBlock = std::function<void(std::shared_ptr<AutoBackupRule>)>;
    // A task sent back after upload errors more often than this is dropped as discarded.
    static constexpr int kMaxRequeues = 4;

    ~BackupTaskManager() override;

    void setBackupDelegate(std::weak_ptr<BackupTaskDelegate> delegate) { backupDelegate_ = std::move(delegate); }
    virtual std::shared_ptr<BackupUploadManager> currentBackupUploadManager() const { return nullptr; }
    const std::shared_ptr<platform::DispatchQueue>& taskQueue() const { return taskQueue_; }

    void createBackupTaskWithAssets(std::vector<BackupAsset> assets, BackupAlbum group, UrlsBlock onAddAssetUrls);
    void startNextTask();
    void clearTaskByGroupUrl(std::optional<std::string> groupUrl, UrlsBlock onClearTask);
    virtual void stopAllTask();
    void queryBackupTaskList(std::function<void(TaskList pending, TaskList processing)> result);
    void getTaskRule(std::shared_ptr<AutoBackupTask> task, RuleBlock resultBlock);

    // AutoBackupTaskDelegate: what a started task asks for.
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task) override;
    void onProcessBackup(const std::shared_ptr<AutoBackupTask>& task) override;
    void onUpdateAssetInfo(const std::shared_ptr<AutoBackupTask>& task) override;

    // The observer of UMBackupUploadStateChangedNotification (on the posting thread).
    void backupUploadStateChangedNotification(const platform::Notification& note);
    void addNotify();
    void removeNotify();

protected:
    explicit BackupTaskManager(const std::string& queueName);
    // Registers the observers once.
    void _addNotify();
    void _removeNotify();
    // The kind of upload notifications this manager takes (UMBackupUploadTypeKey).
    virtual std::int64_t backupType() const = 0;
    // The data centre's bookkeeping of the object's current state (removed or finished).
    virtual void bookUploadState(const std::shared_ptr<AutoBackupUploadObject>& object) = 0;
    // On the queue: removes the task from both lists.
    void dropTask(const std::shared_ptr<AutoBackupTask>& task);
    bool inProcessing(const std::shared_ptr<AutoBackupTask>& task) const;
    void tellDiscard(const std::optional<platform::Error>& error, const std::shared_ptr<AutoBackupTask>& task);

    // The pending list's upkeep (queue only): a task joins it last, or leaves it.
    void pushPending(const std::shared_ptr<AutoBackupTask>& task);
    void pendingLeft(const AutoBackupTask& task);
    // Whether a task of the same asset and album waits in the pending list.
    bool pendingHolds(const AutoBackupTask& task) const;
    bool pendingHolds(const BackupAlbum& group, const std::string& assetUrl) const;

    // Pending, oldest first (queue only): a library's photos, taken from the front.
    std::deque<std::shared_ptr<AutoBackupTask>> taskList_;
    TaskList processingTaskList_;   // started, outcome awaited (queue only)
    bool isStopped_ = false;        // queue only

private:
    using RecordBlock = std::function<void(std::shared_ptr<AssetInfo>, std::optional<AssetInfoValues>)>;
    // The task's record fetched from the data centre, then `next` on the queue (the record only to
    // hand back to the data centre, the values to read).
    void fetchRecord(const std::shared_ptr<AutoBackupTask>& task, RecordBlock next);
    void didProcessBackup(const std::shared_ptr<AutoBackupTask>& task, std::optional<AssetInfoValues> record);
    void processAutoBackupStateChange(int state, const std::shared_ptr<AutoBackupTask>& task,
                                      const std::shared_ptr<AutoBackupUploadObject>& object);
    void processTransFinish(const std::shared_ptr<AutoBackupTask>& task,
                            const std::shared_ptr<AutoBackupUploadObject>& object);
    void processTransRemoved(const std::shared_ptr<AutoBackupTask>& task, bool finishWhenBackedUp);
    void processTransPause(const std::shared_ptr<AutoBackupTask>& task,
                           const std::shared_ptr<AutoBackupUploadObject>& object);
    void processTransError(const std::shared_ptr<AutoBackupTask>& task,
                           const std::shared_ptr<AutoBackupUploadObject>& object);
    void processDiscardTask(const std::shared_ptr<AutoBackupTask>& task, const std::optional<platform::Error>& error);

    std::shared_ptr<platform::DispatchQueue> taskQueue_;
    std::weak_ptr<BackupTaskDelegate> backupDelegate_;
    std::atomic<bool> addNty_{false};
    std::shared_ptr<void> stateObserver_;
    // Requeues after upload errors, by task (queue only).
    std::unordered_map<const AutoBackupTask*, int> requeues_;
    // The pending tasks by album and asset URL (queue only): an album read again while its photos
    // wait (a library changing under an import is read again at every change) makes no second
    // pending task of a photo.
    std::unordered_map<std::string, std::size_t> pendingKeys_;
};

class AutoBackupTaskManager : public BackupTaskManager {
public:
    static std::shared_ptr<AutoBackupTaskManager> create();
    std::shared_ptr<BackupUploadManager> currentBackupUploadManager() const override;
    // Started tasks whose outcome is awaited, at most: the upload queue holds the photos about to
    // be sent, and the rest of the library waits in the pending list.
    static constexpr std::size_t kStartedAtMost = 4;
    // Starts the oldest pending task when its album is watched (else drops it and reports it),
    // unless kStartedAtMost tasks are under way.
    void startNextTaskWithWatchGroups(std::vector<std::string> watchGroups,
                                      std::function<void(std::shared_ptr<AutoBackupTask>, std::shared_ptr<AutoBackupRule>)> onSkip);

protected:
    AutoBackupTaskManager() : BackupTaskManager("AutoBackupTaskManager") {}
    std::int64_t backupType() const override { return 0; }
    void bookUploadState(const std::shared_ptr<AutoBackupUploadObject>& object) override;
};

class ManualBackupTaskManager : public BackupTaskManager {
public:
    static std::shared_ptr<ManualBackupTaskManager> create();
    std::shared_ptr<BackupUploadManager> currentBackupUploadManager() const override;
    void stopAllTask() override;
    // On the caller's thread.
    void resumeBackup();
    void pauseBackup();

protected:
    ManualBackupTaskManager() : BackupTaskManager("ManualBackupTaskManager") {}
    std::int64_t backupType() const override { return 1; }
    void bookUploadState(const std::shared_ptr<AutoBackupUploadObject>& object) override;
};
