// The store as delegate of the cloud file operations: each answer becomes updates of the lists and
// cache files on the worker and file-system notifications on the main thread. Also the local
// changes, the remembered upload folders and the posting helpers.
#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/KeptOfflineQueue.h"

using fscache::isMediaSystemFolder;

namespace {

constexpr const char* kLongLiveFolderFile = "LongLiveFolderId.dat";
constexpr std::int64_t kRenameAlreadyExists = 1000;
constexpr std::int64_t kRenameTextAuditError = 6022;
constexpr std::int64_t kRecordFolderTop = -13;   // with -12 and -11: parents whose new folders are remembered

// A missing record gives an empty list, so the worker steps loop over nothing instead of meeting a
// null entry.
CAFileList listOf(const std::shared_ptr<CARespFile>& file) { return file ? CAFileList{file} : CAFileList{}; }

// Reads the id from the answered task's context. nullopt means the context has no such entry,
// which stays distinct from an id of 0, so each caller can choose its own default.
std::optional<std::int64_t> contextSystemFolderId(const CloudAPITask& task) {
    const platform::Value& value = task.context()["systemFolderId"];
    if (value.isNull()) return std::nullopt;
    return value.toInt();
}

// The per-record file cache of the recycle bin.
std::string recycleBinRecordDirectory() {
    return FileSystemHelper::cacheDirectory() + "/folder_" + std::to_string(kRecycleBinFolderId) + "_fileCache";
}

// Reads the list from disk and leaves the in-memory lists alone. nullopt means that there was no
// readable file, which is not the same as a file holding an empty list.
std::optional<CAFileList> cachedList(std::int64_t folderId, std::int64_t systemFolderId) {
    auto file = fscache::readListFile(fscache::cacheFilePath(folderId, systemFolderId));
    if (!file) return std::nullopt;
    return std::move(file->fileList);
}

// Finds the first record with the id and passes over null entries, so a found iterator can be
// dereferenced down to the record. The iterator lasts only until the list changes; for a shared
// in-memory list the caller holds mutex_ while using it.
CAFileList::iterator findById(CAFileList& list, std::int64_t fileId) {
    return std::find_if(list.begin(), list.end(), [fileId](const auto& file) { return file && file->fileId == fileId; });
}

// A copy of an in-memory record with a change: records in the lists are shared with readers on
// other threads, so they are replaced, never changed.
std::shared_ptr<CARespFile> changedCopy(const CARespFile& file, const std::function<void(CARespFile&)>& change) {
    auto copied = file.copy();
    // These three are assigned explicitly, so the replacement has them whatever copy() itself
    // carries over. The change runs last and therefore has the final word on every field.
    copied->mediaAttr = file.mediaAttr;
    copied->groupSpaceIdUseForDownload = file.groupSpaceIdUseForDownload;
    copied->shareIdUserForDownload = file.shareIdUserForDownload;
    change(*copied);
    return copied;
}

// A value in the new record wins; the old one only fills a gap. An answer without an icon address
// thus keeps the icon already known.
void takeIfEmpty(std::string& target, const std::string& source) {
    if (target.empty()) target = source;
}

}  // namespace

// --- Posting

void FileSystemHelper::postNotificationNameObjectUserInfo(const char* name, std::optional<std::int64_t> object,
                                                          platform::Dictionary userInfo) {
    // The id travels inside userInfo, because the notification's own object is posted as null.
    // Without an id the key is absent, so observers have to allow for that.
    if (object) userInfo.set(FSMObjectKey, *object);
    platform::NotificationCenter::defaultCenter().postOnMain(name, nullptr, std::move(userInfo));
}

// The result key holds a plain bool here, but an FSMErrorObject when the notification comes from
// postNotificationNameFileIdError. Observers must know from the notification's name which type to
// expect.
void FileSystemHelper::postNotificationNameFileIdIsSuccess(const char* name, std::int64_t fileId, bool isSuccess) {
    postNotificationNameObjectUserInfo(name, fileId, {{FSMFileOperatorResultKey, isSuccess}});
}

void FileSystemHelper::postNotificationNameFileIdError(const char* name, std::int64_t fileId,
                                                       const CloudAPIError& error) {
    postNotificationNameObjectUserInfo(name, fileId,
                                       {{FSMFileOperatorResultKey, std::make_shared<FSMErrorObject>(error)}});
}

void FileSystemHelper::postNotificationNameFileIdParentFolderId(const char* name, std::int64_t fileId,
                                                                std::int64_t parentFolderId) {
    postNotificationNameObjectUserInfo(name, fileId, {{FSMParentFolderIdKey, parentFolderId}});
}

