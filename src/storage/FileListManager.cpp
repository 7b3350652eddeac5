/*
 * Decides for each list request whether the cached list will do or the service must be asked, then
 * delivers through the caller's block. The decision weighs the cache, the network, the caller's
 * flags and, for folders, the saved sort order. A service reply is saved to the cache first, and
 * the block receives the list the cache hands back after saving. Folder, media and share loads
 * keep their running task in separate slots, so a newer load cancels only its own kind. Cached
 * lists delivered without a network come with a no-network error.
 */
#include "storage/FileListManager.h"

#include <utility>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "storage/FileSystemHelper.h"
#include "storage/NetWorkManager.h"

namespace {

constexpr std::int32_t kListIconOption = 15;
constexpr std::int32_t kShareListIconOption = 13;
// Page size for fetching a folder again after its revision changed, whatever page size the caller
// uses: page 3 then asks for 3 * 30 = 90 records from page 1.
constexpr std::int64_t kRevisionReloadPageSize = 30;

// Status 0 counts as no network, any other value as up.
bool networkIsUp() { return NetWorkManager::instance().networkStatus() != 0; }

// Goes along with a cached list, so the receiver can tell a plain answer from the cache (no error)
// from one given because the network is down.
std::optional<CloudAPIError> noNetworkError(bool network) {
    if (network) return std::nullopt;
    return CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork);
}

// A folder-list request with the fields every folder load sets.
CAReqListFile folderListRequest(std::int64_t folderId, std::int64_t pageNum, std::int64_t pageSize,
                                std::int64_t mediaType) {
    CAReqListFile request;
    request.folderId = folderId;
    request.iconOption = kListIconOption;
    request.pageNum = pageNum;
    request.pageSize = pageSize;
    request.mediaAttr = 1;
    request.mediaType = mediaType;
    FileSystemHelper::orderByWithFileLoadMore(folderId, request);
    return request;
}

}  // namespace

// Tracked replies hold the manager weakly, so it can be destroyed while their requests run; those
// are cancelled here. Requests for folder information and those of reqListFile() hold it strongly
// and put off the destruction until they are answered.
FileListManager::~FileListManager() { cancelAllFileListTask(); }

// The helper is shared, so the current folder and the cached lists set through one manager are
// seen by the others as well.
FileSystemHelper& FileListManager::helper() { return *FileSystemHelper::shared(); }

// --- Folder loads

FileListManager::TaskPtr FileListManager::loadFolder(std::int64_t folderId, std::int64_t systemFolderId,
                                                     bool forceReload, bool isReflesh, std::int64_t pageSize,
                                                     std::int64_t pageNum, bool recursive, ResultBlock result) {
    return loadFolder(folderId, systemFolderId, forceReload, isReflesh, pageSize, pageNum, recursive, 0,
                      std::move(result));
}

FileListManager::TaskPtr FileListManager::loadFolder(std::int64_t folderId, std::int64_t systemFolderId,
                                                     bool forceReload, bool isReflesh, std::int64_t pageSize,
                                                     std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                                                     ResultBlock result) {
    return loadFolderWith(folderId, systemFolderId, forceReload, isReflesh, pageSize, pageNum, recursive, mediaType,
                          std::move(result));
}

// Differs from loadFolder() only in the kind of block: both become a Receiver and take the same
// path through loadFolderWith().
FileListManager::TaskPtr FileListManager::loadFolderPages(std::int64_t folderId, std::int64_t systemFolderId,
                                                          bool forceReload, bool isReflesh, std::int64_t pageSize,
                                                          std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                                                          TailResultBlock result) {
    return loadFolderWith(folderId, systemFolderId, forceReload, isReflesh, pageSize, pageNum, recursive, mediaType,
                          std::move(result));
}

// Delivers a result straight to the block, without a save. At most one of the two blocks is
// called, and with neither set nothing happens. A missing list stays missing for a tail block too.
void FileListManager::Receiver::operator()(std::shared_ptr<CARespListFiles> reply, std::optional<CAFileList> list,
                                           const std::optional<CloudAPIError>& error) const {
    if (whole) {
        whole(std::move(reply), list, error);
    } else if (tail) {
        std::optional<FileListTail> given;
        if (list) given = FileListTail{std::move(*list), 0, 0};   // whole, of no known version
        tail(std::move(reply), std::move(given), error);
    }
}

