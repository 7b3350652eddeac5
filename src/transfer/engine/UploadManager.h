// The upload queue: runs its tasks one at a time on its worker thread (named after its class),
// keeps the list in "TaskInfo.xml" (written through "TaskInfoTemp.xml", with the later changes in
// its journal) in the user's "upload" directory (written again when the app terminates, before it
// ends), posts the UM notifications and tells one listener of every change.
#pragma once

#include "account/UserManagerNotifications.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/object.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadInterfaces.h"


class CLWorkingThread;

namespace platform {
struct Asset;
struct Error;
class XmlNode;
}  // namespace platform

inline constexpr const char* UMUploadStateChangedNotification = "UMUploadStateChangedNotification";
inline constexpr const char* UMUploadProgressChangedNotification = "UMUploadProgressChangedNotification";
// The object is the platform::Error (domain "UploadErrorDomain", code 1 or 2).
inline constexpr const char* UMUploadErrorNotification = "UMUploadErrorNotification";
inline constexpr const char* UMUploadCountChangedNotification = "UMUploadCountChangedNotification";
inline constexpr const char* UMUploadStateKey = "UMUploadStateKey";
inline constexpr const char* UMUploadProgressKey = "UMUploadProgressKey";
inline constexpr const char* kUploadErrorDomain = "UploadErrorDomain";