void FileSystemHelper::postNotificationNameFileIdParentFolderIdInSystemFolder(const char* name, std::int64_t fileId,
                                                                              std::int64_t parentFolderId,
                                                                              std::int64_t systemFolderId) {
    postNotificationNameObjectUserInfo(name, fileId,
                                       {{FSMParentFolderIdKey, parentFolderId}, {FSMSystemFolderIdKey, systemFolderId}});
}

// --- Building blocks, on the worker. A cache file is always written from the in-memory list of its
// pair (saveFileList), so every change reaches the in-memory list before the file is written.

void FileSystemHelper::insertFile(const std::shared_ptr<CARespFile>&, std::int64_t folderId,
                                  std::int64_t systemFolderId) {
    // Writes the whole list of the pair. A record has to be in the in-memory list before this
    // call; that is why addFilesOnThread can pass null and write once for a whole batch.
    saveFileList(folderId, systemFolderId, currentMediaType());
}

void FileSystemHelper::removeFile(std::int64_t fileId, std::int64_t folderId, std::int64_t systemFolderId) {
    // The file is read first so that it is rewritten only when it still lists the id. Callers take
    // the record out of the in-memory list beforehand; in the other order the rewrite would put it
    // straight back into the file.
    const auto cached = cachedList(folderId, systemFolderId);
    if (cached && findFileWithId(fileId, *cached)) saveFileList(folderId, systemFolderId, currentMediaType());
}

void FileSystemHelper::removeFromInMemoryList(std::int64_t fileId, std::int64_t folderId,
                                              std::int64_t systemFolderId) {
    std::lock_guard lock(mutex_);
    // Gives null when there is no list to change for this pair, and then nothing is done. The
    // pointer refers to shared data, so it is used only while the lock is held.
    CAFileList* list = listToChange(folderId, systemFolderId);
    if (!list) return;
    if (const auto record = findById(*list, fileId); record != list->end()) list->erase(record);
}

void FileSystemHelper::deleteCurMediaFile(std::int64_t fileId, std::int64_t folderId, std::int64_t systemFolderId) {
    removeFromInMemoryList(fileId, folderId, systemFolderId);
    removeFile(fileId, folderId, systemFolderId);
}

void FileSystemHelper::insertCurMediaFile(const std::shared_ptr<CARespFile>& file, std::int64_t folderId,
                                          std::int64_t systemFolderId) {
    {
        std::lock_guard lock(mutex_);
        // Raised under the same lock as the change itself, as in the other methods here that reach
        // a list map directly. A new method that edits a map by hand has to do the same.
        ++listsVersion_;
        CAFileList& list = current_mediaFileList_[fscache::mediaKey(folderId, systemFolderId)];
        // Dropping an entry with the same id first keeps ids unique and moves the record to the
        // front. With B given again, the list A, B, C becomes B, A, C, with the new B replacing
        // the old one.
        if (const auto record = findById(list, file->fileId); record != list.end()) list.erase(record);
        list.insert(list.begin(), file);
    }
    insertFile(file, folderId, systemFolderId);
}

// Takes one record out of the places that know it: the remembered upload folder, the folder's list
// and cache file, the media lists and the two indexes. The parent comes in as an argument because
// the parent index entry is dropped at the end.
void FileSystemHelper::deleteFile(std::int64_t fileId, std::int64_t parentFolderId, std::int64_t systemFolderId) {
    if (parentFolderId == kUploadFoldersParentId) {
        const std::string key = getLongLiveFolderKey(longliveUploadFolderName(), kUploadFoldersParentId);
        std::lock_guard lock(mutex_);
        const platform::Value* remembered = dictLongLiveFolder_.find(key);
        // When the deleted item is the remembered upload folder itself, its id has to be
        // forgotten. Otherwise longLiveFolderIdInSystemFolder would keep returning a folder that
        // is gone and no new one would be requested unless forced.
        if (remembered && remembered->toInt(-1) == fileId) {
            dictLongLiveFolder_.remove(key);
            saveLongLiveFolders();
        }
    }
    postNotificationNameFileIdParentFolderId(FSMRemoveFileNotification, fileId, parentFolderId);
    removeFromInMemoryList(fileId, parentFolderId, 0);
    removeFile(fileId, parentFolderId, 0);
    if (isMediaSystemFolder(systemFolderId)) {
        deleteCurMediaFile(fileId, parentFolderId, systemFolderId);
        // A media file can stand in its own folder's media list and in the root's, so both are
        // changed. When the parent is the root, the call above has already covered it.
        if (parentFolderId != kRootFolderId) deleteCurMediaFile(fileId, kRootFolderId, systemFolderId);
    }
    fileParentIndexRemoveFileId(fileId);
    fileIndexRemoveLastRev(fileId);
}