// Makes the block that the cache calls once a reply is saved. Reply, error and receiver are copied
// into it, so it stays valid after the caller's references end. An empty receiver still gives a
// block, which then does nothing.
FinishSaveFileListBlock FileListManager::Receiver::finishBlock(std::shared_ptr<CARespListFiles> reply,
                                                               const CloudAPIError& error) const {
    FinishSaveFileListBlock block;
    if (tail) {
        block.onFinishSaveTail = [reply, error, result = tail](FileListTail list) {
            if (result) result(reply, std::move(list), error);
        };
    } else {
        block.onFinishSaveFileList = [reply, error, result = whole](const CAFileList& list) {
            if (result) result(reply, list, error);
        };
    }
    return block;
}

FileListManager::TaskPtr FileListManager::loadFolderWith(std::int64_t folderId, std::int64_t systemFolderId,
                                                         bool forceReload, bool isReflesh, std::int64_t pageSize,
                                                         std::int64_t pageNum, bool recursive, std::int64_t mediaType,
                                                         Receiver result) {
    FileSystemHelper& cache = helper();
    // Only a forced load cancels the running one; an unforced load leaves it to finish.
    if (forceReload) cancelFileListLoadingTask();
    cache.setCurrentFolderID(folderId);
    // Also true when the sort order has changed since the folder's last load. The call saves the
    // new order, so it may run only once per load: a second call would no longer see the change.
    bool reload = checkSortTypeChangeForFolder(folderId, forceReload);
    const bool cached = cache.isFolderCached(folderId, systemFolderId);

    // `send` asks the service, `paged` limits that request to the one page, and `reload` has the
    // cache delivered below if nothing is sent. For a cached ordinary folder with isReflesh set
    // and the sort order unchanged, forceReload clears the cache and requests one page; without
    // forceReload nothing is sent and the cached list is delivered.
    bool send = false;
    bool paged = false;
    if (!cached) {
        send = true;
        // Set together with `send` so that without a network the end of the method still answers
        // the block.
        reload = true;
    } else if (systemFolderId == kPrivateSpaceFolderId) {
        // The private space is asked for again on each load, even when it is cached.
        send = true;
        paged = true;
        reload = true;
    } else if (isReflesh) {
        if (reload) {
            cache.clearCurFileListByKey(folderId);
            send = true;
            paged = true;
        } else {
            reload = true;   // the cache is delivered below
        }
    } else {
        // Neither a first load nor a refresh: the cache is read, and only the folder's information
        // is requested, whose revision tells whether the cached list is still current.
        cache.readCacheForCurrentList(folderId, systemFolderId);
        // The cache is handed over at once only when it needs no reload, and before the folder's
        // information is asked: its answer comes on the client's thread and may clear that cache.
        if (!reload && result)
            result(nullptr, cache.getFileList(folderId, systemFolderId), noNetworkError(networkIsUp()));
        CAReqFolderInfo request;
        request.folderId = folderId;
        // The strong reference lets the answer be processed even if the caller has let go of the
        // manager. With `reload` false the block may be called twice: above with the cached list,
        // and again with a new one if the revision turns out to have changed.
        CAGetFolderInfoBlock().getFolderInfoApi(
            request, [self = shared_from_this(), folderId, systemFolderId, reload, pageNum, pageSize, mediaType,
                      result](std::shared_ptr<CARespFile> folder, const CloudAPIError& error) {
                self->processGetFolderInfoResponse(folderId, folder, error, systemFolderId, reload, pageNum, pageSize,
                                                   mediaType, result);
            });
        // Null although a request is running: it is not stored in a slot either, so neither the
        // caller nor cancelAllFileListTask() can cancel it.
        return nullptr;
    }

    const bool network = networkIsUp();
    // For page 3 with 50 records a page, a folder not yet cached asks for page 1 with 150 records,
    // while a paged load asks for page 3 with 50.
    if (send && network) {
        // Not paged: every page seen so far comes in one request.
        CAReqListFile request = paged ? folderListRequest(folderId, pageNum, pageSize, mediaType)
                                      : folderListRequest(folderId, 1, pageNum * pageSize, mediaType);
        request.recursive = recursive ? 1 : 0;
        if (systemFolderId == kPrivateSpaceFolderId) request.flag = 1;
        fileListLoadingTask_ = CAListFilesBlock().listFilesApi(request, trackedListReply(request, result));
        return fileListLoadingTask_;
    }
    if (result && reload) {
        // Without a network the private space gives an empty list, not its cached one.
        const bool privateOffline = systemFolderId == kPrivateSpaceFolderId && !network;
        result(nullptr, privateOffline ? CAFileList{} : cache.getFileList(folderId, systemFolderId),
               noNetworkError(network));
    }
    return nullptr;
}

