// The two photo backup upload queues, apart from the user's upload list: the automatic one and the
// manual one. Both run on the backup data centre's shared upload thread, keep their lists in
// "<app data>/photoAutoBackup/<user tag>_TransTask.xml" (manual: "_ManTransTask.xml"), skip what is
// already in the cloud or was uploaded in this run, keep out of each other's and the user's way,
// can be paused as a whole and cleared by album, and post the UMBackupUpload notifications instead
// of the user queue's.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backup/BackupRecords.h"
#include "platform/foundation/error.h"
#include "transfer/engine/UploadManager.h"

class AutoBackupTask;
class AutoBackupUploadObject;

inline constexpr const char* UMBackupUploadStateChangedNotification = "UMBackupUploadStateChangedNotification";
inline constexpr const char* UMBackupUploadProgressChangedNotification = "UMBackupUploadProgressChangedNotification";
// The object is the platform::Error (domain "BackupUploadErrorDomain", code 1 or 2).
inline constexpr const char* UMBackupUploadErrorNotification = "UMBackupUploadErrorNotification";
inline constexpr const char* UMBackupUploadCountChangedNotification = "UMBackupUploadCountChangedNotification";
inline constexpr const char* UMBackupUploadTypeKey = "UMBackupUploadTypeKey";
inline constexpr const char* UMBackupUploadStateKey = "UMBackupUploadStateKey";
inline constexpr const char* UMBackupUploadProgressKey = "UMBackupUploadProgressKey";
inline constexpr const char* kBackupUploadErrorDomain = "BackupUploadErrorDomain";
// UploadAsset's error code for an object the queue refused (paused, or its album not watched).
inline constexpr std::int64_t kBackupUploadRefused = 1;

class BackupUploadManager : public UploadManager {
public:
    using ObjectList = std::vector<std::shared_ptr<AutoBackupUploadObject>>;
    using ListBlock = std::function<void(const ObjectList&)>;

    BackupUploadManager();
    ~BackupUploadManager() override;

    // 0 automatic, 1 manual.
    virtual std::int64_t backupType() const = 0;

    // On the caller's thread: a new upload of the asset from the album, queued. `error` gets
    // domain "UploadErrorDomain", code 0 when queued, 9999 without an asset and
    // kBackupUploadRefused when the queue does not accept it; both failures answer none. The
    // object carries `context` (the task that owns it) before it is queued, so an upload that ends
    // at once still reaches its task.
    std::shared_ptr<AutoBackupUploadObject> UploadAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                        const std::shared_ptr<const platform::AssetsGroup>& group,
                                                        platform::Error* error,
                                                        const std::shared_ptr<AutoBackupTask>& context = nullptr);
    // Sets the asset shown while uploading, then resumes the object.
    void ResumeUpload(const std::shared_ptr<AutoBackupUploadObject>& object,
                      std::shared_ptr<const platform::Asset> asset);
    // On the upload thread: the first object whose file URL is the record's asset URL or whose md5
    // equals the record's ignoring case, or none. The queue's objects are looked up by URL and md5,
    // so the answer costs the same however many photos the queue has held; a finished object that
    // has left the list is still found until the sign-out.
    void findTransferObjectForAssetInfo(std::optional<std::string> assetUrl, std::optional<std::string> fileHash,
                                        std::function<void(std::shared_ptr<AutoBackupUploadObject>)> onResult);

    void setGroupUrls(std::vector<std::string> urls);
    std::vector<std::string> validGroupUrls() const;
    void setBckFileList(std::vector<std::shared_ptr<CARespFile>> files);
    std::vector<std::shared_ptr<CARespFile>> bckFileList() const;

    void pause();
    void resume();
    bool bPause() const { return bPause_; }
    void clearByGroup(const std::string& groupUrl);
    void clearByGroupArray(const std::vector<std::string>& groupUrls);

    void addFinishFile(const std::shared_ptr<CARespFile>& file);
    void addFinishAssetUrl(const std::string& assetUrl);
    bool alreadyFinishAssetUrl(const std::string& assetUrl) const;
    std::vector<std::string> finishAssetUrls() const;
    std::shared_ptr<CARespFile> finishFileWithHash(const std::string& md5) const;

    std::shared_ptr<AutoBackupUploadObject> getCurrentTask() const;
    // The photo upload a backup queue runs (from its start, through its start delay and its
    // retries, to its outcome), as whoever waits for the app to be idle says it: "the manual backup
    // uploads NAME"; none while neither queue runs one. Any thread.
    static std::optional<std::string> uploadUnderWay();
    // On the upload thread; nothing without a callback.
    void GetUploadTaskListWithResult(ListBlock result);
    void GetUploadTaskPendingListWithResult(ListBlock result);
    // The finished objects of the list and, in the automatic queue, those that finished since the
    // sign-in and have left it, in the order they left.
    void GetUploadTaskFinishedListWithResult(ListBlock result);
    // Called by an object once its md5 is known, so that it is found by it.
    void objectHashed(const std::shared_ptr<AutoBackupUploadObject>& object);

    // On the upload thread: forgets the user's queue (see the sign-out notification).
    void processLogout();
    // The user tag (escaped for a path component), none without a signed-in user.
    static std::optional<std::string> getCurrentUser();

    CLWorkingThread& workThread() override;
    std::string uploadDirectory() const override;
    std::string taskInfoFilePath() const override;
    std::string taskInfoTempFilePath() const override;
    void RunNextWaitingTask() override;
    void RemoveUploads(const UploadObjectList& tasks) override;
    void PauseUploads(const UploadObjectList& tasks) override;
    bool transferingPhotoAssetUrl(const std::string& url) const override;

