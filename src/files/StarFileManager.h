// Stars cloud files and folders ("心标"), removes stars, and loads the paged starred lists by kind
// (0 all, 1 files, 2 folders), keeping the loaded pages merged in memory. Every result is announced
// on the main thread. Reached through the file facade.
//
// Requests are sent on the caller's (main) thread; answers arrive on API queue threads and hand
// every change of the stored lists to the manager's own worker thread "StarFileManager", which alone
// reads and writes them. Notifications carry copies, never a list the worker still changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <functional>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CAStarTasks.h"

class CLWorkingThread;
class CloudAPITask;
class FileSystemHelper;

// userInfo {STARFILEVALUE: the file id, STARFILEERROR: the error (an FSMErrorObject)}.
inline constexpr const char* SETSTARFILENOTIFICATION = "SETSTARFILENOTIFICATION";
inline constexpr const char* CANCELSTARFILENOTIFICATION = "CANCELSTARFILENOTIFICATION";
// userInfo {STARFILEVALUE: the stored list record of the requested kind (absent when none),
// STARFILEERROR: the error}.
inline constexpr const char* GETSTARFILELISTNOTIFICATION = "GETSTARFILELISTNOTIFICATION";
inline constexpr const char* STARFILEVALUE = "STARFILEVALUE";
inline constexpr const char* STARFILEERROR = "STARFILEERROR";

class StarFileManager : public CADelegateSetStarFile,
                        public CADelegateCancelStarFile,
                        public CADelegateGetStarFileList,
                        public std::enable_shared_from_this<StarFileManager> {
public:
    // Starts the worker thread; `helper` is the store whose cached records the stars mark.
    explicit StarFileManager(std::shared_ptr<FileSystemHelper> helper);
    ~StarFileManager() override;
    StarFileManager(const StarFileManager&) = delete;
    StarFileManager& operator=(const StarFileManager&) = delete;

    void setStarFileManager(std::int64_t fileId);
    void cancelStarFileManager(std::int64_t fileId);
    // Supersedes the running list request. The order follows the global sort type.
    void getStarFileListManager(std::int64_t pageNum, std::int64_t pageSize, std::int32_t fileType,
                                std::int32_t iconOption);
    // Cancels the running list request and forgets the stored lists (on the worker, in order).
    void clearMemory();

    // The stored list of a kind, as a copy; null when none.
    std::shared_ptr<CARespGetStarFileList> storedList(std::int64_t fileType) const;

    void setStarFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    void cancelStarFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    void getStarFileListResponse(CloudAPITask& task, std::shared_ptr<CARespGetStarFileList> respFile,
                                 const CloudAPIError& error) override;

    // Removes the first record with that id; true when one was removed.
    static bool removeFileId(std::int64_t fileId, CAFileList& fileList);

private:
    using StarDic = std::map<std::int64_t, std::shared_ptr<CARespGetStarFileList>>;

    // Runs `operation` on the worker (in place when already there), holding the manager weakly.
    void onWorker(std::function<void(StarFileManager&)> operation);
    void saveCurStarListOnThread(std::shared_ptr<CARespGetStarFileList> list, std::int64_t pageNum,
                                 std::int64_t fileType, const CloudAPIError& error);
    void addStarFileOnThread(std::int64_t fileId, const CloudAPIError& error);
    void removeStarFileOnThread(std::int64_t fileId, const CloudAPIError& error);
    static void post(const char* name, platform::Value value, const CloudAPIError& error);

    const std::shared_ptr<FileSystemHelper> helper_;
    std::mutex taskMutex_;   // guards starFileTask_
    std::shared_ptr<CloudAPITask> starFileTask_;
    mutable std::mutex dicMutex_;   // guards curStarDic_ for storedList(); the worker is its only writer
    std::optional<StarDic> curStarDic_;
    std::unique_ptr<CLWorkingThread> workThread_;   // last: ends before the state it works on goes
};
