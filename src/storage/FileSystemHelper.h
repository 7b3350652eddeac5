// The local store of the signed-in user's cloud file system. For every folder the user opened it
// keeps the list of records in memory and the first 30 of them in a cache file under the per-user
// "filesystemcache" folder, decides whether a cached folder is fresh, merges each loaded page into
// the folder's list and hands the list to a waiting block or posts FSMFolderDidChangeNotification.
// It also holds the media-type table, the sort orders with their order indexes, and the revision
// and parent indexes with the revision check. As the delegate of the cloud file operations it turns
// each answer into updates of its lists and cache files and posts the file-system notifications
// (FileSystemHelperNotifications.h); it remembers the upload folders and holds the facade's copy/cut
// clipboard.
//
// One instance per owner, each with its own worker thread named "FileSystemHelper". Every merge,
// every write that follows an answer and every block call runs on the worker, in placement order.
// The reading operations run on the caller's thread: one lock guards the in-memory lists, so a
// read never sees a half-changed map. Index files are read, changed and written under a
// process-wide lock, so two threads never lose each other's change.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"
#include "storage/FileListTail.h"

class CARespFile;
class CLWorkingThread;
class MediaTypeTable;

// System folder ids the store treats specially.
inline constexpr std::int64_t kPrivateSpaceFolderId = -10;
inline constexpr std::int64_t kRootFolderId = -11;
inline constexpr std::int64_t kUploadFoldersParentId = -12;
inline constexpr std::int64_t kRecycleBinFolderId = -10001;
inline constexpr std::int64_t kBeSharedFolderId = -10002;   // files shared with the user
inline constexpr std::int64_t kSharedFolderId = -10003;     // the user's own shares
inline constexpr std::int64_t kPictureFolderId = -20001;
inline constexpr std::int64_t kVideoFolderId = -20002;
inline constexpr std::int64_t kMusicFolderId = -20003;
inline constexpr std::int64_t kDocumentFolderId = -20004;
// Ids below this one are virtual system folders.
inline constexpr std::int64_t kLowestOrdinarySystemFolderId = -9999;

// Holds the block a page save calls, on the worker thread, with the folder's whole list; or, when
// set, the block that takes the list as it follows what the receiver holds (then the other is not
// called).
struct FinishSaveFileListBlock {
    std::function<void(const CAFileList& list)> onFinishSaveFileList;
    std::function<void(FileListTail list)> onFinishSaveTail;
};

// Holds the block that receives the cached users who sent shares (none when nothing is cached).
struct ShareUserInfoListBlock {
    std::function<void(const std::optional<platform::Array>& list)> onUserInfoList;
};

// One loaded page to merge and store.
struct FileListSaveRequest {
    std::int64_t folderId = 0;
    std::int64_t systemFolderId = 0;        // 0 for ordinary folder lists
    CAFileList fileList;                    // the page's records, in server order
    std::optional<std::int64_t> pageNum;    // 1 for the first page; none appends
    std::optional<std::int64_t> mediaType;  // of the page; none: the current media type
    std::optional<CloudAPIError> error;     // the answer's error; none or code 0 is success
    // Without a block FSMFolderDidChangeNotification is posted instead.
    FinishSaveFileListBlock finishsavelistblock;
};

// Receives the result of sortFileList() on the store's worker thread.
class SortFileListDelegate {
public:
    virtual ~SortFileListDelegate() = default;
    virtual void sortFileListResult(const CAFileList& list) = 0;
};