// Unlike removeFile, this edits the records read from the file and writes those back, so the
// result on disk does not depend on what is in memory. The in-memory list is changed separately
// afterwards, even if there was no file.
void FileSystemHelper::deletetotalContent(std::int64_t fileId, std::int64_t folderId) {
    if (auto cached = cachedList(folderId, 0)) {
        if (const auto record = findById(*cached, fileId); record != cached->end()) {
            cached->erase(record);
            fscache::writeListFile(fscache::listFilePath(folderId), *cached, currentMediaType());
        }
    }
    removeFromInMemoryList(fileId, folderId, 0);
}

// --- Folder, search and media lists

void FileSystemHelper::listMediaFilesResponse(CloudAPITask&, std::int64_t folderId,
                                              std::shared_ptr<CARespListMediaFiles> listMediaFiles,
                                              const platform::Value& context, const CloudAPIError& error) {
    // A cancelled listing leaves no trace: nothing is merged or saved, and no notification is
    // posted.
    if (error.code == CloudAPIError::kUserCancelled) return;
    FileListSaveRequest request;
    request.folderId = folderId;
    request.systemFolderId = context["systemFolderId"].toInt();
    if (listMediaFiles && listMediaFiles->fileList) request.fileList = *listMediaFiles->fileList;
    // The page number is set only if the request's context carried one, so that mergePage can tell
    // a numbered page from a listing without pages.
    if (!context["pageNum"].isNull()) request.pageNum = context["pageNum"].toInt();
    request.error = error;
    performSelectorOnWorkingThread([this, request = std::move(request)] {
        // The merge has to come first, because saveAndTell writes and announces the list as it
        // then stands in memory. The error travels with the request, so a failed listing is
        // announced as well.
        mergePage(request, true);
        saveAndTell(request);
    });
}

void FileSystemHelper::searchFileResponse(CloudAPITask&, std::int64_t folderId, std::int32_t mediaType,
                                          const std::optional<CAFileList>& searchFileList,
                                          const CloudAPIError& error) {
    // Chooses the second half of the list's pair. A lookup result of -1 is replaced by -20000, and
    // a folder id below -10000 overrides both. With folder 42 and a lookup of -1 the pair is (42,
    // -20000); with folder -10005 it is (-10005, -10005), and the unwrapping below is skipped.
    std::int64_t systemFolderId = getListMediaFilesSystemFolderId(mediaType);
    if (systemFolderId == -1) systemFolderId = -20000;
    if (folderId < -10000) systemFolderId = folderId;
    FileListSaveRequest request;
    request.folderId = folderId;
    request.systemFolderId = systemFolderId;
    if (searchFileList) request.fileList = *searchFileList;
    if (folderId != systemFolderId && searchFileList) {
        // The answer may hold the searched folder itself, with the hits as its children; then the
        // children become the request's list. The loop walks the answer rather than
        // request.fileList, so replacing the latter is harmless to the iteration. Without such an
        // entry the answer is taken as it is.
        for (const auto& file : *searchFileList) {
            if (file && !file->isFile() && file->fileId == folderId) request.fileList = file->fileList;
        }
    }
    request.error = error;
    // Nothing is merged: the file and the notification carry the present list of the pair.
    performSelectorOnWorkingThread([this, request = std::move(request)] { saveAndTell(request); });
}

// --- New folder and remembered upload folders

void FileSystemHelper::createFolderResponse(CloudAPITask& task, const std::string& relativePath,
                                            std::shared_ptr<CARespFile> folder, std::int64_t destParentFolderId,
                                            const CloudAPIError& error) {
    // Only a folder made directly under the destination is added to the destination's list. With a
    // relative path its parent is some folder further down, so it does not belong in that list.
    if (error.isSuccess() && relativePath.empty()) {
        performSelectorOnWorkingThread(
            [this, files = listOf(folder), destParentFolderId] { addFilesOnThread(files, destParentFolderId); });
    }
    if (folder && destParentFolderId >= kRecordFolderTop && destParentFolderId <= kRootFolderId) {
        // Rebuilds the full path that longLiveFolderIdInSystemFolderForceCreate had split:
        // relative path "a" and name "b" give "a/b" again. The two must agree, or the remembered
        // id would be stored under a key that no lookup asks for.
        const std::string path = relativePath.empty() ? folder->fileName : relativePath + "/" + folder->fileName;
        rememberFolder(getLongLiveFolderKey(path, destParentFolderId), folder);
    } else if (!folder) {
        // With no folder in the answer, the finish notification goes out without KEY_HFOLDER; its
        // absence tells observers that no folder came back.
        postNotificationNameObjectUserInfo(FSMCreateNewFolderDidFinishNotification, std::nullopt, {});
    }
    // Comes after rememberFolder for two reasons: that method takes mutex_ itself, and the id
    // should be stored before the pending task is cleared. A caller that finds no task pending
    // then also finds the new id.
    std::lock_guard lock(mutex_);
    // Answers to other folder creations arrive here too. Comparing the task makes sure that only
    // the answer to the kept one opens the way for the next creation.
    if (createPhotoFolderTask_.get() == &task) createPhotoFolderTask_.reset();
}

