// The paged loader of one list screen. It decides whether the folder list cache can answer at
// once, whether the folder's revision must first be compared with the server's, and which page of
// which list to fetch; it runs at most one request per kind, hands each answer to the cache to merge
// and store, and calls the screen's result block with the whole list as now cached (or, for a
// receiver that keeps the list, with what follows the entries it was given: a further page alone).
//
// Create it with std::make_shared and use it from one thread (the screen's). A result given from
// the cache is called before the load returns; a result after a request comes on the cache's
// worker thread, and the receiver moves it to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"
#include "storage/FileListTail.h"

class CloudAPITask;
class FileSystemHelper;
struct FinishSaveFileListBlock;

class FileListManager : public std::enable_shared_from_this<FileListManager> {
public:
    using TaskPtr = std::shared_ptr<CloudAPITask>;
    // (the server's reply when the list came from a request, the list, the error or none).
    using ResultBlock = std::function<void(std::shared_ptr<CARespListFiles> reply, const std::optional<CAFileList>& list,
                                           const std::optional<CloudAPIError>& error)>;
    // The same with the list as it follows what the receiver holds (FileListTail): a list given
    // whole comes at offset 0. The list is the receiver's to keep.
    using TailResultBlock = std::function<void(std::shared_ptr<CARespListFiles> reply, std::optional<FileListTail> list,
                                               const std::optional<CloudAPIError>& error)>;

    FileListManager() = default;
    ~FileListManager();   // cancels the tracked requests
    FileListManager(const FileListManager&) = delete;
    FileListManager& operator=(const FileListManager&) = delete;

    // A page of a folder of the personal space, or of the private space (system folder -10). Returns
    // the list request it sent, or null.
    TaskPtr loadFolder(std::int64_t folderId, std::int64_t systemFolderId, bool forceReload, bool isReflesh,
                       std::int64_t pageSize, std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                       ResultBlock result);
    TaskPtr loadFolder(std::int64_t folderId, std::int64_t systemFolderId, bool forceReload, bool isReflesh,
                       std::int64_t pageSize, std::int64_t pageNum, bool recursive, ResultBlock result);
    // loadFolder with the list handed over page by page: a further page's result carries that
    // page alone when it was appended to the list the receiver was last given.
    TaskPtr loadFolderPages(std::int64_t folderId, std::int64_t systemFolderId, bool forceReload, bool isReflesh,
                            std::int64_t pageSize, std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                            TailResultBlock result);
    // A page of a folder of a group space. Without a reload (forceReload or a changed sort) nothing is
    // requested and, with the network up, the result gets no list.
    TaskPtr listGroupSpaceFiles(std::int64_t folderId, std::int64_t groupSpaceId, std::int64_t systemFolderId,
                                bool forceReload, bool isReflesh, std::int64_t pageSize, std::int64_t pageNum,
                                bool recursive, ResultBlock result);
    // A page of a folder inside a received share.
    TaskPtr listShareDirFiles(std::int64_t folderId, std::int64_t shareId, std::int64_t systemFolderId,
                              bool forceReload, bool isReflesh, std::int64_t pageSize, std::int64_t pageNum,
                              bool recursive, ResultBlock result);
    // The user's sent shares (cached as folder -10003) and the shares received (-10002); the short
    // forms load the whole list. The result's list holds the share records.
    TaskPtr listShareFiles(bool includeFolder, bool forceReload, bool isReflesh, std::int64_t pageSize,
                           std::int64_t pageNum, bool recursive, ResultBlock result);
    TaskPtr listShareFiles(bool includeFolder, bool forceReload, bool isReflesh, bool recursive, ResultBlock result);
    TaskPtr listBeShareFiles(bool includeFolder, bool forceReload, bool isReflesh, std::int64_t pageSize,
                             std::int64_t pageNum, bool recursive, ResultBlock result);
    TaskPtr listBeShareFiles(bool includeFolder, bool forceReload, bool isReflesh, bool recursive, ResultBlock result);
    // A page of the media list of a folder.
    TaskPtr listMediaFiles(std::int64_t folderId, std::int64_t mediaType, std::int64_t systemFolderId,
                           bool inforceReload, std::int64_t pageSize, std::int64_t pageNum, bool recursive,
                           ResultBlock result);

