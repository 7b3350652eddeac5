// The local copy of the cloud backup folder's file list ("iPhone相册" in the system picture
// folder): a cache file per folder with the folder's revision and its files, newest first. Each run
// checks the revision; unchanged, the cached list is handed over at once, else the newest files are
// fetched page by page until they meet the cached list, and the two are merged. Works on its own
// worker thread "ServicePhotoListManager"; the delegate hears from that thread or from the API
// client's.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"

class CLWorkingThread;
class CloudAPITask;
namespace platform {
class Timer;
}

class ServicePhotoListManagerDelegate {
public:
    virtual ~ServicePhotoListManagerDelegate() = default;
    virtual void OnServicePhotoListResponse(const CAFileList& files) = 0;
    // The service rejected the session key (2004); the manager has stopped and reset itself.
    virtual void ServicePhotoListStopWithError(const CloudAPIError& error) = 0;
};

class ServicePhotoListManager : public CADelegateListFiles,
                                public CADelegateFolderInfo,
                                public std::enable_shared_from_this<ServicePhotoListManager> {
public:
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kPageSize = 50;
    // The cloud backup folder's id (-1 while not known), asked with the force flag.
    using FolderIdSource = std::function<std::int64_t(bool forceCreate)>;

    // The folder id from the cloud file facade's long-lived photo upload folder.
    ServicePhotoListManager();
    explicit ServicePhotoListManager(FolderIdSource folderIdSource);
    ~ServicePhotoListManager() override;

    void setDelegate(std::weak_ptr<ServicePhotoListManagerDelegate> delegate);
    void prepareServicePhotoList();
    void ResumeServicePhotoList();
    // On the caller's thread: cancels the requests and resets every field.
    void StopServicePhotoList();

    std::int32_t state() const;
    std::int64_t llFolderId() const;
    bool bCache() const;
    CLWorkingThread& workThread() { return *workThread_; }

    // "<app data>/photoAutoBackup/ServiceList_<user tag>" and "<that>/folder_<id>.plist"; empty
    // without a user tag.
    std::string getPhotoListSaveDirectory();
    std::string getPhotoListSavePath();
    static std::optional<std::string> getCurrentUser();

    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override;
    void getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder, const platform::Value& context,
                               const CloudAPIError& error) override;

private:
    struct PageAnswer {
        std::int64_t pageNum = 0;
        std::int64_t folderRev = 0;
        CAFileList fileList;
        CloudAPIError error;
    };

    void resetData();
    void reqServicePhotoFolderId();
    void loadImageList();
    void reqFolderInfo();
    void reqImageList();
    void reqImageListWithPageSize(std::int64_t pageSize);
    void onImageListResponse(const PageAnswer& answer);
    std::int64_t findFile(const CARespFile& file) const;
    void saveTempList();
    void saveFolderInfo();
    // On the worker: runs `step` now when there, else posts it.
    bool onWorker(void (ServicePhotoListManager::*step)());
    // Runs `step` on the worker after 5 s while `tries` is below 3, else after 30 s.
    void retryLater(std::int64_t tries, void (ServicePhotoListManager::*step)());
    void stopWithError(const CloudAPIError& error);
    CAFileList cachedFileList() const;
    std::int64_t cachedRevision() const;

    FolderIdSource folderIdSource_;
    std::unique_ptr<CLWorkingThread> workThread_;
    mutable std::mutex lock_;
    std::weak_ptr<ServicePhotoListManagerDelegate> delegate_;
    bool bCache_ = false;
    std::int32_t state_ = 0;
    std::optional<std::string> sSaveDir_;
    std::optional<std::string> sPhotoListSavePath_;
    std::int64_t llFolderId_ = -1;
    std::int64_t nReqFolderIdTime_ = 0;
    std::int64_t nReqFolderInfTime_ = 0;
    std::int64_t nReqImageListTime_ = 0;
    std::optional<platform::Dictionary> curPhotoFolder_;
    std::int64_t nCurPage_ = 0;
    std::shared_ptr<CloudAPITask> imageListReqTask_;
    std::shared_ptr<CloudAPITask> imageFolderReqTask_;
    CAFileList tempImageList_;
    std::int64_t nTempIndex_ = kNotFound;
    std::int64_t lastRev_ = 0;
    // Bumped by every reset: answers and retries of an earlier run are dropped.
    std::uint64_t generation_ = 0;
    std::shared_ptr<platform::Timer> retryTimer_;
};