// Compares the global sort order with the one saved for the folder and tells whether the list must
// be loaded again. With equal orders the answer is just forceReload. Otherwise the global order is
// saved for the folder and the answer is true; a folder with no saved order counts as changed.
// Sort type 3, for example, needs a saved descending order, and a folder saved as ascending is
// loaded again.
bool FileListManager::checkSortTypeChangeForFolder(std::int64_t folderId, bool forceReload) {
    const std::int64_t sortType = FileSystemHelper::getFolderGlobalOrderBy().at("sortType").toInt();
    const std::string orderBy = FileSystemHelper::sortTypeToOrderBy(sortType);
    const bool descending = sortTypeByAscType(sortType);
    const auto saved = FileSystemHelper::folderIndexGetOrderBy(folderId);
    if (saved && saved->at("orderBy").toText() == orderBy && saved->at("descending").toBool() == descending)
        return forceReload;
    FileSystemHelper::folderIndexSaveOrderBy(orderBy, descending, folderId);
    return true;
}

// Newest first (1) and largest first (3) are asked of the service descending; names A to Z (2) ascending,
// as the list sorts them.
bool FileListManager::sortTypeByAscType(std::int64_t sortType) { return sortType == 1 || sortType == 3; }

// Continues a load from the cache once the folder's information has arrived. For a page other than
// 0, a changed revision fetches the list again even if the load did not ask for a reload; with an
// unchanged one only `reload` leads to a request.
void FileListManager::processGetFolderInfoResponse(std::int64_t folderId, const std::shared_ptr<CARespFile>& folder,
                                                   const CloudAPIError& error, std::int64_t systemFolderId,
                                                   bool reload, std::int64_t pageNum, std::int64_t pageSize,
                                                   std::int64_t mediaType, const Receiver& result) {
    FileSystemHelper& cache = helper();
    if (!error.isSuccess() || !folder) {
        // A load that waits for this answer was given nothing yet: it hears the error with the cache.
        if (reload && result) result(nullptr, cache.getFileList(folderId, systemFolderId), error);
        return;
    }
    const std::int64_t fid = folder->fileId;
    // Exempt folders skip the revision comparison and go by `reload` alone.
    if (!FileSystemHelper::isRevisionExempt(fid)) {
        std::int64_t knownRev = cache.getFolderCachedTime(fid, 0);
        // 0 means that no revision is known yet. The service's revision is then saved and taken as
        // the known one, so the comparison below finds no change on this first pass.
        if (knownRev == 0) {
            cache.fileIndexSaveLastRev(folder->rev, fid);
            knownRev = folder->rev;
            if (knownRev == 0) return;
        }
        // The new revision is saved and the old lists are cleared before the request, so that the
        // reply does not join records of the old revision. With known revision 7, service revision
        // 8 and page 2, the request is for page 1 with 2 * 30 = 60 records.
        if (pageNum != 0 && knownRev != folder->rev) {
            cache.fileIndexSaveLastRev(folder->rev, fid);
            cache.clearCurFileListByKey(fid);
            cache.clearFolderListOfFolder(fid);
            reqListFile(1, pageNum * kRevisionReloadPageSize, fid, mediaType, result);
            return;
        }
        if (pageNum == 0) return;
    }
    // Without `reload`, loadFolderWith() has already delivered the cached list, and it stands.
    if (!reload) return;
    // When the helper reports that it cleared the list, the earlier pages have to come again with
    // this one: page 3 of 50 becomes page 1 with 150. Otherwise only the wanted page is requested.
    if (cache.clearCurFileListLessThenREQ(fid, pageNum, pageSize))
        reqListFile(1, pageNum * pageSize, fid, mediaType, result);
    else
        reqListFile(pageNum, pageSize, fid, mediaType, result);
}