    void cancelAllFileListTask();
    void cancelFileListTask(const TaskPtr& task, std::int64_t folderId, std::int64_t systemFolderId);

    // The cached users who sent shares, given to the block on the cache's worker thread.
    void readCacheForShareBatchUserInfo(std::function<void(const std::optional<platform::Array>& list)> block);
    void saveCacheForShareBatchUserInfo(std::optional<platform::Array> list);

    // The running requests of each kind; kept until a later request of the kind cancels them.
    const TaskPtr& fileListLoadingTask() const { return fileListLoadingTask_; }
    const TaskPtr& mediaListLoadingTask() const { return mediaListLoadingTask_; }
    const TaskPtr& shareListLoadingTask() const { return shareListLoadingTask_; }

private:
    // Whoever waits for a folder list: a whole-list or a tail block (either converts to it).
    struct Receiver {
        Receiver(ResultBlock block) : whole(std::move(block)) {}
        Receiver(TailResultBlock block) : tail(std::move(block)) {}
        // A list given whole (none: no list).
        void operator()(std::shared_ptr<CARespListFiles> reply, std::optional<CAFileList> list,
                        const std::optional<CloudAPIError>& error) const;
        explicit operator bool() const { return whole || tail; }
        // The finish block of a page save that hands the list to this receiver.
        FinishSaveFileListBlock finishBlock(std::shared_ptr<CARespListFiles> reply, const CloudAPIError& error) const;
        ResultBlock whole;
        TailResultBlock tail;
    };

    TaskPtr loadFolderWith(std::int64_t folderId, std::int64_t systemFolderId, bool forceReload, bool isReflesh,
                           std::int64_t pageSize, std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                           Receiver result);
    static FileSystemHelper& helper();
    // Whether the folder must be reloaded: forceReload, or its saved order differs from the global
    // sort (which then becomes its order).
    bool checkSortTypeChangeForFolder(std::int64_t folderId, bool forceReload);
    static bool sortTypeByAscType(std::int64_t sortType);
    void processGetFolderInfoResponse(std::int64_t folderId, const std::shared_ptr<CARespFile>& folder,
                                      const CloudAPIError& error, std::int64_t systemFolderId, bool reload,
                                      std::int64_t pageNum, std::int64_t pageSize, std::int64_t mediaType,
                                      const Receiver& result);
    // An untracked folder-list request that holds the manager until its reply is handled.
    TaskPtr reqListFile(std::int64_t pageNum, std::int64_t pageSize, std::int64_t folderId, std::int64_t mediaType,
                        Receiver result);
    void processListFilesResponse(const std::shared_ptr<CARespListFiles>& reply, const CloudAPIError& error,
                                  const CAReqListFile& request, Receiver result);
    void cancelFileListLoadingTask();
    // The reply block of a tracked folder-list request: holds the manager weakly.
    CAListFilesBlock::Block trackedListReply(const CAReqListFile& request, Receiver result);
    // The sent-share list (-10003) or the received-share list (-10002).
    TaskPtr loadShareList(std::int64_t listId, bool includeFolder, bool forceReload, bool isReflesh,
                          std::int64_t pageSize, std::int64_t pageNum, ResultBlock result);
    void processListMediaFilesResponse(const std::shared_ptr<CARespListMediaFiles>& reply, const CloudAPIError& error,
                                       const CAReqListFile& request, std::int64_t systemFolderId, ResultBlock result);

    TaskPtr fileListLoadingTask_;
    TaskPtr mediaListLoadingTask_;
    TaskPtr shareListLoadingTask_;
};
