// The entry point of the cloud photo service: hands out the timeline, album and photo-saving
// managers, polls until the signed-in user's photo service is open (every 60 s on its work thread
// "PhotoServiceCenter") and announces it, keeps this month's default photo upload folder (created
// on demand under the system picture folder) for the upload engine, and resets the service at
// sign-out. The process-wide hub is instance(); tests make their own with create().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "platform/foundation/value.h"
#include "transfer/engine/UploadInterfaces.h"

class CARespGetPhotoOpenState;
class CLWorkingThread;
class CloudAPITask;
class CloudPhotosManager;
class PhotoAlbumManager;
class SavePhotoFilesTaskManager;
namespace platform {
class Timer;
}

inline constexpr const char* kQueryPhotoOpenStateNotification = "QueryPhotoOpenStateNotification";
inline constexpr const char* kQueryPhotoOpenStateKey = "QueryPhotoOpenStateKey";

class PhotoServiceCenter : public UploadFolderInterface,
                           public CADelegateCreateFolder,
                           public std::enable_shared_from_this<PhotoServiceCenter> {
public:
    static constexpr double kOpenStateRetryDelay = 60;
    static constexpr std::int64_t kPictureFolderId = -12;
    static constexpr std::int64_t kOpenStatus = 2;

    static PhotoServiceCenter& instance();
    static std::shared_ptr<PhotoServiceCenter> sharedInstance();
    static std::shared_ptr<PhotoServiceCenter> create();
    ~PhotoServiceCenter() override;   // cancelAllTask()
    PhotoServiceCenter(const PhotoServiceCenter&) = delete;
    PhotoServiceCenter& operator=(const PhotoServiceCenter&) = delete;

    // --- The managers, made on first use; they serve every later user too.
    std::shared_ptr<PhotoAlbumManager> photoAlbumManager();
    std::shared_ptr<CloudPhotosManager> cloudPhotosManager();
    std::shared_ptr<SavePhotoFilesTaskManager> savePhotoTasksManager();

    // --- Open state of the photo service. Both return at once; the work runs on the work thread.
    void queryPhotoOpenStatus();
    void stopQueryPhotoOpenStatus();
    // The cached record, read now; none when there is no cache file.
    std::shared_ptr<CARespGetPhotoOpenState> getPhotoOpenStatus() const;
    void savePhotoOpenStatus(const std::shared_ptr<CARespGetPhotoOpenState>& state) const;
    // YES for the first 11 calls on the device ("AlbumOpenCount"), NO afterwards.
    static bool shouldOpenSelection();

    // --- Default photo folder.
    // This month's folder id, or -1 while unknown; starts creating the folder (unless a creation is
    // in flight) when it is unknown or when `force` is set. Any thread; never waits.
    std::int64_t getDefaultPhotoFolderId(bool force) override;
    // At once, with this month's folder name and its display path; nothing without a block.
    void getCloudPhotoAlbumDefaultPath(const std::function<void(const std::string&, const std::string&)>& block);
    static std::string getDefaultPhotoFolderName();
    std::string getDefaultPhotoFolderRelativePath();

    static std::string cacheDirectory();
    static std::string getPhotoOpenStatePath();
    static std::string getDefaultPhotoFolderCachePath();

    void createFolderResponse(CloudAPITask& task, const std::string& relativePath, std::shared_ptr<CARespFile> folder,
                              std::int64_t destParentFolderId, const CloudAPIError& error) override;

    // --- Sign-out (main thread): resets the managers that exist, then cancelAllTask().
    void processLogout();
    // Stops the retry timer and the requests and forgets the folder record; waits for the work thread.
    void cancelAllTask();

    const std::shared_ptr<CLWorkingThread>& workThread() const { return workThread_; }
    // Whether a retry of the open-state query is scheduled (asked on the work thread).
    bool hasPendingRetry() const;

private:
    PhotoServiceCenter();
    // Work thread.
    void processQueryPhotoOpenStatus();
    void processGetPhotoOpenLogResponse(platform::Dictionary reply);
    void processCreateFolderResponse(platform::Dictionary reply);
    void invalidateRetry();
    // Runs `work` on the work thread without waiting (in place when already there).
    void onWorkThread(std::function<void(PhotoServiceCenter&)> work);

    std::shared_ptr<CLWorkingThread> workThread_;

    std::mutex managersMutex_;
    std::shared_ptr<PhotoAlbumManager> curPhotoAlbumManager_;
    std::shared_ptr<CloudPhotosManager> curCloudPhotosManager_;
    std::shared_ptr<SavePhotoFilesTaskManager> curSavePhotoFilesTaskManager_;

    // Work thread only.
    std::shared_ptr<platform::Timer> procTimer_;
    std::shared_ptr<CloudAPITask> queryingOpenStateTask_;
    bool stopQueryOpenState_ = false;
    // Raised at sign-out: an open-state answer of an earlier round is dropped, so it schedules no
    // retry after the sign-out.
    std::uint64_t openStateRound_ = 0;

    mutable std::mutex folderMutex_;   // the folder record, its file, the relative path and the creation
    std::string defPhotoFolderRelativePath_;
    std::optional<platform::Dictionary> photoFolderInfoDict_;
    std::shared_ptr<CloudAPITask> createDefaultPhotoFolderTask_;
};
