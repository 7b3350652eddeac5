// The engine of a download queue: an ordered list of download tasks of which at most one runs, kept
// on disk as an XML task list, changed only on the queue's worker thread (named after its class), and
// announcing every change with the `DM` notifications. Operations that change the list re-post
// themselves to the worker when called elsewhere and return at once. The list is written again
// when the app terminates, before it ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CmnLib/CLWorkingThread.h"
#include "platform/foundation/object.h"
#include "transfer/engine/DownloadObject.h"

class TaskListFile;

inline constexpr const char* DMDownloadStateChangedNotification = "DMDownloadStateChangedNotification";
inline constexpr const char* DMDownloadProgressChangedNotification = "DMDownloadProgressChangedNotification";
inline constexpr const char* DMDownloadCountChangedNotification = "DMDownloadCountChangedNotification";
inline constexpr const char* DMDownloadErrorNotification = "DMDownloadErrorNotification";
inline constexpr const char* DMDownloadStateKey = "DMDownloadStateKey";
inline constexpr const char* DMDownloadProgressKey = "DMDownloadProgressKey";
inline constexpr const char* DMDownloadManager = "DMDownloadManager";
inline constexpr const char* DownloadErrorDomain = "DownloadErrorDomain";

using DownloadObjectPtr = std::shared_ptr<DownloadObject>;
using DownloadObjectList = std::vector<DownloadObjectPtr>;

// An insertion request carried to the worker thread.
struct DownloadTaskInfo {
    std::shared_ptr<CARespFile> file;
    std::uint64_t index = 0;
    std::function<void(std::optional<DownloadObjectList>)> onResult;
};

// A take-over request of the favourite queue carried to the worker thread.
struct DownloadTaskBlockContainer {
    DownloadObjectPtr task;
    std::function<void(DownloadObjectList)> onResult;
};

class DownloadManager : public platform::Object,
                        public DownloadObjectDelegate,
                        public std::enable_shared_from_this<DownloadManager> {
public:
    using Result = std::function<void(std::optional<DownloadObjectList>)>;
    // Insertion index meaning the end of the list.
    static constexpr std::uint64_t kAtEnd = ~std::uint64_t{0};

    ~DownloadManager() override;

    // Loads the task list once (on the worker); always true.
    bool reloadDownloadList();
    // Posts the count notification here, then writes the list on the worker.
    virtual void SaveDownloadList();
    virtual std::string downloadDirectory() = 0;
    std::string downloadInfoFilePath();
    std::string downloadInfoTempFilePath();

    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, Result onResult);
    virtual void InsertDownloadTask(std::shared_ptr<DownloadTaskInfo> info);
    void insertDownloadObject(const DownloadObjectPtr& task, std::uint64_t index);

    void PauseDownload(DownloadObjectPtr task);
    void PauseDownloads(DownloadObjectList tasks);
    void ResumeDownload(DownloadObjectPtr task);
    void ResumeDownloads(DownloadObjectList tasks);
    // Through any queue: the favourite queue drops the file too.
    void RemoveDownload(DownloadObjectPtr task);
    virtual void RemoveDownloads(DownloadObjectList tasks);
    virtual void _RemoveDownload(DownloadObjectPtr task);
    // Lets the task go without stopping it (it changes owner).
    virtual void RemoveDownloadWithNoStop(DownloadObjectPtr task);
    void PauseAll();
    void resumeAll();
    virtual void removeAll();
    void releaseSpaces();
    virtual void updateLastDownloadDate(DownloadObjectPtr task);

    // Queries, on the caller's thread, over the newest-first snapshot.
    DownloadObjectList GetDownloadTaskList() const;          // neither finished nor removed
    DownloadObjectList GetDownloadTaskPendingList() const;   // not finished
    DownloadObjectList GetDownloadTaskFinishedList() const;
    // The favourite queue's task for the file first, then this queue's.
    DownloadObjectPtr GetDownloadTaskByFileId(std::int64_t fileId) const;
    DownloadObjectPtr _GetDownloadTaskByFileId(std::int64_t fileId) const;
    static float getDownloadProgress(const DownloadObjectPtr& task);
    // The task's state; 0 for none.
    static std::int64_t getDownloadState(const DownloadObjectPtr& task) { return task ? task->state() : 0; }
    bool isTransfering() const { return transferring_.load(); }

    // Task reports, on the main thread.
    void DownloadStateChanged(const DownloadObjectPtr& task) override;
    void DownloadResponse(const DownloadObjectPtr& task) override;
    void DownloadData(const DownloadObjectPtr& task) override;
    void DownloadFinish(const DownloadObjectPtr& task) override;
    void DownloadError(const DownloadObjectPtr& task) override;

protected:
    void DownloadFinishBody(const DownloadObjectPtr& task);   // wrapped by usage reporting

    explicit DownloadManager(const std::string& threadName);

    // On the worker: false. Elsewhere: posts `fn` there and returns true.
    bool perform(std::function<void()> fn);
    // Asks the installed keep-awake service to keep the device awake while a task runs, or lets go.
    void preventSleep(bool prevent);
    bool isFavorite() const { return favorite_; }
    void setFavorite() { favorite_ = true; }
    virtual std::string listFileName() const = 0;
    virtual std::string listTempFileName() const = 0;
    // Whether a loaded task is dropped (the ordinary queue drops files kept offline).
    virtual bool dropsLoadedTask(const DownloadObjectPtr& task) { return false; }

    virtual void reloadDownloadListOnThread();
    void SaveDownloadListOnThread();
    void RunNextWaitingTask();
    void updateTempList();
    void releaseSlotFor(const DownloadObjectPtr& task);
    void releaseSlotAndRunNext(const DownloadObjectPtr& task);
    void postStateChanged(const DownloadObjectPtr& task);
    void postProgress(const DownloadObjectPtr& task);
    void postCountChanged();
    // Worker only.
    bool hasList() const { return downloadObjectList_.has_value(); }
    DownloadObjectList listCopy() const { return downloadObjectList_.value_or(DownloadObjectList{}); }
    void forgetList();
    void clearSlot() { curTask_.reset(); transferring_ = false; }
    void processAddObjToDownloadList(const DownloadObjectPtr& task, const std::function<void(const DownloadObjectPtr&)>& onAdded);
    DownloadObjectPtr findInList(std::int64_t fileId) const;
    void removeFromList(const DownloadObjectPtr& task);

private:
    TaskListFile listFile();
    std::optional<DownloadObjectList> downloadObjectList_;   // worker only; none until loaded
    std::string curVersion_;
    DownloadObjectPtr oldTask_;
    DownloadObjectPtr curTask_;   // the running slot; worker only
    std::atomic<bool> transferring_{false};
    mutable std::mutex snapshotMutex_;
    DownloadObjectList tempList_;
    bool favorite_ = false;
    CLWorkingThread workingThread_;
    std::shared_ptr<void> terminateObserver_;   // goes before the worker
};
