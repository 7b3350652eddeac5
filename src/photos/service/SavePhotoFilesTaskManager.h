// Saves chosen cloud photos into the device album: for each photo, one after another on the worker
// thread "SavePhotoFilesTaskManager", the current file record is fetched and handed to the
// favourite download queue with its save-to-album flag. A fetch failing for a passing reason is
// tried again (at the end of the list, and 30 s later); one for a missing or deleted file is
// dropped. Nothing is kept across runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"

class CARespFile;
class CLWorkingThread;
class FavoriteDownloadManager;
class GetFileInfoProcessor;
namespace platform {
class Timer;
}

class SavePhotoFileTask {
public:
    std::int64_t phFileId = 0;
};

class SavePhotoFilesTaskManager : public std::enable_shared_from_this<SavePhotoFilesTaskManager> {
public:
    static constexpr double kRetryDelay = 30;

    // Downloads go to `downloads`, or, when none is given, to the transfer hub's favourite queue.
    static std::shared_ptr<SavePhotoFilesTaskManager> create(std::shared_ptr<FavoriteDownloadManager> downloads = nullptr);
    ~SavePhotoFilesTaskManager();
    SavePhotoFilesTaskManager(const SavePhotoFilesTaskManager&) = delete;
    SavePhotoFilesTaskManager& operator=(const SavePhotoFilesTaskManager&) = delete;

    // Any thread; the work moves to the worker thread.
    void savePhotoFileList(std::vector<std::shared_ptr<CARespFile>> files);
    // Elements giving a 64-bit value (numbers or decimal texts); others are skipped.
    void savePhotoFileIdList(std::vector<platform::Value> fileIds);
    // Cancels the fetches and empties both lists; saves already handed to the download queue go on.
    void clearAllTask();

    // Settles a fetch: "kSavePhotoFileTask", "kGetPhotoFileInfo", "kGetPhotoFileError".
    void processGetFileInfoResult(platform::Dictionary result);

    const std::shared_ptr<CLWorkingThread>& workThread() const { return workThread_; }
    // Snapshots taken on the worker thread: the waiting file ids and the one being fetched.
    std::vector<std::int64_t> waitingFileIds() const;
    std::vector<std::int64_t> fetchingFileIds() const;

private:
    explicit SavePhotoFilesTaskManager(std::shared_ptr<FavoriteDownloadManager> downloads);
    void appendTasks(std::vector<std::int64_t> ids);
    void runNextTask();   // worker thread only
    void insertDownload(std::shared_ptr<CARespFile> file);
    std::vector<std::int64_t> fileIdsOnWorker(const std::vector<std::shared_ptr<SavePhotoFileTask>>& tasks) const;

    std::shared_ptr<CLWorkingThread> workThread_;
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor_;
    std::shared_ptr<FavoriteDownloadManager> downloads_;
    std::vector<std::shared_ptr<SavePhotoFileTask>> savePhotoTaskList_;   // worker thread only
    std::vector<std::shared_ptr<SavePhotoFileTask>> curTasks_;           // worker thread only
    std::vector<std::shared_ptr<platform::Timer>> retryTimers_;           // worker thread only
    // Raised by clearAllTask: a fetch answer of an earlier round is dropped, so nothing is saved
    // for a user who has signed out.
    std::atomic<std::uint64_t> round_{0};
};
