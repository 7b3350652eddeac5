#include "files/FileSystemManager.h"

#include <utility>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CmnLib/CmnFunc.h"
#include "files/StarFileManager.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"

namespace {

constexpr std::int32_t kListIconOption = 15;
constexpr std::int32_t kSearchIconOption = 13;

bool isRunning(const FileSystemManager::TaskPtr& task) { return task && !task->isFinished(); }

// A folder listing with icons and media attributes, one page of it.
CAReqListFile listRequest(std::int64_t folderId, bool recursive, std::int64_t mediaType, std::int64_t pageNum,
                          std::int64_t pageSize) {
    CAReqListFile list;
    list.folderId = folderId;
    list.recursive = recursive ? 1 : 0;
    list.iconOption = kListIconOption;
    list.pageNum = pageNum;
    list.pageSize = pageSize;
    list.mediaAttr = 1;
    list.mediaType = mediaType;
    return list;
}

// Hands the store the answers of the facade's searches that were not superseded: a superseded
// search is cancelled, and its answer is neither stored nor shown as an error.
class SearchAnswerGate : public CADelegateSearchFile {
public:
    explicit SearchAnswerGate(std::shared_ptr<FileSystemHelper> helper) : helper_(std::move(helper)) {}
    void searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                            const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) override {
        if (!task.isCancelled()) helper_->searchFileResponse(task, folderId, mediaType, searchFileList, error);
    }

private:
    const std::shared_ptr<FileSystemHelper> helper_;
};

// Cancels the task and clears the slot.
void cancelAndClear(FileSystemManager::TaskPtr& task) {
    CloudAPI::cancelTask(task);
    task.reset();
}

}  // namespace

FileSystemManager& FileSystemManager::instance() {
    static auto* const manager = new FileSystemManager();   // never destroyed
    return *manager;
}

CV_REGISTER_CLASS(FileSystemManager, "FileSystemManager", "NSObject");

FileSystemManager::FileSystemManager() : helper_(FileSystemHelper::shared()) {}

bool FileSystemManager::isMediaList(std::int64_t systemFolderId) {
    return systemFolderId >= kMediaListsFirstId && systemFolderId <= kMediaListsLastId;
}

void FileSystemManager::announce(std::int64_t folderId, std::int64_t systemFolderId, bool network) {
    helper_->postFolderDidChangeNotification(
        folderId, systemFolderId,
        network ? std::nullopt : std::optional(CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork)));
}

// --- Loading.

FileSystemManager::TaskPtr FileSystemManager::loadFolder(std::int64_t folderId, std::int64_t systemFolderId,
                                                         bool forceReload, bool isReflesh, std::int64_t pageSize,
                                                         std::int64_t pageNum, bool recursive, std::int64_t mediaType) {
    if (forceReload && isRunning(fileListLoadingTask_)) {
        cancelFileListTask(fileListLoadingTask_, folderId, systemFolderId);
        fileListLoadingTask_.reset();
    }
    helper_->setCurrentFolderID(folderId);
    if (systemFolderId != kSharedFolderId && systemFolderId != kBeSharedFolderId)
        forceReload = checkSortTypeChangeForFolder(folderId, forceReload);

    bool request = true;
    bool announceNow = true;
    if (folderId != kPrivateSpaceFolderId && helper_->isFolderCached(folderId, systemFolderId)) {
        if (isReflesh) {
            request = forceReload;
            if (forceReload) helper_->clearCurFileListByKey(folderId);
        } else {
            helper_->readCacheForCurrentList(folderId, systemFolderId);
            if (folderId != kSharedFolderId && folderId != kBeSharedFolderId && folderId != kRecycleBinFolderId)
                getFolderInfoById(folderId, systemFolderId, forceReload, pageNum, mediaType, helper_);
            request = false;
            announceNow = !forceReload;
        }
    }

    const bool network = CmnFunc::checkCanUseNetwork();
    if (!request || !network) {
        if (announceNow) announce(folderId, systemFolderId, network);
        return nullptr;
    }
    if (isMediaList(systemFolderId)) return nullptr;

    auto& api = CloudAPI::instance();
    if (systemFolderId == kSharedFolderId && folderId <= 0) {
        fileListLoadingTask_ = api.listShareFiles(true, helper_);
    } else if (systemFolderId == kBeSharedFolderId && folderId <= 0) {
        fileListLoadingTask_ = api.listBeSharedFiles(true, helper_);
    } else if (systemFolderId == kRecycleBinFolderId) {
        fileListLoadingTask_ = api.listRecycleBinFiles(helper_);
    } else {
        auto list = listRequest(folderId, recursive, mediaType, pageNum, pageSize);
        orderByWithFileLoadMore(folderId, list);
        fileListLoadingTask_ = api.listFiles(list, helper_);
    }
    return fileListLoadingTask_;
}

