// The cloud file facade: the one entry through which the file screens list, page and sort the
// signed-in user's cloud file system, ask which operations a selection allows, and send every change.
// It keeps no list data: the lists, their cache files and the sort indexes live in the store
// (FileSystemHelper), which it creates and which is the delegate of the list requests it sends. It
// decides whether the cache answers, whether a revision check or a list request goes out, and which
// running request a new one supersedes. Results reach the screens as notifications
// (FileSystemHelperNotifications.h).
//
// Operations are called on the main thread and are not locked, except the capability rules, icons
// and media types, which are pure and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

class CADelegateFolderInfo;
class CARespFile;
class CloudAPITask;
class FileSystemHelper;
class SortFileListDelegate;
class StarFileManager;
struct CAReqListFile;
struct CAReqSearchGroupFile;

using CAFileList = std::vector<std::shared_ptr<CARespFile>>;

// Lists the facade treats specially (see also FileSystemHelper.h).
inline constexpr std::int64_t kSyncFolderId = 0;
inline constexpr std::int64_t kMediaListsFirstId = -20004;   // -20004 ... -20000: media lists
inline constexpr std::int64_t kMediaListsLastId = -20000;

class FileSystemManager : public platform::Object {
public:
    using TaskPtr = std::shared_ptr<CloudAPITask>;

    // Created on first use, never destroyed; stands on the shared store (FileSystemHelper::shared).
    static FileSystemManager& instance();

    FileSystemManager(const FileSystemManager&) = delete;
    FileSystemManager& operator=(const FileSystemManager&) = delete;

    // The store; never null.
    const std::shared_ptr<FileSystemHelper>& helper() const { return helper_; }

    // --- Loading. Each answers the list request it sent (kept as the running one of its kind), or
    // null when the answer came from the store (announced with FSMFolderDidChangeNotification, with
    // error 3003 when offline) or nothing was due.

    // forceReload asks the server (a reload, or the next page of a cached folder); isReflesh shows the
    // in-memory list again. A cached folder is announced at once and checked by its revision; folder
    // -10 is always listed; the media lists (-20004 ... -20000) are not loaded here.
    TaskPtr loadFolder(std::int64_t folderId, std::int64_t systemFolderId, bool forceReload, bool isReflesh,
                       std::int64_t pageSize, std::int64_t pageNum, bool recursive, std::int64_t mediaType = 0);
    // The revision check: a folder-information request whose context is {"pageNum", "systemFolderId",
    // "mediaType", "isLoadMore"}; the task is not kept.
    void getFolderInfoById(std::int64_t folderId, std::int64_t systemFolderId, bool isLoadMore, std::int64_t pageNum,
                           std::int64_t mediaType, std::shared_ptr<CADelegateFolderInfo> delegate);
    // A folder inside a share; `recursive` is not used.
    TaskPtr listShareDirFiles(std::int64_t folderId, std::int64_t shareId, std::int64_t systemFolderId, bool forceReload,
                              bool isReflesh, std::int64_t pageSize, std::int64_t pageNum, bool recursive);
    // A group-space folder: listed whenever forced or its order changed; `isReflesh` is not used.
    TaskPtr listGroupSpaceFiles(std::int64_t folderId, std::int64_t groupSpaceId, std::int64_t systemFolderId,
                                bool forceReload, bool isReflesh, std::int64_t pageSize, std::int64_t pageNum,
                                bool recursive);
    // A media list: sent when forced or not cached, whatever the network state.
    TaskPtr listMediaFiles(std::int64_t folderId, std::int64_t mediaType, std::int64_t systemFolderId,
                           bool forceReload, std::int64_t pageSize, std::int64_t pageNum, bool recursive);
    // Asks for the received shares (with folders); the store handles the answer.
    void checkHasBeShareFiles();
    // Reloads the folder from the server in the order of the sort type.
    void sortFileListInSystemFolder(std::int64_t folderId, std::int64_t systemFolderId, std::int64_t pageSize,
                                    std::int64_t pageNum, bool recursive, std::int64_t sortType,
                                    std::int64_t mediaType = 0);
    // Sorts the list locally on the store's worker; the delegate hears the result there.
    void sortFileListWithFolder(CAFileList list, std::int64_t folderId, std::int64_t systemFolderId,
                                std::int64_t sortType, std::int64_t mediaType,
                                std::shared_ptr<SortFileListDelegate> delegate);
    // Cancels the request; announces FSMCancelFileListNotification (object: the task) when the
    // task's context names another list than (folderId, systemFolderId).
    void cancelFileListTask(const TaskPtr& task, std::int64_t folderId, std::int64_t systemFolderId);
    // The facade's own search: its results become the folder's list in the store.
    void searchFile(std::int64_t folderId, const std::string& fileName, std::int64_t systemFolderId);