// Sends a list request outside fileListLoadingTask_, so cancelFileListLoadingTask() does not reach
// it. The reply holds the manager strongly and is processed even if nobody else keeps it.
FileListManager::TaskPtr FileListManager::reqListFile(std::int64_t pageNum, std::int64_t pageSize,
                                                      std::int64_t folderId, std::int64_t mediaType,
                                                      Receiver result) {
    CAReqListFile request = folderListRequest(folderId, pageNum, pageSize, mediaType);
    request.fileType = mediaType != 0 ? 1 : 0;
    return CAListFilesBlock().listFilesApi(
        request, [self = shared_from_this(), request, result = std::move(result)](
                     std::shared_ptr<CARespListFiles> reply, const CloudAPIError& error) {
            self->processListFilesResponse(reply, error, request, result);
        });
}

// Saves the reply of a folder, group-space or share-folder request; the cache then calls the
// receiver through the finish block. A failed reply takes the same path with its error and, if it
// brought no list, an empty one. Folder and page come from the request as it was sent, so they
// stay right when another folder has become current since.
void FileListManager::processListFilesResponse(const std::shared_ptr<CARespListFiles>& reply,
                                               const CloudAPIError& error, const CAReqListFile& request,
                                               Receiver result) {
    FileSystemHelper& cache = helper();
    cache.setCurrentMediaType(request.mediaType);
    // This error ends the load quietly: nothing is saved and the receiver is not called.
    if (error.code == CloudAPIError::kSafeAccessLoginTimeout) return;
    FileListSaveRequest save;
    save.folderId = request.folderId;
    save.systemFolderId = 0;
    if (reply && reply->fileList) save.fileList = *reply->fileList;
    save.pageNum = request.pageNum;
    save.mediaType = request.mediaType;
    save.error = error;
    save.finishsavelistblock = result.finishBlock(reply, error);
    cache.saveCurAllListFile(std::move(save));
}

// Unlike reqListFile(), this holds the manager weakly, so a reply that arrives after its end is
// dropped. The request is captured by value because the caller's is a local variable.
CAListFilesBlock::Block FileListManager::trackedListReply(const CAReqListFile& request, Receiver result) {
    return [weak = weak_from_this(), request, result = std::move(result)](std::shared_ptr<CARespListFiles> reply,
                                                                          const CloudAPIError& error) {
        if (const auto self = weak.lock()) self->processListFilesResponse(reply, error, request, result);
    };
}

// A reply does not empty the slot, so the task cancelled here may already have finished. The reset
// keeps it from being cancelled a second time.
void FileListManager::cancelFileListLoadingTask() {
    if (!fileListLoadingTask_) return;
    CloudAPI::cancelTask(fileListLoadingTask_);
    fileListLoadingTask_.reset();
}

// --- Group-space and share folders