void FileSystemManager::getFolderInfoById(std::int64_t folderId, std::int64_t systemFolderId, bool isLoadMore,
                                          std::int64_t pageNum, std::int64_t mediaType,
                                          std::shared_ptr<CADelegateFolderInfo> delegate) {
    CAReqFolderInfo request;
    request.folderId = folderId;
    platform::Dictionary context{{"pageNum", pageNum},
                                 {"systemFolderId", systemFolderId},
                                 {"mediaType", mediaType},
                                 {"isLoadMore", isLoadMore}};
    CloudAPI::instance().getFolderInfo(request, std::move(context), std::move(delegate));
}

FileSystemManager::TaskPtr FileSystemManager::listShareDirFiles(std::int64_t folderId, std::int64_t shareId,
                                                                std::int64_t systemFolderId, bool forceReload,
                                                                bool isReflesh, std::int64_t pageSize,
                                                                std::int64_t pageNum, bool /*recursive*/) {
    cancelFileListTask(shareDirFileListLoadingTask_, folderId, systemFolderId);
    shareDirFileListLoadingTask_.reset();

    bool request = true;
    bool announceNow = true;
    if (helper_->isFolderCached(folderId, systemFolderId)) {
        if (isReflesh) {
            request = forceReload;
            if (forceReload) helper_->clearCurFileListByKey(folderId);
        } else {
            helper_->readCacheForCurrentList(folderId, systemFolderId);
            request = false;
            announceNow = !forceReload;
        }
    }
    const bool network = CmnFunc::checkCanUseNetwork();
    if (checkSortTypeChangeForFolder(folderId, request) && network) {
        CAReqListShareDirFile list;
        list.folderId = folderId;
        list.shareId = shareId;
        list.iconOption = kListIconOption;
        list.pageNum = pageNum;
        list.pageSize = pageSize;
        list.mediaType = 0;
        orderByWithFileLoadMore(folderId, list);
        shareDirFileListLoadingTask_ = CloudAPI::instance().listShareDirFiles(list, helper_);
        return shareDirFileListLoadingTask_;
    }
    if (announceNow) announce(folderId, systemFolderId, network);
    return nullptr;
}

FileSystemManager::TaskPtr FileSystemManager::listGroupSpaceFiles(std::int64_t folderId, std::int64_t groupSpaceId,
                                                                  std::int64_t systemFolderId, bool forceReload,
                                                                  bool /*isReflesh*/, std::int64_t pageSize,
                                                                  std::int64_t pageNum, bool recursive) {
    cancelFileListTask(groupSpaceFileListLoadingTask_, folderId, systemFolderId);
    groupSpaceFileListLoadingTask_.reset();
    helper_->setCurrentFolderID(folderId);
    const bool network = CmnFunc::checkCanUseNetwork();
    if (checkSortTypeChangeForFolder(folderId, forceReload) && network) {
        CAReqGroupspaceListFile list;
        list.folderId = folderId;
        list.groupSpaceId = groupSpaceId;
        list.recursive = recursive ? 1 : 0;
        list.iconOption = kListIconOption;
        list.pageNum = pageNum;
        list.pageSize = pageSize;
        list.mediaAttr = 1;
        list.fileType = 0;
        list.mediaType = 0;
        orderByWithFileLoadMore(folderId, list);
        groupSpaceFileListLoadingTask_ = CloudAPI::instance().listGroupSpaceFiles(list, helper_);
        return groupSpaceFileListLoadingTask_;
    }
    announce(folderId, systemFolderId, network);
    return nullptr;
}

FileSystemManager::TaskPtr FileSystemManager::listMediaFiles(std::int64_t folderId, std::int64_t mediaType,
                                                             std::int64_t systemFolderId, bool forceReload,
                                                             std::int64_t pageSize, std::int64_t pageNum,
                                                             bool recursive) {
    if (isRunning(mediaListLoadingTask_)) cancelFileListTask(mediaListLoadingTask_, folderId, systemFolderId);
    mediaListLoadingTask_.reset();
    if (forceReload || !helper_->isFolderCached(folderId, systemFolderId)) {
        const auto list = listRequest(folderId, recursive, mediaType, pageNum, pageSize);
        platform::Dictionary context{{"mediaType", mediaType},
                                     {"systemFolderId", systemFolderId},
                                     {"folderId", folderId},
                                     {"pageSize", pageSize},
                                     {"pageNum", pageNum}};
        mediaListLoadingTask_ = CloudAPI::instance().listMediaFiles(list, std::move(context), helper_);
        return mediaListLoadingTask_;
    }
    helper_->readCacheForCurrentMediaList(folderId, systemFolderId);
    announce(folderId, systemFolderId, CmnFunc::checkCanUseNetwork());
    return nullptr;
}