// Stores the id as text under the key. If the same id is already there, it returns without writing
// or posting, so a repeated answer stays silent. The folder must not be null, which
// createFolderResponse checks.
void FileSystemHelper::rememberFolder(const std::string& key, std::shared_ptr<CARespFile> folder) {
    const std::string folderId = std::to_string(folder->fileId);
    {
        std::lock_guard lock(mutex_);
        const platform::Value* remembered = dictLongLiveFolder_.find(key);
        if (remembered && remembered->toText() == folderId) return;
        dictLongLiveFolder_.set(key, folderId);
        saveLongLiveFolders();
    }
    postNotificationNameObjectUserInfo(FSMCreateNewFolderDidFinishNotification, std::nullopt,
                                       {{KEY_HFOLDER, std::move(folder)}});
}

// For path "a/b" and system folder -12 the key is "LongLiveFolder_-12_a/b". These keys are stored
// on disk, so a change of the format would orphan the ids already remembered.
std::string FileSystemHelper::getLongLiveFolderKey(const std::string& path, std::int64_t systemFolderId) {
    return "LongLiveFolder_" + std::to_string(systemFolderId) + "_" + path;
}

std::int64_t FileSystemHelper::longLiveFolderIdInSystemFolder(const std::string& path,
                                                              std::int64_t systemFolderId) const {
    std::lock_guard lock(mutex_);
    const platform::Value* remembered = dictLongLiveFolder_.find(getLongLiveFolderKey(path, systemFolderId));
    // -1 means that no folder is remembered; an entry with empty text counts as none.
    if (!remembered || remembered->toText().empty()) return -1;
    return remembered->toInt();
}

std::int64_t FileSystemHelper::longLiveFolderIdInSystemFolderForceCreate(const std::string& path,
                                                                         std::int64_t systemFolderId,
                                                                         bool forceCreate) {
    // The lookup locks mutex_ itself, so it runs before the lock is taken below. The method
    // returns what is known now and does not wait for the creation: a first call gives -1, and a
    // call after the answer gives the id. With forceCreate, the old id is returned while a new
    // folder is being requested.
    const std::int64_t folderId = longLiveFolderIdInSystemFolder(path, systemFolderId);
    if (folderId != -1 && !forceCreate) return folderId;
    // Splits at the last slash: "a/b/c" gives the relative path "a/b" and the name "c", while a
    // plain "c" gives an empty relative path and the name "c".
    const auto slash = path.rfind('/');
    const std::string relativePath = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Kept under the lock before the answer, which takes it, can look for it: an answer that came
    // first would leave the finished task in place and keep every later creation out.
    std::lock_guard lock(mutex_);
    // One creation runs at a time, whatever its path. A call for another path in the meantime
    // starts nothing, so its caller has to ask again later.
    if (createPhotoFolderTask_) return folderId;
    createPhotoFolderTask_ = CloudAPI::instance().createFolder(systemFolderId, relativePath, name, shared_from_this());
    return folderId;
}

std::string FileSystemHelper::longliveUploadFolderName() {
    // The name is also part of the key under which the folder is remembered, and deleteFile
    // rebuilds that key from it. Changing a name here makes the ids stored under the old one
    // unreachable.
    return platform::Device::isTablet() ? "iPad相册" : "iPhone相册";
}

void FileSystemHelper::loadLongLiveFolders() {
    auto stored = fscache::readDictionary(fscache::indexFilePath(kLongLiveFolderFile));
    if (!stored) return;
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : *stored) dictLongLiveFolder_.set(key, value);   // an earlier answer wins
}

// Does not lock; the callers, deleteFile and rememberFolder, hold mutex_ so that the dictionary
// cannot change while it is being written.
void FileSystemHelper::saveLongLiveFolders() const {
    fscache::writeDictionary(fscache::indexFilePath(kLongLiveFolderFile), dictLongLiveFolder_);
}

// --- Delete

void FileSystemHelper::deleteFileResponse(CloudAPITask& task, std::int64_t srcFileId, const CloudAPIError& error) {
    // The lists change only on success, but the finish notification goes out either way and
    // carries the error. It does not wait for the worker, so observers cannot take it as a sign
    // that the lists are already up to date.
    if (error.isSuccess()) performDeleteOnWorkingThread({srcFileId}, contextSystemFolderId(task));
    postDeleteFinish(srcFileId, error);
}

void FileSystemHelper::deleteFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, const CloudAPIError& error) {
    deleteFileResponse(task, srcFolderId, error);
}

void FileSystemHelper::performDeleteOnWorkingThread(std::vector<std::int64_t> fileIdList,
                                                    std::optional<std::int64_t> systemFolderId) {
    performSelectorOnWorkingThread([this, fileIdList = std::move(fileIdList), systemFolderId] {
        deleteFilesOnThread(fileIdList, systemFolderId);
    });
}