FileListManager::TaskPtr FileListManager::listGroupSpaceFiles(std::int64_t folderId, std::int64_t groupSpaceId,
                                                              std::int64_t systemFolderId, bool forceReload, bool,
                                                              std::int64_t pageSize, std::int64_t pageNum,
                                                              bool recursive, ResultBlock result) {
    FileSystemHelper& cache = helper();
    // Cancels the running folder load whether or not this one is forced, unlike loadFolderWith().
    cancelFileListLoadingTask();
    cache.setCurrentFolderID(folderId);
    const bool reload = checkSortTypeChangeForFolder(folderId, forceReload);
    const bool network = networkIsUp();
    if (reload && network) {
        CAReqGroupspaceListFile request;
        // Assigning through the base reference fills only the common fields; the group-space
        // fields of the derived request are set separately.
        static_cast<CAReqListFile&>(request) = folderListRequest(folderId, pageNum, pageSize, 0);
        request.groupSpaceId = groupSpaceId;
        request.recursive = recursive ? 1 : 0;
        fileListLoadingTask_ =
            CAGetGroupSpaceListFilesBlock().getGroupSpaceListFilesApi(request, trackedListReply(request, result));
        return fileListLoadingTask_;
    }
    // With a network and no reload the block gets neither a list nor an error, so it must accept a
    // missing list. Without a network it gets the cached list and the no-network error.
    if (result) {
        if (network)
            result(nullptr, std::nullopt, std::nullopt);
        else
            result(nullptr, cache.getFileList(folderId, systemFolderId), noNetworkError(network));
    }
    return nullptr;
}

FileListManager::TaskPtr FileListManager::listShareDirFiles(std::int64_t folderId, std::int64_t shareId,
                                                            std::int64_t systemFolderId, bool forceReload,
                                                            bool isReflesh, std::int64_t pageSize,
                                                            std::int64_t pageNum, bool, ResultBlock result) {
    FileSystemHelper& cache = helper();
    cancelFileListLoadingTask();
    cache.setCurrentFolderID(folderId);
    // `sortArgument` stands in for forceReload in the sort order check below: true makes the load
    // go to the service, false leaves that to a changed order. A folder that is not cached keeps
    // both values true. A cached one without isReflesh is sent only after a change of order, and
    // its cached list is delivered only if the load was not forced.
    bool sortArgument = true;
    bool deliver = true;
    if (cache.isFolderCached(folderId, systemFolderId)) {
        if (!isReflesh) {
            cache.readCacheForCurrentList(folderId, systemFolderId);
            sortArgument = false;
            deliver = !forceReload;
        } else if (forceReload) {
            // A forced refresh empties the cached list, so the new reply does not mix with old
            // records.
            cache.clearCurFileListByKey(folderId);
        } else {
            sortArgument = false;
        }
    }
    const bool reload = checkSortTypeChangeForFolder(folderId, sortArgument);
    const bool network = networkIsUp();
    if (reload && network) {
        CAReqListShareDirFile request;
        static_cast<CAReqListFile&>(request) = folderListRequest(folderId, pageNum, pageSize, 0);
        // Replaces the 1 that folderListRequest() sets.
        request.mediaAttr = 0;
        request.shareId = shareId;
        fileListLoadingTask_ =
            CAListShareDirFilesBlock().listShareDirFilesApi(request, trackedListReply(request, result));
        return fileListLoadingTask_;
    }
    if (result && deliver) result(nullptr, cache.getFileList(folderId, systemFolderId), noNetworkError(network));
    return nullptr;
}

// --- Share lists

namespace {

// Stores a share-list reply, whatever its error, as the list `listId`, then hands the cached list
// with the reply's error to the result.
void saveShareList(std::int64_t listId, CAFileList shares, const CloudAPIError& error,
                   FileListManager::ResultBlock result) {
    FileListSaveRequest save;
    save.folderId = listId;
    // A share list has no parent: its own id serves as both folder and system folder, matching the
    // isFolderCached(listId, listId) test in loadShareList().
    save.systemFolderId = listId;
    save.fileList = std::move(shares);
    save.finishsavelistblock.onFinishSaveFileList = [error, result = std::move(result)](const CAFileList& list) {
        if (result) result(nullptr, list, error);
    };
    FileSystemHelper& cache = *FileSystemHelper::shared();
    if (listId == kBeSharedFolderId)
        cache.saveBeShareListFile(std::move(save));
    else
        cache.saveShareListFile(std::move(save));
}

// Turns either kind of share records into the common list type. A missing list becomes an empty
// one, so a failed reply can be saved the same way.
template <class Record>
CAFileList asFileList(const std::optional<std::vector<std::shared_ptr<Record>>>& shares) {
    return shares ? CAFileList(shares->begin(), shares->end()) : CAFileList{};
}

}  // namespace