void FileSystemManager::checkHasBeShareFiles() { CloudAPI::instance().listBeSharedFiles(true, helper_); }

void FileSystemManager::sortFileListInSystemFolder(std::int64_t folderId, std::int64_t systemFolderId,
                                                   std::int64_t pageSize, std::int64_t pageNum, bool recursive,
                                                   std::int64_t sortType, std::int64_t mediaType) {
    cancelAndClear(fileListLoadingTask_);
    helper_->clearCurFileListByKey(folderId);
    if (helper_->isFolderCached(folderId, systemFolderId)) helper_->clearSortFileLisCacheHelper(folderId, systemFolderId);
    if (!CmnFunc::checkCanUseNetwork()) {
        announce(folderId, systemFolderId, false);
        return;
    }
    auto list = listRequest(folderId, recursive, mediaType, pageNum, pageSize);
    list.fileType = mediaType != 0 ? 1 : 0;
    list.orderBy = FileSystemHelper::sortTypeToOrderBy(sortType);
    list.descending = sortTypeByAscType(sortType);
    FileSystemHelper::folderIndexSaveOrderBy(*list.orderBy, list.descending, folderId);
    fileListLoadingTask_ = CloudAPI::instance().listFiles(list, helper_);
}

void FileSystemManager::sortFileListWithFolder(CAFileList list, std::int64_t folderId, std::int64_t systemFolderId,
                                               std::int64_t sortType, std::int64_t mediaType,
                                               std::shared_ptr<SortFileListDelegate> delegate) {
    helper_->sortFileList(std::move(list), folderId, systemFolderId, sortType, mediaType, std::move(delegate));
}

void FileSystemManager::cancelFileListTask(const TaskPtr& task, std::int64_t folderId, std::int64_t systemFolderId) {
    if (!task) return;
    CloudAPI::cancelTask(task);
    const platform::Value& context = task->context();
    const platform::Value& taskFolder = context["folderId"];
    if (taskFolder.isNull()) return;
    const bool sameList = taskFolder.toInt() == folderId &&
                          (systemFolderId == 0 || context["systemFolderId"].toInt() == systemFolderId);
    if (!sameList) platform::NotificationCenter::defaultCenter().post(FSMCancelFileListNotification, task.get());
}

void FileSystemManager::searchFile(std::int64_t folderId, const std::string& fileName, std::int64_t systemFolderId) {
    cancelAndClear(fileListLoadingTask_);
    CAReqSearchFile request;
    request.folderId = folderId == systemFolderId ? 0 : folderId;
    request.fileType = 0;
    request.fileName = fileName;
    request.recursive = 1;
    request.iconOption = kSearchIconOption;
    request.mediaType = getMediaTypeWithSystemFolder(systemFolderId);
    orderByWithFileLoadMore(folderId, request);
    fileListLoadingTask_ = CloudAPI::instance().searchFile(request, std::make_shared<SearchAnswerGate>(helper_));
}

// --- Sort orders.

bool FileSystemManager::sortTypeByAscType(std::int64_t sortType) { return sortType == 1 || sortType == 3; }

bool FileSystemManager::checkSortTypeChangeForFolder(std::int64_t folderId, bool forceReload) {
    const std::int64_t sortType = getFolderGlobalSortType();
    const std::string orderBy = FileSystemHelper::sortTypeToOrderBy(sortType);
    const bool descending = sortTypeByAscType(sortType);
    const auto entry = folderIndexGetOrderBy(folderId);
    if (entry && entry->at("orderBy").toText() == orderBy && entry->at("descending").toBool() == descending)
        return forceReload;
    savefolderOrderBy(folderId, orderBy, descending);
    return true;
}

std::int64_t FileSystemManager::getFolderGlobalSortType() const {
    return FileSystemHelper::getFolderGlobalOrderBy().at("sortType").toInt();
}

bool FileSystemManager::saveGlobalSortType(std::int64_t sortType) {
    return FileSystemHelper::saveFolderGlobalOrderBy(FileSystemHelper::sortTypeToOrderBy(sortType),
                                                     sortTypeByAscType(sortType), sortType);
}