void FileSystemHelper::deleteFilesOnThread(const std::vector<std::int64_t>& fileIdList,
                                           std::optional<std::int64_t> systemFolderId) {
    for (const std::int64_t fileId : fileIdList) {
        // Read before deleteFile, which drops the index entry. An id the index does not know is
        // treated as lying in the root, and -1 stands for a task without a system folder.
        const std::int64_t parent = fileParentIndexGetParentFolderIdNum(fileId).value_or(kRootFolderId);
        deleteFile(fileId, parent, systemFolderId.value_or(-1));
    }
}

void FileSystemHelper::postDeleteFinish(std::int64_t fileId, const CloudAPIError& error) {
    postNotificationNameFileIdError(FSMDeleteFileDidFinishNotification, fileId, error);
}

// --- Move

void FileSystemHelper::moveFileResponse(CloudAPITask&, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                        std::int64_t destParentFolderId, const CloudAPIError& error) {
    performMoveFileOnWorkingThread(listOf(file), destParentFolderId);
    postMoveFinish(srcFileId, error);
}

void FileSystemHelper::moveFolderResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                          std::shared_ptr<CARespFile> folder, std::int64_t destParentFolderId,
                                          const CloudAPIError& error) {
    moveFileResponse(task, srcFolderId, std::move(folder), destParentFolderId, error);
}

void FileSystemHelper::performMoveFileOnWorkingThread(CAFileList fileList, std::int64_t) {
    performSelectorOnWorkingThread([this, fileList = std::move(fileList)] { moveFilesOnThread(fileList); });
}

// Handles the source side of a move: each record leaves its old parent's list and cache file. The
// records come from the answer, so the old parent has to be taken from the index, which is cleared
// last.
void FileSystemHelper::moveFilesOnThread(const CAFileList& fileList) {
    for (const auto& moved : fileList) {
        if (!moved) continue;
        const auto parent = fileParentIndexGetParentFolderIdNum(moved->fileId);
        // Skips a record whose old parent is unknown or whose saved list no longer has it. A
        // repeated answer for the same file therefore posts no second removal.
        if (!parent || !getSavedFile(moved->fileId, *parent)) continue;
        postNotificationNameFileIdParentFolderId(FSMRemoveFileNotification, moved->fileId, *parent);
        removeFromInMemoryList(moved->fileId, *parent, 0);
        removeFile(moved->fileId, *parent, 0);
        fileIndexRemoveLastRev(moved->fileId);
        fileParentIndexRemoveFileId(moved->fileId);
    }
}

void FileSystemHelper::postMoveFinish(std::int64_t fileId, const CloudAPIError& error) {
    postNotificationNameFileIdError(FSMMoveFileDidFinishedNotification, fileId, error);
}

// --- Copy

void FileSystemHelper::copyFileResponse(CloudAPITask&, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                        std::int64_t destParentFolderId, const CloudAPIError& error) {
    if (error.isSuccess() && file) {
        // The copy shows the same picture, so it takes over the source's icon addresses. This
        // happens before the record is handed to the worker, while no list shares it yet, so it
        // may still be changed in place.
        if (const auto source = getSavedFileById(srcFileId)) {
            file->iconLargeUrl = source->iconLargeUrl;
            file->iconMediumUrl = source->iconMediumUrl;
            file->iconSmallUrl = source->iconSmallUrl;
        }
    }
    performSelectorOnWorkingThread(
        [this, files = listOf(file), destParentFolderId] { addFilesOnThread(files, destParentFolderId); });
    postNotificationNameFileIdIsSuccess(FSMCopyFileDidFinishNotification, srcFileId, error.isSuccess());
}

// --- Rename

void FileSystemHelper::renameFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                          const CloudAPIError& error) {
    renameAnswered(srcFileId, std::move(file), task.context(), error);
}

void FileSystemHelper::renameFolderResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                            std::shared_ptr<CARespFile> folder, const CloudAPIError& error) {
    renameAnswered(srcFolderId, std::move(folder), task.context(), error);
}