class UploadManager : public platform::Object,
                      public UploadObjectDelegate,
                      public std::enable_shared_from_this<UploadManager> {
public:
    UploadManager();
    // With `albums` none, the add-to-album manager installed at the time of each use.
    UploadManager(std::shared_ptr<UploadManagerDelegate> listener, std::shared_ptr<AddPhotosToAlbumInterface> albums);
    ~UploadManager() override;

    // --- Queueing (any thread). `error`, when given, gets code 0 when queued. `kept`, when given, is
    // called on the queue's worker once the list file on disk holds the task (true), or once the
    // save that was to hold it has failed or found no list to write (false).
    using KeptHandler = std::function<void(bool kept)>;
    std::shared_ptr<UploadObject> UploadFile(const std::string& fileURL, std::int64_t parentFolder, platform::Error* error,
                                             KeptHandler kept = {});
    std::shared_ptr<UploadObject> UploadAsset(const std::shared_ptr<const platform::Asset>& asset, platform::Error* error,
                                              std::optional<std::int64_t> albumId, bool uploadToCloudPhoto,
                                              std::optional<std::int64_t> parentFolder = std::nullopt,
                                              bool checkAuto = false, KeptHandler kept = {});
    // `kept` as UploadFile's, for the whole batch; not called when nothing is queued (false returned).
    bool UploadAssets(const std::vector<std::shared_ptr<const platform::Asset>>& assets,
                      std::optional<std::int64_t> parentFolder, std::optional<std::int64_t> albumId,
                      bool uploadToCloudPhoto, KeptHandler kept = {});
    void uploadObject(const std::shared_ptr<UploadObject>& task, platform::Error* error, KeptHandler kept = {});
    void addUploadObject(const std::shared_ptr<UploadObject>& task, KeptHandler kept = {});

    // --- Steering (re-posted to the worker thread).
    virtual void PauseUploads(const UploadObjectList& tasks);
    void ResumeUploads(const UploadObjectList& tasks);
    virtual void RemoveUploads(const UploadObjectList& tasks);
    void RemoveUpload(const std::shared_ptr<UploadObject>& task);
    // On the caller's thread.
    void PauseUpload(const std::shared_ptr<UploadObject>& task);
    void ResumeUpload(const std::shared_ptr<UploadObject>& task);
    virtual void resumeAll();
    virtual void PauseAll();
    void removeAll();
    void resetAll();
    bool reloadUploadList();
    void SaveUploadList(bool ignored);
    void taskStopped(const std::shared_ptr<UploadObject>& task);
    virtual void RunNextWaitingTask();

    // --- Reading (the snapshot; main thread).
    UploadObjectList GetUploadTaskList() const;
    // Whether the snapshot holds the user's list as loaded from its file (false before the load
    // that follows a sign-in, and after a reset).
    bool isListLoaded() const;
    UploadObjectList GetUploadTaskPendingList() const;
    // The same set as the pending list (tasks not finished).
    UploadObjectList GetUploadTaskFinishedList() const;
    bool isTransfering() const;
    virtual bool transferingPhotoAssetUrl(const std::string& url) const;

    virtual CLWorkingThread& workThread();
    virtual std::string uploadDirectory() const;
    virtual std::string taskInfoFilePath() const;
    virtual std::string taskInfoTempFilePath() const;

    // --- Task owner (main thread).
    void UploadStateChanged(const std::shared_ptr<UploadObject>& task) override;
    void UploadProgress(const std::shared_ptr<UploadObject>& task) override;
    void UploadFinish(const std::shared_ptr<UploadObject>& task) override;
    void UploadError(const std::shared_ptr<UploadObject>& task) override;
    void StartUpload(const std::shared_ptr<UploadObject>& task) override;
    void UploadTaskChanged(const std::shared_ptr<UploadObject>& task) override;
    std::shared_ptr<CARespFile> getFileWithHash(const std::string& md5) override;

protected:
    virtual void reloadUploadListOnThread();
    void SaveUploadListOnThread();
    void updateTempList();
    virtual std::shared_ptr<UploadObject> CreateUploadObjectWithNode(const platform::XmlNode& node);
    virtual bool isValidObject(const std::shared_ptr<UploadObject>& task) const { return true; }
    virtual std::shared_ptr<CARespFile> findAnyBackupFileWithHash(const std::string& md5) { return nullptr; }
    virtual bool checkRunningRepeat(const std::shared_ptr<UploadObject>& task) const;
    // The running task (null when none), and clearing it when it is `task`.
    std::shared_ptr<UploadObject> runningTask() const { return currentTask(); }
    void clearRunningTaskIf(const std::shared_ptr<UploadObject>& task);
    virtual void PostStateChanged(const std::shared_ptr<UploadObject>& task);
    virtual void PostUploadProgress(const std::shared_ptr<UploadObject>& task);
    virtual void PostError(std::int64_t code);
    virtual void PostCountChanged();
    // Whether the call was handed to the worker thread (false: run it here).
    bool onWorker(std::function<void()> fn);
    // Whether a finished task stays in the list and its file. A queue answering false lets it go at
    // the save after it finished (handing it to finishedTaskLeft), so its list holds only what is
    // still to be sent.
    virtual bool keepsFinishedTasks() const { return true; }
    virtual void finishedTaskLeft(const std::shared_ptr<UploadObject>& task) {}
    // Whether a save may append its changes to the list's journal rather than write the whole list:
    // a list that grows long (finished tasks stay listed, a backup list holds a library's photos)
    // would otherwise be written whole at every task queued.
    virtual bool journalsList() const { return true; }

    std::shared_ptr<UploadManagerDelegate> listener() const { return uploadDelegate_.lock(); }

    // The list's upkeep (worker thread): a task enters it last (moved there when it is listed
    // already), or leaves it; the list is dropped (none, or emptied for a reload).
    void listAppend(const std::shared_ptr<UploadObject>& task);
    void listRemove(const UploadObjectList& tasks);
    void listDropped();

    // Worker thread only.
    std::optional<UploadObjectList> uploadObjectList_;
    bool listLoaded_ = false;   // the list file was read since the last reset
    std::weak_ptr<UploadObject> curTask_;
    std::optional<std::string> curVersion_;
    TaskListWriter listWriter_;

private:
    // What the queue knows of a listed task: the name it was listed under and what of it its
    // element was last made from; the element is made again when the task runs or one of these
    // has moved since.
    struct Listed {
        std::string name;
        bool saved = false;
        int state = 0;
        std::int64_t uploadFileId = 0;
        std::int64_t parentFolderId = 0;
        std::int64_t fileSize = 0;
    };
    // A task's leaving the list: out of the index, the writer and the names.
    void forgetListed(const UploadObject& task);
    // Whether another listed task into `folder` has the name.
    bool nameTaken(const std::string& name, std::int64_t folder, const UploadObject& task) const;
    void observeSession();
    std::shared_ptr<UploadObject> currentTask() const;
    TaskListFile listFile() const;
    std::weak_ptr<UploadManagerDelegate> uploadDelegate_;
    std::shared_ptr<AddPhotosToAlbumInterface> addPhotosInterface_;
    bool followsInstalledAlbums_ = false;
    std::shared_ptr<AddPhotosToAlbumInterface> addPhotosInterface() const;
    std::unique_ptr<CLWorkingThread> internalWorkThread_;
    std::once_flag workThreadOnce_;
    mutable std::mutex tempListMutex_;
    UploadObjectList tempList_;
    bool tempListLoaded_ = false;
    mutable std::mutex curTaskMutex_;
    // A save is on the worker's queue and has not begun: later changes ride on it.
    std::atomic<bool> saveQueued_{false};
    // Worker thread only: the listed tasks; the names they were listed under, with the tasks of
    // each (the folder a task goes to may move while it waits, so it is compared when asked); the
    // tasks to look at in the next save (added, or seen uploading at the last one).
    std::unordered_map<const UploadObject*, Listed> listed_;
    std::unordered_map<std::string, std::vector<const UploadObject*>> listedNames_;
    UploadObjectList toSave_, uploading_;
    // Worker thread only: told by the next save that begins whether its write reached the disk.
    std::vector<KeptHandler> keptWaiters_;
    // Tasks that told of a change (any thread), looked at in the next save.
    std::mutex changedMutex_;
    std::vector<std::weak_ptr<UploadObject>> changed_;
    std::vector<std::shared_ptr<void>> observers_;
};

// The transient queue: directory "temp", wiped at the first load after each sign-in.
class TempUploadManager : public UploadManager {
public:
    static std::shared_ptr<TempUploadManager> instance();
    std::string uploadDirectory() const override;
    // Does nothing: the queue saves through SaveUploadList(bool).
    void SaveUploadList() {}

protected:
    void reloadUploadListOnThread() override;
};