class FileSystemHelper : public CADelegateFolderInfo,
                         public CADelegateListFiles,
                         public CADelegateSearchFile,
                         public CADelegateListMediaFiles,
                         public CADelegateCreateFolder,
                         public CADelegateDeleteFile,
                         public CADelegateDeleteFolder,
                         public CADelegateMoveFile,
                         public CADelegateMoveFolder,
                         public CADelegateCopyFile,
                         public CADelegateRenameFile,
                         public CADelegateRenameFolder,
                         public CADelegateListRecycleBinFiles,
                         public CADelegateEmptyRecycleBin,
                         public CADelegateDeleteFileFromRecycle,
                         public CADelegateDeleteFolderFromRecycle,
                         public CADelegateRestoreFileFromRecycleBin,
                         public CADelegateRestoreFolderFromRecycleBin,
                         public CADelegateListShareFiles,
                         public CADelegateListBeSharedFiles,
                         public CADelegateShareFile,
                         public CADelegateCancelShareFile,
                         public CADelegateBeSharedFileTransfer,
                         public std::enable_shared_from_this<FileSystemHelper> {
public:
    // Entries a folder's cache file keeps, and how long a cache file stays fresh.
    static constexpr std::size_t kCachedEntryCount = 30;
    static constexpr double kFreshSeconds = 1800.0;

    // Starts the worker thread and places the loading of the media-type table on it.
    FileSystemHelper();
    ~FileSystemHelper() override;
    // The store the cloud file facade and the list loaders share: made on first use, never destroyed.
    static const std::shared_ptr<FileSystemHelper>& shared();
    FileSystemHelper(const FileSystemHelper&) = delete;
    FileSystemHelper& operator=(const FileSystemHelper&) = delete;

    // The per-user folder of the store's files (and of other services' caches), created when missing.
    static std::string cacheDirectory();

    // Adds a local message of the type to the message centre: installed by the message centre at
    // start; without it newly received shares are not announced.
    using MessageAnnouncer = std::function<void(std::int64_t msgType)>;
    static MessageAnnouncer& newReceivedShareAnnouncer();
    static void setNewReceivedShareAnnouncer(MessageAnnouncer announcer);

    // --- Reading (caller's thread). A media system folder (-20004 ... -20001) selects the media
    // list of the pair (folder, system folder); any other system folder the folder's list.

    // The in-memory list when it has an entry, else the cache file's list, else none.
    std::optional<CAFileList> getFileList(std::int64_t folderId, std::int64_t systemFolderId) const;
    // Loads the cache file's list into memory when the in-memory list is missing or empty.
    void readCacheForCurrentList(std::int64_t folderId, std::int64_t systemFolderId);
    void readCacheForCurrentMediaList(std::int64_t folderId, std::int64_t systemFolderId);
    // Whether the cache is fresh (written at most 1800 s ago; for media lists, loaded at most 1800 s
    // ago) and holds a record.
    bool isFolderCached(std::int64_t folderId, std::int64_t systemFolderId) const;
    std::size_t currentMediaListSizeForFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    // The cache file's list (the media file's for a media system folder), or none.
    std::optional<CAFileList> getFixedFileListOfFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    std::optional<CAFileList> getFileListOfFolder(std::int64_t folderId) const;
    std::optional<CAFileList> getMediaListOfFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    // The media type stored with the folder's cache file, 0 when there is none.
    std::int64_t getCurMediaType(std::int64_t folderId) const;
    // The record in the folder's in-memory list.
    std::shared_ptr<CARespFile> getFileByIdFolder(std::int64_t fileId, std::int64_t folderId) const;
    // The record in the folder's cache file; with file id 0 it is named after the system folder.
    std::shared_ptr<CARespFile> getFileByIdFolderId(std::int64_t fileId, std::int64_t folderId) const;
    std::shared_ptr<CARespFile> getSavedFile(std::int64_t fileId, std::int64_t folderId) const;
    std::shared_ptr<CARespFile> getSavedMediaFile(std::int64_t fileId, std::int64_t folderId,
                                                  std::int64_t systemFolderId) const;
    // The record in the cache file of its parent as the parent index records it.
    std::shared_ptr<CARespFile> getSavedFileById(std::int64_t fileId) const;
    static std::shared_ptr<CARespFile> findFileWithId(std::int64_t fileId, const CAFileList& list);
    // The list getFileList() gives, from its entry `from` on (whole when none is in memory), with
    // the version of the in-memory lists it belongs to.
    FileListTail listTail(std::int64_t folderId, std::int64_t systemFolderId, std::size_t from) const;

    // --- Saving loaded pages: on the worker (at once when called there).

    // Merges a page into the folder's list (page 1 replaces it; a page without records changes
    // nothing), records the load date on success, writes the cache file and calls the block or posts
    // FSMFolderDidChangeNotification.
    void saveCurAllListFile(FileListSaveRequest request);
    // The same for the media list of the pair; page 1 empties it even without records.
    void saveMediaListFile(FileListSaveRequest request);
    // A share list: the sent shares (folder and system folder -10003) or the received shares
    // (-10002). A page with records replaces the in-memory list; then the cache file is written and
    // the block called. A newer first received share is announced once as a message of type 5.
    void saveShareListFile(FileListSaveRequest request);
    void saveBeShareListFile(FileListSaveRequest request);
    // Writes the cached list of the users who sent shares; nothing without a list.
    void saveShareUserInfoList(std::optional<platform::Array> shareUserInfoList);
    // Calls the holder's block with that cached list; nothing without a block.
    void readShareUserInfoListCache(ShareUserInfoListBlock holder);
    // Writes the cache file of the folder (media file of the pair) from the first 30 records of the
    // in-memory list, an empty list when there is none, and records their parent. Caller's thread.
    void saveFileList(std::int64_t folderId, std::int64_t systemFolderId, std::int64_t mediaType);

    // --- Clearing.
    void clearCurFileListByKey(std::int64_t folderId);
    void clearFolderListOfFolder(std::int64_t folderId);
    void clearCurrentMediaFileListOfFolder(std::int64_t folderId, std::int64_t systemFolderId);
    void clearCurrentMediaFileListHelper();
    void clearCurrentFileListHelper();
    // On the worker: deletes the list files of the fixed system folders and both index files, and
    // empties the in-memory folder lists.
    void clearSpecialFileCacheResult();
    // Sign-out and the clear-cache setting: deletes the cache folder and empties every list, the
    // sort types of virtual folders and the parent index.
    void clearCache();
    // Drops every in-memory folder list except the current folder's.
    void memoryWarnningFileSystemHelper();

    // --- Current folder. On the worker: a move up to the parent of the current folder drops the
    // current folder's list and sets isParentFolder.
    void setCurrentFolderID(std::int64_t folderId);
    std::int64_t currentFolderId() const;
    bool isParentFolder() const { return isParentFolder_.load(); }

    // --- Cloud answers. Each runs on the API's queue thread, places its update on the worker and
    // returns; the end notifications a callback posts itself may reach the main thread before the
    // worker has applied the update placed just before them.

    // Code 4000 (cancelled) changes nothing; otherwise the page is merged into the pair's media list.
    void listMediaFilesResponse(CloudAPITask& task, std::int64_t folderId,
                                std::shared_ptr<CARespListMediaFiles> listMediaFiles, const platform::Value& context,
                                const CloudAPIError& error) override;
    // Writes and announces the present list of the folder (of the media system folder of the
    // search's media type); a folder record of that id in the answer gives the answer's list.
    void searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                            const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) override;
    // Adds the folder to its parent (only for a plain create without relative path); a folder
    // created in -13, -12 or -11 is remembered by its path.
    void createFolderResponse(CloudAPITask& task, const std::string& relativePath, std::shared_ptr<CARespFile> folder,
                              std::int64_t destParentFolderId, const CloudAPIError& error) override;
    // The delete is applied only with code 0; FSMDeleteFileDidFinishNotification is posted always.
    void deleteFileResponse(CloudAPITask& task, std::int64_t srcFileId, const CloudAPIError& error) override;
    void deleteFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, const CloudAPIError& error) override;
    // The record leaves its cached parent; the destination learns of it at its next load.
    void moveFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                          std::int64_t destParentFolderId, const CloudAPIError& error) override;
    void moveFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                            std::int64_t destParentFolderId, const CloudAPIError& error) override;
    // The copy enters the destination, with the source's icon addresses.
    void copyFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                          std::int64_t destParentFolderId, const CloudAPIError& error) override;
    // Code 0 renames in place; 1000 and 6022 post their refusal notification; others nothing.
    void renameFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                            const CloudAPIError& error) override;
    void renameFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                              const CloudAPIError& error) override;
    // Recycle bin (-10001): a list answer is appended; the others update whatever the error.
    void listRecycleBinFilesResponse(CloudAPITask& task, const std::optional<CAFileList>& fileList,
                                     const CloudAPIError& error) override;
    void emptyRecycleBinResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void deleteFileFromRecycleResponse(CloudAPITask& task, std::int64_t srcFileId, const CloudAPIError& error) override;
    void deleteFolderFromRecycleResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                         const CloudAPIError& error) override;
    void restoreFileFromRecycleBinResponse(CloudAPITask& task, std::int64_t srcFileId, std::int64_t destParentFolderId,
                                           const CloudAPIError& error) override;
    void restoreFolderFromRecycleBinResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                             std::int64_t destParentFolderId, const CloudAPIError& error) override;
    // Shares: a list with records replaces the in-memory list of -10003 (-10002 for received shares).
    void listShareFileResponse(CloudAPITask& task, const std::optional<CASendedFileList>& shareFileList,
                               const CloudAPIError& error) override;
    void listBeSharedFileResponse(CloudAPITask& task, const std::optional<CABeSharedFileList>& beSharedFileList,
                                  const CloudAPIError& error) override;
    void shareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    void cancelShareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    void tranShareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;

    // --- Local changes, placed on the worker unless said otherwise.

    // Puts the records at the head of the picture lists of the folder and of -11, then adds them.
    void addFiles(CAFileList files, std::int64_t destFolderId);
    void addFolder(std::shared_ptr<CARespFile> folder, std::int64_t destFolderId);
    // The delete of each id from its recorded parent (-11 when none); a media system folder also
    // loses it from its media lists.
    void performDeleteOnWorkingThread(std::vector<std::int64_t> fileIdList, std::optional<std::int64_t> systemFolderId);
    void postDeleteFinish(std::int64_t fileId, const CloudAPIError& error);
    // Each record leaves its cached parent; the destination's lists are not touched (it learns of
    // the records at its next load).
    void performMoveFileOnWorkingThread(CAFileList fileList, std::int64_t destParentFolderId);
    void postMoveFinish(std::int64_t fileId, const CloudAPIError& error);
    // Sets the record's star label in its parent's cache file and in-memory list.
    void setFile(std::int64_t fileId, bool starState);
    // Caller's thread: the record of the folder in the current folder's list takes the group space.
    void saveFileListByGroupSpace(std::int64_t folderId, std::int64_t groupSpaceId);

    // --- Remembered upload folders: "LongLiveFolder_<system folder>_<path>" -> folder id text,
    // written whole to "LongLiveFolderId.dat" after each change.
    static std::string getLongLiveFolderKey(const std::string& path, std::int64_t systemFolderId);
    // The remembered id, -1 when none.
    std::int64_t longLiveFolderIdInSystemFolder(const std::string& path, std::int64_t systemFolderId) const;
    // The remembered id (-1 when none); when there is none or force is set, and no create task is
    // running, asks the service to create the folder; its answer records the new id.
    std::int64_t longLiveFolderIdInSystemFolderForceCreate(const std::string& path, std::int64_t systemFolderId,
                                                           bool forceCreate);
    // "iPad相册" on a tablet, else "iPhone相册".
    static std::string longliveUploadFolderName();

    // --- Posting on the main thread without waiting. The id travels as FSMObjectKey.
    static void postNotificationNameObjectUserInfo(const char* name, std::optional<std::int64_t> object,
                                                   platform::Dictionary userInfo);
    // FSMFileOperatorResultKey: the flag.
    static void postNotificationNameFileIdIsSuccess(const char* name, std::int64_t fileId, bool isSuccess);
    // FSMFileOperatorResultKey: the error.
    static void postNotificationNameFileIdError(const char* name, std::int64_t fileId, const CloudAPIError& error);
    static void postNotificationNameFileIdParentFolderId(const char* name, std::int64_t fileId,
                                                         std::int64_t parentFolderId);
    static void postNotificationNameFileIdParentFolderIdInSystemFolder(const char* name, std::int64_t fileId,
                                                                       std::int64_t parentFolderId,
                                                                       std::int64_t systemFolderId);

    // --- Copy/cut clipboard, held for the cloud file facade, which alone reads and writes it;
    // clearCache() empties the list.
    CAFileList acopyCutFileList() const;
    void setAcopyCutFileList(CAFileList list);
    bool copyCutIsCutOperation() const;   // the pending paste moves the records
    void setCopyCutIsCutOperation(bool isCut);
    std::int64_t copyCutSrcParentFolderId() const;   // -1 until set
    void setCopyCutSrcParentFolderId(std::int64_t folderId);
    std::int64_t copyCutSystemFolderId() const;   // 0 until set
    void setCopyCutSystemFolderId(std::int64_t systemFolderId);

    // --- Worker.
    // Runs the operation on the worker thread later, without waiting (also when called there).
    void performSelectorOnWorkingThread(std::function<void()> operation);
    // From the main thread re-posts itself on the worker; elsewhere posts the notification on the
    // main thread with the pair's list.
    void postFolderDidChangeNotification(std::int64_t folderId, std::int64_t systemFolderId,
                                         std::optional<CloudAPIError> error);

    // --- Media types. Lookups before the table has loaded give 0 (and false).

    // On the worker at start: reads the bundle resource "mediaType" of type "xml" once.
    void loadMediaTypeOnThread();
    // The media type of the name's extension, in lower case.
    std::int64_t getFileMediaTypeByName(const std::string& fileName) const;
    // The record's own media type, else the one of its name.
    std::int64_t getFileMediaType(const CARespFile& file) const;
    // The media system folder of a media type (1 pictures, 2 music, 3 video, 4 documents), else -1.
    static std::int64_t getListMediaFilesSystemFolderId(std::int64_t mediaType);
    std::int64_t getFileSystemFolderId(const CARespFile& file) const;
    bool canOnlinePreviewWithName(const std::string& fileName) const;
    bool canOnlinePreviewWithFile(const CARespFile& file) const;
    // The records of that media type in their order; 8 keeps the starred records.
    CAFileList filterFileList(const CAFileList& list, std::int64_t mediaType) const;
    // The media type of the last folder-list answer; the default of a written cache file.
    std::int64_t currentMediaType() const { return currentMediaType_.load(); }
    void setCurrentMediaType(std::int64_t mediaType) { currentMediaType_.store(mediaType); }

    // --- Sort orders (sort types 1 newest first, 2 name ascending, 3 largest first, 4 oldest first,
    // 5 name descending, 6 smallest first, 7 extension, 8 owner of received shares).

    // The service's order word of a sort type: "lastOpTime", "filesize" or "filename".
    static std::string sortTypeToOrderBy(std::int64_t sortType);
    // The global "sortType" for system folders -9999 and above; per pair in memory (2 when unset)
    // for virtual system folders.
    std::int64_t getSortTypeWithFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    void saveSortType(std::int64_t sortType, std::int64_t folderId, std::int64_t systemFolderId);
    // Stores the sort type, then on the worker filters the list by the media type (when not 0),
    // sorts it (folders first; the root's entries with ids below 1 stay first, in their order) and
    // hands the result to the delegate there. Sort type 0 keeps the order.
    void sortFileList(CAFileList list, std::int64_t folderId, std::int64_t systemFolderId, std::int64_t sortType,
                      std::int64_t mediaType, std::shared_ptr<SortFileListDelegate> delegate);

    // Order indexes: folder id -> {"orderBy", "descending"}, and the global order.
    static std::optional<platform::Dictionary> folderIndexGetOrderBy(std::int64_t folderId);
    static void folderIndexSaveOrderBy(const std::string& orderBy, bool descending, std::int64_t folderId);
    // Sets every entry's order word to the sort type's; each entry keeps its "descending".
    static void folderIndexModifyOrderBy(std::int64_t sortType, bool ascending);
    // {"orderBy", "descending", "sortType"}; created (sort type 1, not descending) when missing.
    static platform::Dictionary getFolderGlobalOrderBy();
    static bool saveFolderGlobalOrderBy(const std::string& orderBy, bool descending, std::int64_t sortType);
    // "firstOrderBy" of the standard user defaults: the order of folders without an index entry.
    static void folderSetFirstOrderBy(std::int64_t sortType);
    static std::optional<std::string> folderGetFirstOrderBy();
    // Sets the request's orderBy and descending from the folder's index entry, else "firstOrderBy"
    // (or "lastOpTime"), descending. Any request with these two fields.
    template <class Request>
    static Request& orderByWithFileLoadMore(std::int64_t folderId, Request& request) {
        auto [orderBy, descending] = listOrderOfFolder(folderId);
        request.orderBy = std::move(orderBy);
        request.descending = descending;
        return request;
    }
    // On the worker: forgets the parents of the folder's cached records and deletes its list file.
    void clearSortFileLisCacheHelper(std::int64_t folderId, std::int64_t systemFolderId);

    // --- Parent index: one process-wide table file id -> parent folder id, loaded on first use and
    // written whole after each change. No entry is made for a parent below -9999.
    static std::unordered_map<std::int64_t, std::int64_t> getFileParentIndex();
    static std::optional<std::int64_t> fileParentIndexGetParentFolderIdNum(std::int64_t fileId);
    static void fileParentIndexSaveFileId(std::int64_t fileId, std::int64_t parentFolderId);
    static void fileParentIndexSaveFileIds(const std::vector<std::int64_t>& fileIds, std::int64_t parentFolderId);
    static void fileParentIndexRemoveFileId(std::int64_t fileId);
    static void removeAllParentIndex();   // empties the table and writes it
    static void clearFileParentIndex();   // deletes the file; the table stays

    // --- Revision index: folder id -> revision, kept only in its file. No entry below -9999.
    void fileIndexSaveLastRev(std::int64_t rev, std::int64_t folderId);
    static std::int64_t fileIndexGetLastRev(std::int64_t folderId);
    static void fileIndexRemoveLastRev(std::int64_t folderId);
    static void clearLastRevIndex();
    // The folder's stored revision while its list file exists, else 0.
    std::int64_t getFolderCachedTime(std::int64_t folderId, std::int64_t systemFolderId) const;

    // --- Revision check.
    // Folders whose revision is never compared: only a further page is loaded for them.
    static bool isRevisionExempt(std::int64_t folderId);
    // Compares the stored revision with the folder-information answer, whose context holds
    // "pageNum", "isLoadMore" and "mediaType"; a changed folder loses its cache, screens hear
    // FSFolderListIsChangeNotification (unless the user just moved up into it) and page 1 is reloaded
    // with page number x 30 entries. Runs on the calling (queue) thread.
    void getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder, const platform::Value& context,
                               const CloudAPIError& error) override;
    // The answer to reqListFile(): merged and stored on the worker, then FSMFolderDidChangeNotification.
    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override;
    // Drops the folder's in-memory list, and answers true, when it holds fewer than
    // (nextPage - 1) x pageSize records.
    bool clearCurFileListLessThenREQ(std::int64_t folderId, std::int64_t nextPage, std::int64_t pageSize);
    // Sends one folder-list request with the store as delegate.
    void reqListFile(std::int64_t pageNum, std::int64_t pageSize, std::int64_t folderId, std::int64_t mediaType);