FileListManager::TaskPtr FileListManager::listShareFiles(bool includeFolder, bool forceReload, bool isReflesh,
                                                         bool recursive, ResultBlock result) {
    // The short form passes 0 for both page size and page number, and they go into the request
    // unchanged.
    return listShareFiles(includeFolder, forceReload, isReflesh, 0, 0, recursive, std::move(result));
}

FileListManager::TaskPtr FileListManager::listShareFiles(bool includeFolder, bool forceReload, bool isReflesh,
                                                         std::int64_t pageSize, std::int64_t pageNum, bool,
                                                         ResultBlock result) {
    return loadShareList(kSharedFolderId, includeFolder, forceReload, isReflesh, pageSize, pageNum, std::move(result));
}

FileListManager::TaskPtr FileListManager::listBeShareFiles(bool includeFolder, bool forceReload, bool isReflesh,
                                                           bool recursive, ResultBlock result) {
    return listBeShareFiles(includeFolder, forceReload, isReflesh, 0, 0, recursive, std::move(result));
}

FileListManager::TaskPtr FileListManager::listBeShareFiles(bool includeFolder, bool forceReload, bool isReflesh,
                                                           std::int64_t pageSize, std::int64_t pageNum, bool,
                                                           ResultBlock result) {
    return loadShareList(kBeSharedFolderId, includeFolder, forceReload, isReflesh, pageSize, pageNum,
                         std::move(result));
}

// Common path of the sent and received share lists, with listId choosing the request and the place
// in the cache. Unlike the folder loads it does not check the sort order, so a cached list is
// requested again only when both isReflesh and forceReload are set.
FileListManager::TaskPtr FileListManager::loadShareList(std::int64_t listId, bool includeFolder, bool forceReload,
                                                        bool isReflesh, std::int64_t pageSize, std::int64_t pageNum,
                                                        ResultBlock result) {
    FileSystemHelper& cache = helper();
    if (forceReload && shareListLoadingTask_) {
        CloudAPI::cancelTask(shareListLoadingTask_);
        shareListLoadingTask_.reset();
    }
    cache.setCurrentFolderID(listId);
    // A list that is not cached is sent for and, without a network, still answered from the cache.
    // A cached list without isReflesh is read and delivered only if the load was not forced.
    bool send = true;
    bool deliver = true;
    if (cache.isFolderCached(listId, listId)) {
        if (!isReflesh) {
            cache.readCacheForCurrentList(listId, listId);
            send = false;
            deliver = !forceReload;
        } else if (forceReload) {
            cache.clearCurFileListByKey(listId);
        } else {
            send = false;
        }
    }
    const bool network = networkIsUp();
    if (send && network) {
        CAReqListBeSharedFile request;   // the received-share request is the sent-share one
        request.pageNum = pageNum;
        request.pageSize = pageSize;
        request.iconOption = kShareListIconOption;
        // Generic because the two services hand over different record types. The weak pointer
        // serves only as a test that the manager still exists, since the saving goes through the
        // shared helper.
        const auto reply = [weak = weak_from_this(), listId, result](const auto& shares, const CloudAPIError& error) {
            if (weak.lock()) saveShareList(listId, asFileList(shares), error, result);
        };
        shareListLoadingTask_ = listId == kBeSharedFolderId
                                    ? CAListBeSharedFilesBlock().listBeSharedFilesApi(request, includeFolder, reply)
                                    : CAListShareFilesBlock().listShareFilesApi(request, includeFolder, reply);
        return shareListLoadingTask_;
    }
    if (result && deliver) result(nullptr, cache.getFileList(listId, listId), noNetworkError(network));
    return nullptr;
}

// --- Media lists