    // --- Sort orders.
    // True when the service lists the sort type descending: 1 (newest first) and 3 (largest first).
    static bool sortTypeByAscType(std::int64_t sortType);
    // forceReload, or true when the folder's order index entry differs from the global order, which
    // then replaces it.
    bool checkSortTypeChangeForFolder(std::int64_t folderId, bool forceReload);
    std::int64_t getFolderGlobalSortType() const;
    // Stores the sort type with its order field and direction as the global order.
    bool saveGlobalSortType(std::int64_t sortType);
    static std::optional<platform::Dictionary> folderIndexGetOrderBy(std::int64_t folderId);
    void savefolderOrderBy(std::int64_t folderId, const std::string& orderBy, bool descending);
    void folderIndexModifyOrderBy(std::int64_t sortType, bool ascending);
    void folderFirstOrderBy(std::int64_t sortType);
    static CAReqListFile& orderByWithFileLoadMore(std::int64_t folderId, CAReqListFile& request);
    // The global order's field and direction.
    static CAReqSearchGroupFile& orderBySearchGroupFile(CAReqSearchGroupFile& request);
    void saveSortType(std::int64_t sortType, std::int64_t folderId, std::int64_t systemFolderId);
    std::int64_t getSortTypeWithFolder(std::int64_t folderId, std::int64_t systemFolderId) const;

    // --- Lookups in the store.
    std::shared_ptr<CARespFile> getFileByIdFolder(std::int64_t fileId, std::int64_t folderId) const;
    std::shared_ptr<CARespFile> getFileByIdInFolder(std::int64_t fileId, std::int64_t folderId) const;
    std::shared_ptr<CARespFile> getMediaFileById(std::int64_t fileId, std::int64_t folderId,
                                                 std::int64_t systemFolderId) const;
    CAFileList filterFileList(const CAFileList& list, std::int64_t mediaType) const;
    std::int64_t getCurMediaType(std::int64_t folderId) const;
    void clearCurrentMediaFileList();
    void clearCurrentMediaFileListOfFolder(std::int64_t folderId, std::int64_t systemFolderId);
    std::size_t currentMediaListSizeForFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    void clearFolderListOfFolder(std::int64_t folderId);
    // The device's photo upload folder: "iPhone相册" on phones, "iPad相册" on tablets.
    static std::string longliveUploadFolderName();
    // The id of that folder inside the images folder (-12), -1 when none is known; with forceCreate
    // a missing folder is asked to be created (its answer records the id).
    std::int64_t longLiveFolderId(bool forceCreate);

    // --- Clearing.
    // Sign-out and the clear-cache setting: the star manager forgets its lists, every running
    // request is cancelled, then the store clears its caches.
    void clearCache();
    void clearSpecialFileCacheResult();
    void memoryWarnningFileSystemManager();

    // --- Capability rules. An empty selection passes every per-record condition; the rules stop at
    // the first record that fails. A null selection is "none".
    static bool canRenameFile(const CAFileList* files);
    static bool canCutFiles(const CAFileList* files);
    static bool canCopyFiles(const CAFileList* files);
    static bool canDeleteFiles(const CAFileList* files);
    static bool canDownload(const CAFileList* files);
    static bool canShareFiles(const CAFileList* files);
    static bool canDlnaFiles(const CAFileList* files);
    static bool canEncryptFiles(const CAFileList* files, std::int64_t systemFolderId);
    static bool canDecryptFiles(const CAFileList* files, std::int64_t systemFolderId);
    // 0: no star operation; 1: can be starred; 2: can be unstarred.
    static std::int32_t canStarLabel(const CAFileList* files);
    // 0: no group-space operation; 1: a group space can be created on the folder; 2: it is one.
    static std::int32_t canCreateGroupSpace(const CAFileList* files);
    // The clipboard holds a record taken from another folder of the same system folder.
    bool canPasteFilesToFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    bool canOnlinePreviewWithName(const std::string& fileName) const;
    bool canOnlinePreviewWithFile(const CARespFile& file) const;