void FileSystemHelper::renameAnswered(std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                      const platform::Value& context, const CloudAPIError& error) {
    const bool isFile = file && file->isFile();
    if (error.code == kRenameAlreadyExists) {
        // In this case and the next one the bool under the result key says whether the item is a
        // file, not whether the rename worked. It is also false when the answer brought no record.
        postNotificationNameFileIdIsSuccess(FSMRenameFileAlreadyExitNotification, srcFileId, isFile);
    } else if (error.code == kRenameTextAuditError) {
        postNotificationNameFileIdIsSuccess(FSMRenameFileTextAuditErrorNotification, srcFileId, isFile);
    } else if (!error.isSuccess()) {
        postNotificationNameFileIdError(FSMRenameFileFailedNotification, srcFileId, error);
    } else {
        std::optional<std::int64_t> systemFolderId;
        if (!context["systemFolderId"].isNull()) systemFolderId = context["systemFolderId"].toInt();
        // Success posts nothing here; renameFilesOnThread does so once the lists are changed. If
        // the answer has no record, there is one id but an empty file list, and the size check
        // there ends the work.
        performSelectorOnWorkingThread([this, ids = std::vector<std::int64_t>{srcFileId}, files = listOf(file),
                                        systemFolderId] { renameFilesOnThread(ids, files, systemFolderId); });
    }
}

void FileSystemHelper::renameFilesOnThread(const std::vector<std::int64_t>& fileIdList, const CAFileList& fileList,
                                           std::optional<std::int64_t> systemFolderId) {
    // The two lists run in parallel: the record at an index is the new state of the id at the same
    // index. Lists of different lengths cannot be paired, so nothing is changed.
    if (fileIdList.size() != fileList.size()) return;
    const std::int64_t folderId = currentFolderId();
    const std::int64_t system = systemFolderId.value_or(-1);
    const bool mediaList = isMediaSystemFolder(system);
    for (std::size_t index = 0; index < fileIdList.size(); ++index) {
        const std::int64_t oldId = fileIdList[index];
        const std::shared_ptr<CARespFile>& renamed = fileList[index];
        if (!renamed) continue;
        // This lookup in the saved lists is a fallback, made before the lock is taken. If the
        // in-memory list has the record, that one takes its place below.
        std::shared_ptr<CARespFile> old;
        if (mediaList) {
            if (const auto cached = getMediaListOfFolder(folderId, system)) old = findFileWithId(oldId, *cached);
        } else {
            old = getSavedFileById(oldId);
        }
        {
            std::lock_guard lock(mutex_);
            CAFileList* list = listToChange(folderId, mediaList ? system : 0);
            // Without a list the iterator is only a placeholder, so each later use tests the list
            // first. It stays valid because the lock is held and nothing is inserted or erased
            // before its last use.
            auto position = list ? findById(*list, oldId) : CAFileList::iterator{};
            if (list && position != list->end()) old = *position;
            if (old) {
                // The creator is carried over only if the id is unchanged, that is, if both
                // records clearly describe the same item. The icon addresses below are filled in
                // without that condition.
                if (old->fileId == renamed->fileId && old->creator) renamed->creator = old->creator;
                takeIfEmpty(renamed->icon600maxUrl, old->icon600maxUrl);
                takeIfEmpty(renamed->iconLargeUrl, old->iconLargeUrl);
                takeIfEmpty(renamed->iconMediumUrl, old->iconMediumUrl);
                takeIfEmpty(renamed->iconSmallUrl, old->iconSmallUrl);
            }
            renamed->lastOpTime();   // settled before the record is shared
            if (list && position != list->end()) {
                *position = renamed;
            } else if (list) {
                // The index is cut to the list's size, because inserting beyond the end is
                // undefined. Index 2 in a list of one record inserts at position 1, the end.
                list->insert(list->begin() + static_cast<std::ptrdiff_t>(std::min(index, list->size())), renamed);
            }
        }
        // With no earlier record in memory or in the saved lists, there is nothing to patch on
        // disk, and no rename is announced.
        if (!old) continue;
        const auto parent = fileParentIndexGetParentFolderIdNum(old->fileId);
        if (!parent) continue;
        // The file belongs to the record's parent from the index, which need not be the current
        // folder whose list was changed above. For that reason the file's own records are patched
        // and written back, not the in-memory list.
        const std::string path = fscache::cacheFilePath(*parent, mediaList ? system : 0);
        if (auto cached = fscache::readListFile(path)) {
            if (const auto record = findById(cached->fileList, old->fileId); record != cached->fileList.end()) {
                (*record)->fileName = renamed->fileName;
                fscache::writeListFile(path, cached->fileList, currentMediaType());
            }
        }
        if (mediaList && *parent != kRootFolderId) fileParentIndexSaveFileIds(fileIdList, *parent);
        postNotificationNameObjectUserInfo(FSMRenameFileNotification, old->fileId,
                                           {{FSMParentFolderIdKey, *parent}, {FSMFileKey, renamed}});
    }
}

// --- Recycle bin

void FileSystemHelper::listRecycleBinFilesResponse(CloudAPITask&, const std::optional<CAFileList>& fileList,
                                                   const CloudAPIError& error) {
    FileListSaveRequest request;
    request.folderId = kRecycleBinFolderId;
    request.systemFolderId = kRecycleBinFolderId;
    if (fileList) request.fileList = *fileList;
    request.error = error;
    performSelectorOnWorkingThread([this, request = std::move(request)] {
        mergePage(request, false);   // no page number: appended
        saveAndTell(request);
    });
}