protected:
    // "%@/%@_<name>.xml" with the user tag; empty without a user.
    std::string queueFilePath(const char* suffix, std::optional<std::string>& cache) const;
    virtual std::string listFileSuffix() const { return "_TransTask.xml"; }
    virtual std::string tempFileSuffix() const { return "_TransTaskTemp.xml"; }
    bool journalsList() const override { return true; }
    // The data centre's registration of a new or reloaded object.
    virtual void registerObject(const std::shared_ptr<AutoBackupUploadObject>& object) = 0;
    // The other queue's object of the same asset, through the data centre.
    virtual std::shared_ptr<BackupUploadObjectInterface> twinOf(const std::optional<std::string>& url) const = 0;

    std::shared_ptr<UploadObject> CreateUploadObjectWithNode(const platform::XmlNode& node) override;
    bool isValidObject(const std::shared_ptr<UploadObject>& task) const override;
    bool checkRunningRepeat(const std::shared_ptr<UploadObject>& task) const override;
    void finishedTaskLeft(const std::shared_ptr<UploadObject>& task) override;
    std::shared_ptr<CARespFile> findAnyBackupFileWithHash(const std::string& md5) override;
    void PostStateChanged(const std::shared_ptr<UploadObject>& task) override;
    void PostUploadProgress(const std::shared_ptr<UploadObject>& task) override;
    void PostError(std::int64_t code) override;
    void PostCountChanged() override;

private:
    void listWithResult(ListBlock result, const std::function<bool(const UploadObject&)>& keep);
    // Index upkeep: an object enters under its URL and (once known) its md5; leaves when removed.
    void indexObject(const std::shared_ptr<AutoBackupUploadObject>& object);
    void unindexObject(const AutoBackupUploadObject& object);
    // Among objects matching one record, the first in the list's order (those that finished and
    // left it come first).
    std::shared_ptr<AutoBackupUploadObject> firstInOrder(const ObjectList& candidates) const;

    using ObjectIndex = std::unordered_map<std::string, std::vector<std::weak_ptr<AutoBackupUploadObject>>>;
    mutable std::mutex indexLock_;
    ObjectIndex byUrl_;
    ObjectIndex byHash_;   // by lower-case md5
    // Upload thread only: the objects that finished and left the list since the sign-in.
    ObjectList finishedObjects_;

    std::atomic<bool> bPause_{false};
    mutable std::mutex pathLock_;
    mutable std::optional<std::string> sTaskInfPath_;
    mutable std::optional<std::string> sTaskInfTempPath_;
    mutable std::mutex groupLock_;
    std::vector<std::string> validGroupUrls_;
    mutable std::mutex fileListLock_;
    std::vector<std::shared_ptr<CARespFile>> bckFileList_;
    mutable std::mutex finishLock_;
    std::map<std::string, std::shared_ptr<CARespFile>> finishFilesDic_;
    std::vector<std::string> finishAssetUrls_;
    std::unordered_set<std::string> finishAssetUrlSet_;   // the same URLs, to look them up
    std::shared_ptr<void> logoutObserver_;
};

class AutoBackupUploadManager : public BackupUploadManager {
public:
    static std::shared_ptr<AutoBackupUploadManager> instance();
    std::int64_t backupType() const override { return 0; }

protected:
    // A finished photo is in the finish tables, the upload-state record and the backup database: its
    // object leaves the list and the file, which then hold only what is still to be sent.
    bool keepsFinishedTasks() const override { return false; }
    void registerObject(const std::shared_ptr<AutoBackupUploadObject>& object) override;
    std::shared_ptr<BackupUploadObjectInterface> twinOf(const std::optional<std::string>& url) const override;
};

class ManualBackupUploadManager : public BackupUploadManager {
public:
    static std::shared_ptr<ManualBackupUploadManager> instance();
    std::int64_t backupType() const override { return 1; }

protected:
    std::string listFileSuffix() const override { return "_ManTransTask.xml"; }
    std::string tempFileSuffix() const override { return "_ManTransTaskTemp.xml"; }
    // Any backup object, whatever the pause switch and the albums.
    bool isValidObject(const std::shared_ptr<UploadObject>& task) const override;
    void registerObject(const std::shared_ptr<AutoBackupUploadObject>& object) override;
    std::shared_ptr<BackupUploadObjectInterface> twinOf(const std::optional<std::string>& url) const override;
};