    // --- Media types and icons (image names, resolved from the bundle).
    std::int64_t getFileMediaType(const CARespFile& file) const;
    std::int64_t getFileMediaTypeByName(const std::string& fileName) const;
    static std::int64_t getMediaTypeWithSystemFolder(std::int64_t systemFolderId);
    // The records whose own media type is `mediaType`, in their order.
    static CAFileList getSpecifyTypeData(std::int64_t mediaType, const CAFileList& files);
    std::string getIconWithFile(const CARespFile& file, std::int64_t systemFolderId) const;
    std::string getIconByName(const std::string& fileName) const;

    // --- Changes. Each answers at once; results arrive as notifications.

    // Refused (false, nothing sent) unless canDeleteFiles allows.
    bool deleteFiles(const CAFileList& files, std::int64_t folderId);
    // Supersedes a running batch delete. The same rule as deleteFiles: a selection holding a system
    // folder or the private space is refused and nothing is sent.
    bool batchDeleteFiles(const CAFileList& files, std::int64_t folderId);
    void batchMoveFiles(const CAFileList& files, std::int64_t destFolderId);
    void moveFile(std::int64_t fileId, std::int64_t destFolderId, const std::optional<std::string>& destFileName);
    void moveFolder(std::int64_t folderId, std::int64_t destFolderId, const std::optional<std::string>& destFileName);
    // Without a system folder the rename answer is read as one of system folder 0.
    bool renameFile(const CAFileList& files, const std::string& name, std::int64_t folderId,
                    std::optional<std::int64_t> systemFolderId = std::nullopt);
    bool cutFiles(const CAFileList* files, std::int64_t folderId, std::int64_t systemFolderId);
    bool copyFiles(const CAFileList* files, std::int64_t folderId, std::int64_t systemFolderId);
    // A cut is moved (then the clipboard turns into a copy); a copy is copied record by record.
    bool pasteFilesToFolder(std::int64_t folderId, std::int64_t systemFolderId);
    std::int64_t getCopyCutSrcParentFolderId() const;
    // A snapshot of the clipboard's records.
    CAFileList getMoveSrcFileId() const;
    void resetCutOperation();
    void resetCopyCutFileList();
    bool createFolder(const std::string& folderName, const std::optional<std::string>& relativePath,
                      std::int64_t parentFolderId);
    void addFiles(const CAFileList& files, std::int64_t folderId);
    void addFolder(std::shared_ptr<CARespFile> folder, std::int64_t folderId);
    void saveFileListByGroupSpace(std::int64_t folderId, std::int64_t groupSpaceId);
    void clearRecycle();
    void deleteFilesFromRecycle(const CAFileList& files);
    void restoreFilesFromRecycle(const CAFileList& files);
    // Folders are skipped.
    void shareFiles(const CAFileList& files, const std::vector<std::string>& mobiles,
                    const std::vector<std::string>& emails);
    void cancelShareFiles(const CAFileList& files);
    void transferBeShareFiles(std::int64_t beSharedFileId, std::int64_t folderId);
    void setStarFile(std::int64_t fileId);
    void cancelStarFile(std::int64_t fileId);
    void getStarFileList(std::int64_t pageNum, std::int64_t pageSize, std::int32_t fileType, std::int32_t iconOption);
    void setFile(std::int64_t fileId, bool starState);

    // The ids in order, joined with ";".
    static std::string fileIdListText(const CAFileList& files);

private:
    bool pasteFilesToFolderBody(std::int64_t folderId, std::int64_t systemFolderId);
    FileSystemManager();
    StarFileManager& starFileManager();
    // The media lists of the whole space, -20004 ... -20000.
    static bool isMediaList(std::int64_t systemFolderId);
    // The store posts the pair's list now: without error online, else with 3003.
    void announce(std::int64_t folderId, std::int64_t systemFolderId, bool network);

    const std::shared_ptr<FileSystemHelper> helper_;
    TaskPtr fileListLoadingTask_;
    TaskPtr mediaListLoadingTask_;
    TaskPtr groupSpaceFileListLoadingTask_;
    TaskPtr shareDirFileListLoadingTask_;
    TaskPtr batchDeleteFileTask_;
    TaskPtr batchMoveFileTask_;
    TaskPtr moveFileTask_;
    TaskPtr moveFolderTask_;
    std::shared_ptr<StarFileManager> starFileManager_;
};