void FileSystemHelper::emptyRecycleBinResponse(CloudAPITask&, const CloudAPIError& error) {
    performSelectorOnWorkingThread([this, error] {
        platform::fs::removeItem(recycleBinRecordDirectory());
        platform::fs::removeItem(fscache::listFilePath(kRecycleBinFolderId));
        clearCurFileListByKey(kRecycleBinFolderId);   // else the notification would list the old records
        postFolderDidChangeNotification(kRecycleBinFolderId, kRecycleBinFolderId, error);
    });
}

void FileSystemHelper::deleteFileFromRecycleResponse(CloudAPITask&, std::int64_t srcFileId, const CloudAPIError&) {
    performSelectorOnWorkingThread([this, srcFileId] { deleteFromRecycleOnThread(srcFileId); });
}

void FileSystemHelper::deleteFolderFromRecycleResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                                       const CloudAPIError& error) {
    deleteFileFromRecycleResponse(task, srcFolderId, error);
}

void FileSystemHelper::deleteFromRecycleOnThread(std::int64_t fileId) {
    deletetotalContent(fileId, kRecycleBinFolderId);
    // There may be no registered queue. A file removed from the bin for good takes its download
    // task with it, whereas a restore leaves downloads alone.
    if (const auto downloads = KeptOfflineQueue::registered()) {
        if (auto download = downloads->generalDownloadTaskByFileId(fileId)) downloads->generalRemoveDownload(download);
    }
    postNotificationNameFileIdParentFolderId(FSMRemoveFileNotification, fileId, kRecycleBinFolderId);
}

void FileSystemHelper::restoreFileFromRecycleBinResponse(CloudAPITask&, std::int64_t srcFileId, std::int64_t,
                                                         const CloudAPIError&) {
    performSelectorOnWorkingThread([this, srcFileId] {
        // A restore changes only the bin's side: the record leaves the bin's list and observers
        // are told. The destination folder's list is not touched here.
        deletetotalContent(srcFileId, kRecycleBinFolderId);
        postNotificationNameFileIdParentFolderId(FSMRemoveFileNotification, srcFileId, kRecycleBinFolderId);
    });
}

void FileSystemHelper::restoreFolderFromRecycleBinResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                                           std::int64_t destParentFolderId,
                                                           const CloudAPIError& error) {
    restoreFileFromRecycleBinResponse(task, srcFolderId, destParentFolderId, error);
}

// --- Shares

void FileSystemHelper::listShareFileResponse(CloudAPITask&, const std::optional<CASendedFileList>& shareFileList,
                                             const CloudAPIError&) {
    FileListSaveRequest request;
    request.folderId = kSharedFolderId;
    request.systemFolderId = kSharedFolderId;
    // The iterator range converts element by element into the request's list type. Without an
    // answer list the request stays empty. The shared folder's id fills both halves of the pair.
    if (shareFileList) request.fileList.assign(shareFileList->begin(), shareFileList->end());
    saveShareListFile(std::move(request));
}

void FileSystemHelper::listBeSharedFileResponse(CloudAPITask&,
                                                const std::optional<CABeSharedFileList>& beSharedFileList,
                                                const CloudAPIError&) {
    FileListSaveRequest request;
    request.folderId = kBeSharedFolderId;
    request.systemFolderId = kBeSharedFolderId;
    if (beSharedFileList) request.fileList.assign(beSharedFileList->begin(), beSharedFileList->end());
    saveBeShareListFile(std::move(request));
}

void FileSystemHelper::shareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) {
    postNotificationNameFileIdIsSuccess(FSMShareFileDidFinishNotification, fileId, error.isSuccess());
}

void FileSystemHelper::cancelShareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) {
    performSelectorOnWorkingThread([this, fileId] {
        postNotificationNameFileIdParentFolderId(FSMRemoveFileNotification, fileId, kSharedFolderId);
        deletetotalContent(fileId, kSharedFolderId);
    });
    postNotificationNameObjectUserInfo(FSMCancelShareFileDidFinishNotification, fileId,
                                       {{FSMFileOperatorResultKey, error.isSuccess()},
                                        {FSMParentFolderIdKey, kSharedFolderId},
                                        {FSMFileIdListKey, platform::Array{fileId}}});
}

void FileSystemHelper::tranShareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) {
    // The result comes under FSMErrorKey as an error object on success too, so observers must look
    // inside it; its presence alone does not mean failure.
    postNotificationNameObjectUserInfo(FSMBEShareFileTransferNotification, fileId,
                                       {{FSMErrorKey, std::make_shared<FSMErrorObject>(error)}});
}

// --- Adding records