private:
    bool isOnWorkingThread() const;
    // The folder's list, or the media list of the pair; the caller holds mutex_. The forms for a
    // change move listsVersion_ on; listSlot() is for a page appended at the end.
    const CAFileList* inMemoryList(std::int64_t folderId, std::int64_t systemFolderId) const;
    CAFileList* listToChange(std::int64_t folderId, std::int64_t systemFolderId);
    CAFileList& listSlotToChange(std::int64_t folderId, std::int64_t systemFolderId);
    CAFileList& listSlot(std::int64_t folderId, std::int64_t systemFolderId);
    void readCacheIntoMemory(std::int64_t folderId, std::int64_t systemFolderId);
    static std::pair<std::string, bool> listOrderOfFolder(std::int64_t folderId);
    static void fileParentIndexRemoveFileIds(const std::vector<std::int64_t>& fileIds);
    void loadFurtherPage(std::int64_t folderId, std::int64_t pageNum, std::int64_t mediaType);
    CAFileList sortedFileList(const CAFileList& list, std::int64_t folderId, std::int64_t sortType,
                              std::int64_t mediaType) const;
    static constexpr std::size_t kNothingMerged = static_cast<std::size_t>(-1);
    // Returns where the page starts in the list (its length before the page, 0 when the page
    // replaced it), or kNothingMerged.
    std::size_t mergePage(const FileListSaveRequest& request, bool mediaList);
    void replaceShareList(const FileListSaveRequest& request);
    void saveLoadDate(const FileListSaveRequest& request);
    // `pageFrom`: where the saved page starts in the list (or kNothingMerged).
    void saveAndTell(const FileListSaveRequest& request, std::size_t pageFrom = 0);

    // Updates on the worker (FileSystemHelperUpdates.cpp).
    void insertFile(const std::shared_ptr<CARespFile>& file, std::int64_t folderId, std::int64_t systemFolderId);
    void removeFile(std::int64_t fileId, std::int64_t folderId, std::int64_t systemFolderId);
    void deleteCurMediaFile(std::int64_t fileId, std::int64_t folderId, std::int64_t systemFolderId);
    void insertCurMediaFile(const std::shared_ptr<CARespFile>& file, std::int64_t folderId,
                            std::int64_t systemFolderId);
    void deleteFile(std::int64_t fileId, std::int64_t parentFolderId, std::int64_t systemFolderId);
    void deletetotalContent(std::int64_t fileId, std::int64_t folderId);
    void removeFromInMemoryList(std::int64_t fileId, std::int64_t folderId, std::int64_t systemFolderId);
    void deleteFilesOnThread(const std::vector<std::int64_t>& fileIdList, std::optional<std::int64_t> systemFolderId);
    void moveFilesOnThread(const CAFileList& fileList);
    void renameFilesOnThread(const std::vector<std::int64_t>& fileIdList, const CAFileList& fileList,
                             std::optional<std::int64_t> systemFolderId);
    void insertFileToImageCacheOnThread(const CAFileList& files, std::int64_t destFolderId);
    void addFilesOnThread(const CAFileList& files, std::int64_t destFolderId);
    void setFileStarOnThread(std::int64_t fileId, bool starState);
    void deleteFromRecycleOnThread(std::int64_t fileId);
    void renameAnswered(std::int64_t srcFileId, std::shared_ptr<CARespFile> file, const platform::Value& context,
                        const CloudAPIError& error);
    void rememberFolder(const std::string& key, std::shared_ptr<CARespFile> folder);
    void loadLongLiveFolders();
    // Writes the map; the caller holds mutex_.
    void saveLongLiveFolders() const;
    std::shared_ptr<const MediaTypeTable> mediaTypes() const;

    mutable std::mutex mutex_;   // guards the maps, the current folder and the clipboard
    std::unordered_map<std::string, std::int64_t> dictFolderSortType_;
    std::unordered_map<std::int64_t, CAFileList> current_fileList_;
    std::unordered_map<std::string, CAFileList> current_mediaFileList_;
    // Moves on with every change of an in-memory list other than a page appended at its end.
    std::uint64_t listsVersion_ = 1;
    std::int64_t current_FolderId_ = -1;
    CAFileList acopyCutFileList_;
    bool copyCutIsCutOperation_ = false;
    std::int64_t copyCutSrcParentFolderId_ = -1;
    std::int64_t copyCutSystemFolderId_ = 0;
    platform::Dictionary dictLongLiveFolder_;   // remembered upload folders: key -> id text
    std::shared_ptr<CloudAPITask> createPhotoFolderTask_;

    std::atomic<bool> isParentFolder_{false};
    std::atomic<std::int64_t> currentMediaType_{0};
    std::atomic<std::shared_ptr<const MediaTypeTable>> mediaTypes_;

    // Last: destroyed first, so the thread has ended before the state it works on goes.
    std::unique_ptr<CLWorkingThread> workingThread_;
};