std::optional<platform::Dictionary> FileSystemManager::folderIndexGetOrderBy(std::int64_t folderId) {
    return FileSystemHelper::folderIndexGetOrderBy(folderId);
}

void FileSystemManager::savefolderOrderBy(std::int64_t folderId, const std::string& orderBy, bool descending) {
    FileSystemHelper::folderIndexSaveOrderBy(orderBy, descending, folderId);
}

void FileSystemManager::folderIndexModifyOrderBy(std::int64_t sortType, bool ascending) {
    FileSystemHelper::folderIndexModifyOrderBy(sortType, ascending);
}

void FileSystemManager::folderFirstOrderBy(std::int64_t sortType) { FileSystemHelper::folderSetFirstOrderBy(sortType); }

CAReqListFile& FileSystemManager::orderByWithFileLoadMore(std::int64_t folderId, CAReqListFile& request) {
    return FileSystemHelper::orderByWithFileLoadMore(folderId, request);
}

CAReqSearchGroupFile& FileSystemManager::orderBySearchGroupFile(CAReqSearchGroupFile& request) {
    const platform::Dictionary global = FileSystemHelper::getFolderGlobalOrderBy();
    request.orderBy = global.at("orderBy").toText();
    request.descending = global.at("descending").toBool();
    return request;
}

void FileSystemManager::saveSortType(std::int64_t sortType, std::int64_t folderId, std::int64_t systemFolderId) {
    helper_->saveSortType(sortType, folderId, systemFolderId);
}

std::int64_t FileSystemManager::getSortTypeWithFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    return helper_->getSortTypeWithFolder(folderId, systemFolderId);
}

// --- Lookups.

std::shared_ptr<CARespFile> FileSystemManager::getFileByIdFolder(std::int64_t fileId, std::int64_t folderId) const {
    return helper_->getFileByIdFolder(fileId, folderId);
}

std::shared_ptr<CARespFile> FileSystemManager::getFileByIdInFolder(std::int64_t fileId, std::int64_t folderId) const {
    return helper_->getFileByIdFolderId(fileId, folderId);
}

std::shared_ptr<CARespFile> FileSystemManager::getMediaFileById(std::int64_t fileId, std::int64_t folderId,
                                                                std::int64_t systemFolderId) const {
    return helper_->getSavedMediaFile(fileId, folderId, systemFolderId);
}

CAFileList FileSystemManager::filterFileList(const CAFileList& list, std::int64_t mediaType) const {
    return helper_->filterFileList(list, mediaType);
}

std::int64_t FileSystemManager::getCurMediaType(std::int64_t folderId) const { return helper_->getCurMediaType(folderId); }

void FileSystemManager::clearCurrentMediaFileList() { helper_->clearCurrentMediaFileListHelper(); }

void FileSystemManager::clearCurrentMediaFileListOfFolder(std::int64_t folderId, std::int64_t systemFolderId) {
    helper_->clearCurrentMediaFileListOfFolder(folderId, systemFolderId);
}

std::size_t FileSystemManager::currentMediaListSizeForFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    return helper_->currentMediaListSizeForFolder(folderId, systemFolderId);
}

void FileSystemManager::clearFolderListOfFolder(std::int64_t folderId) { helper_->clearFolderListOfFolder(folderId); }

std::string FileSystemManager::longliveUploadFolderName() { return FileSystemHelper::longliveUploadFolderName(); }

std::int64_t FileSystemManager::longLiveFolderId(bool forceCreate) {
    return helper_->longLiveFolderIdInSystemFolderForceCreate(longliveUploadFolderName(), kUploadFoldersParentId,
                                                              forceCreate);
}

// --- Clearing.

void FileSystemManager::clearCache() {
    if (starFileManager_) starFileManager_->clearMemory();
    for (TaskPtr* task : {&batchDeleteFileTask_, &batchMoveFileTask_, &fileListLoadingTask_, &mediaListLoadingTask_,
                          &groupSpaceFileListLoadingTask_, &shareDirFileListLoadingTask_})
        cancelAndClear(*task);
    helper_->clearCache();
}

void FileSystemManager::clearSpecialFileCacheResult() { helper_->clearSpecialFileCacheResult(); }

void FileSystemManager::memoryWarnningFileSystemManager() { helper_->memoryWarnningFileSystemHelper(); }

StarFileManager& FileSystemManager::starFileManager() {
    if (!starFileManager_) starFileManager_ = std::make_shared<StarFileManager>(helper_);
    return *starFileManager_;
}