FileListManager::TaskPtr FileListManager::listMediaFiles(std::int64_t folderId, std::int64_t mediaType,
                                                         std::int64_t systemFolderId, bool inforceReload,
                                                         std::int64_t pageSize, std::int64_t pageNum, bool recursive,
                                                         ResultBlock result) {
    FileSystemHelper& cache = helper();
    // A new media load replaces the running one even if the cache then turns out to be enough.
    if (mediaListLoadingTask_) {
        CloudAPI::cancelTask(mediaListLoadingTask_);
        mediaListLoadingTask_.reset();
    }
    bool send = true;
    // A forced load skips the cache test and always counts as one to send; otherwise a cached
    // folder is answered without a request.
    if (!inforceReload && cache.isFolderCached(folderId, systemFolderId)) {
        cache.readCacheForCurrentMediaList(folderId, systemFolderId);
        send = false;
    }
    const bool network = networkIsUp();
    if (send && network) {
        CAReqListFile request;
        request.folderId = folderId;
        request.recursive = recursive ? 1 : 0;
        request.iconOption = kListIconOption;
        request.mediaAttr = 1;
        request.mediaType = mediaType;
        // Tested again because a forced load gets here with a cached folder too. For page 2 of 40,
        // a cached folder asks for page 2 with 40 records, an uncached one for page 1 with 80, so
        // that no earlier page is missing.
        const bool cached = cache.isFolderCached(folderId, systemFolderId);
        request.pageNum = cached ? pageNum : 1;
        request.pageSize = cached ? pageSize : pageNum * pageSize;
        mediaListLoadingTask_ = CAListMediaFilesBlock().listMediaFilesApi(
            request, [weak = weak_from_this(), request, systemFolderId, result](
                         std::shared_ptr<CARespListMediaFiles> reply, const CloudAPIError& error) {
                if (const auto self = weak.lock())
                    self->processListMediaFilesResponse(reply, error, request, systemFolderId, result);
            });
        return mediaListLoadingTask_;
    }
    // Reached when the cache is enough or the network is down; only in the second case does an
    // error go along.
    if (result) result(nullptr, cache.getFileList(folderId, systemFolderId), noNetworkError(network));
    return nullptr;
}

void FileListManager::processListMediaFilesResponse(const std::shared_ptr<CARespListMediaFiles>& reply,
                                                    const CloudAPIError& error, const CAReqListFile& request,
                                                    std::int64_t systemFolderId, ResultBlock result) {
    // A cancelled load, such as one replaced by a newer media load, neither saves anything nor
    // calls its block.
    if (error.code == CloudAPIError::kUserCancelled) return;
    FileListSaveRequest save;
    save.folderId = request.folderId;
    save.systemFolderId = systemFolderId;
    if (reply && reply->fileList) save.fileList = *reply->fileList;
    save.pageNum = request.pageNum;
    save.error = error;
    save.finishsavelistblock.onFinishSaveFileList = [error, result = std::move(result)](const CAFileList& list) {
        // The reply is passed as null because the block takes the reply type of folder lists, not
        // that of media lists; the records arrive in the list itself.
        if (result) result(nullptr, list, error);
    };
    helper().saveMediaListFile(std::move(save));
}

// --- Tasks and share users

void FileListManager::cancelAllFileListTask() {
    // Goes through the addresses of the slots so that reset() empties the members and not copies.
    // Requests that were never put in a slot run on.
    for (TaskPtr* task : {&fileListLoadingTask_, &mediaListLoadingTask_, &shareListLoadingTask_}) {
        if (*task) {
            CloudAPI::cancelTask(*task);
            task->reset();
        }
    }
}

// The task alone decides what is cancelled; the two numbers are not used. A slot that holds the
// same task is not emptied.
void FileListManager::cancelFileListTask(const TaskPtr& task, std::int64_t, std::int64_t) {
    if (task) CloudAPI::cancelTask(task);
}

void FileListManager::readCacheForShareBatchUserInfo(
    std::function<void(const std::optional<platform::Array>& list)> block) {
    helper().readShareUserInfoListCache(ShareUserInfoListBlock{std::move(block)});
}

void FileListManager::saveCacheForShareBatchUserInfo(std::optional<platform::Array> list) {
    // A missing list saves nothing and leaves the stored one as it was, while a list that is
    // present but empty is passed on.
    if (list) helper().saveShareUserInfoList(std::move(list));
}