void FileSystemHelper::addFiles(CAFileList files, std::int64_t destFolderId) {
    performSelectorOnWorkingThread([this, files = std::move(files), destFolderId] {
        // Files enter the picture lists as well as the folder's own list. addFolder leaves this
        // step out, so a folder goes only into the ordinary list.
        insertFileToImageCacheOnThread(files, destFolderId);
        addFilesOnThread(files, destFolderId);
    });
}

void FileSystemHelper::addFolder(std::shared_ptr<CARespFile> folder, std::int64_t destFolderId) {
    performSelectorOnWorkingThread(
        [this, files = listOf(folder), destFolderId] { addFilesOnThread(files, destFolderId); });
}

void FileSystemHelper::insertFileToImageCacheOnThread(const CAFileList& files, std::int64_t destFolderId) {
    for (const auto& file : files) {
        if (!file) continue;
        file->lastOpTime();   // settled before the record is shared
        insertCurMediaFile(file, destFolderId, kPictureFolderId);
        // Mirrors deleteFile: a picture stands in its folder's picture list and in the root's. For
        // the root itself a second insert would only repeat the first.
        if (destFolderId != kRootFolderId) insertCurMediaFile(file, kRootFolderId, kPictureFolderId);
    }
}

void FileSystemHelper::addFilesOnThread(const CAFileList& files, std::int64_t destFolderId) {
    // The cache file is written from the in-memory list, so the records join that list first (taking
    // the folder's cached records when it is not in memory, so that the write keeps them): a record
    // added now is in the file the next launch reads.
    readCacheIntoMemory(destFolderId, 0);
    std::vector<std::int64_t> added;
    {
        std::lock_guard lock(mutex_);
        CAFileList& list = listSlotToChange(destFolderId, 0);
        for (const auto& file : files) {
            // Ids already in the list are passed over, including repeats within the batch, because
            // each new record joins at once. Adding 2, 3, 3 to a list of 1, 2 appends a single 3,
            // and only that one is announced.
            if (!file || findById(list, file->fileId) != list.end()) continue;
            file->lastOpTime();
            list.push_back(file);
            added.push_back(file->fileId);
        }
    }
    // One write covers the whole batch. It happens even if every record was already listed, but
    // not for a batch that is empty or holds only nulls.
    if (std::any_of(files.begin(), files.end(), [](const auto& file) { return file != nullptr; }))
        insertFile(nullptr, destFolderId, 0);
    // Posted after the write and outside the lock, so an observer that reads the list or its file
    // finds the record there.
    for (const std::int64_t fileId : added)
        postNotificationNameFileIdParentFolderIdInSystemFolder(FSMAddFileNotification, fileId, destFolderId, 0);
}

// --- Star and group space

void FileSystemHelper::setFile(std::int64_t fileId, bool starState) {
    performSelectorOnWorkingThread([this, fileId, starState] { setFileStarOnThread(fileId, starState); });
}

void FileSystemHelper::setFileStarOnThread(std::int64_t fileId, bool starState) {
    // The parent selects both the list and the cache file, so for an id missing from the index
    // nothing is changed.
    const auto parent = fileParentIndexGetParentFolderIdNum(fileId);
    if (!parent) return;
    const std::int32_t starLabel = starState ? 1 : 0;
    // The in-memory list first: the cache file is written from it.
    {
        std::lock_guard lock(mutex_);
        ++listsVersion_;
        // Uses find rather than the index operator, which would create an empty list for a folder
        // that is not in memory.
        const auto found = current_fileList_.find(*parent);
        if (found != current_fileList_.end()) {
            if (const auto record = findById(found->second, fileId); record != found->second.end())
                *record = changedCopy(**record, [starLabel](CARespFile& file) { file.starLabel = starLabel; });
        }
    }
    if (const auto cached = getSavedFile(fileId, *parent)) insertFile(cached, *parent, 0);
}

// Works on the list of current_FolderId_ and returns without writing if that list or the record is
// not in memory. Unlike setFile, it does not hand the work to the worker; change and write run on
// the calling thread.
void FileSystemHelper::saveFileListByGroupSpace(std::int64_t folderId, std::int64_t groupSpaceId) {
    std::shared_ptr<CARespFile> changed;
    {
        std::lock_guard lock(mutex_);
        ++listsVersion_;
        const auto found = current_fileList_.find(current_FolderId_);
        if (found == current_fileList_.end()) return;
        const auto record = findById(found->second, folderId);
        if (record == found->second.end()) return;
        // Replaces the shared record with a changed copy, so a reader holding the old pointer
        // keeps a consistent record. The copy is declared outside the block because it is still
        // needed once the lock is released.
        changed = changedCopy(**record, [groupSpaceId](CARespFile& file) { file.groupSpaceId = groupSpaceId; });
        *record = changed;
    }
    insertFile(changed, fileParentIndexGetParentFolderIdNum(folderId).value_or(0), 0);
}
