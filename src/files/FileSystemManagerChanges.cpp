// The facade's changes: delete, move, rename, new folder, the copy-and-cut clipboard with its paste,
// the recycle bin, sharing and the starring entry points. Block-style requests (batch delete, batch
// and single moves) update the store from their completion block and post the facade's own
// notification on that (API queue) thread; the other requests have the store as delegate.
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"

// Turns a selection of records into API requests and carries their outcome back to the store and
// the screens. Deletes, renames, cuts, copies and pastes first pass a capability rule, and a
// refusal returns false before anything is changed or sent. The clipboard is kept in the store:
// cutFiles or copyFiles fills it, pasteFilesToFolder reads it and picks a move or copy request,
// and the moves report its source folder. Batch deletes, batch moves, file moves and folder moves
// each have one task slot, in which a new request replaces the running one.
CV_DECLARE_METHODS("FileSystemManager::pasteFilesToFolder");

namespace {

// Gives the delete completion its own copy of the ids, in selection order. The records must not be
// null.
std::vector<std::int64_t> idsOf(const CAFileList& files) {
    std::vector<std::int64_t> ids;
    for (const auto& file : files) ids.push_back(file->fileId);
    return ids;
}

// Listeners tell failure from success by the presence of FSMErrorKey, which is added only for an
// error. The object is always null, so whatever identifies the operation has to be in userInfo.
void postFacadeNotification(const char* name, platform::Dictionary userInfo, const CloudAPIError& error) {
    if (!error.isSuccess()) userInfo.set(FSMErrorKey, std::make_shared<FSMErrorObject>(error));
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// Cancels the running request of a kind before its successor is sent.
void cancelRunning(FileSystemManager::TaskPtr& task) {
    // The completion blocks do not clear the slot, so the task handed over here may be null,
    // running or already finished.
    CloudAPI::cancelTask(task);
    task.reset();
}

}  // namespace

std::string FileSystemManager::fileIdListText(const CAFileList& files) {
    std::string text;
    for (const auto& file : files) {
        // The separator goes before each id except the first: ids 5, 8 and 13 give "5;8;13", and
        // an empty list gives an empty text.
        if (!text.empty()) text += ';';
        text += std::to_string(file->fileId);
    }
    return text;
}

// --- Delete and move.

bool FileSystemManager::deleteFiles(const CAFileList& files, std::int64_t folderId) {
    // Shares the batch path even for one record, so this call also supersedes a running batch
    // delete.
    return batchDeleteFiles(files, folderId);
}

bool FileSystemManager::batchDeleteFiles(const CAFileList& files, std::int64_t folderId) {
    if (!canDeleteFiles(&files)) return false;
    // Record the parents before the request goes out, as the completion gives
    // performDeleteOnWorkingThread ids but no parent folder. A folderId of -1 stands for no parent
    // to record.
    if (folderId != -1)
        for (const auto& file : files) FileSystemHelper::fileParentIndexSaveFileId(file->fileId, folderId);
    // Cancel only after the rule has passed, so that a refused selection leaves a running delete
    // alone.
    cancelRunning(batchDeleteFileTask_);

    // Set only when the selection is a single file for which the store names a list. For several
    // records, a folder or an answer of -1 it stays empty.
    std::optional<std::int64_t> mediaList;
    if (files.size() == 1 && files.front()->isFile()) {
        const std::int64_t listId = helper_->getFileSystemFolderId(*files.front());
        if (listId != -1) mediaList = listId;
    }
    BatchDeleteFileRequest request;
    request.fileIdList = fileIdListText(files);
    // A selection of just record 42 gives 42, and postDeleteFinish is called for it as well. With
    // two or more records this is empty and only the batch notification goes out.
    const std::optional<std::int64_t> singleId =
        files.size() == 1 ? std::optional(files.front()->fileId) : std::nullopt;
    // The block holds the store and copies of the values instead of the facade or the caller's
    // list, so it does not depend on the list still existing when the answer comes.
    batchDeleteFileTask_ = CABatchDeleteFileBlock().batchDeleteFileApi(
        request, [helper = helper_, ids = idsOf(files), folderId, mediaList, singleId](const CloudAPIError& error) {
            // Only a success changes the store, while the notifications below go out for failures
            // too.
            if (error.isSuccess()) helper->performDeleteOnWorkingThread(ids, mediaList);
            if (singleId) helper->postDeleteFinish(*singleId, error);
            postFacadeNotification(FSMBatchDeleteFileDidFinishNotification,
                                   {{FSMFileIdListKey, platform::Array(ids.begin(), ids.end())},
                                    {FSMParentFolderIdKey, folderId}},
                                   error);
        });
    // True means the request was handed over; the outcome is known only from the notification.
    return true;
}

void FileSystemManager::batchMoveFiles(const CAFileList& files, std::int64_t destFolderId) {
    // Return before cancelRunning, so that an empty selection does not stop a move under way.
    if (files.empty()) return;
    cancelRunning(batchMoveFileTask_);
    BatchMoveFileRequest request;
    request.destParentFolderId = destFolderId;
    request.fileIdList = fileIdListText(files);
    // postMoveFinish takes one id: record 42 moved alone reports 42, while a move of several
    // records reports 0.
    const std::int64_t movedId = files.size() == 1 ? files.front()->fileId : 0;
    // The source folder is read from the clipboard now, at sending. A later cut or copy therefore
    // does not change the folder this move reports.
    batchMoveFileTask_ = CABatchMoveFileBlock().batchMoveFileApi(
        request, [helper = helper_, files, destFolderId, movedId,
                  srcFolderId = helper_->copyCutSrcParentFolderId()](const CloudAPIError& error) {
            if (error.isSuccess()) helper->performMoveFileOnWorkingThread(files, destFolderId);
            helper->postMoveFinish(movedId, error);
            postFacadeNotification(FSMBatchMoveFileDidFinishNotification,
                                   {{FSMFileListKey, platform::Array(files.begin(), files.end())},
                                    {FSMParentFolderIdKey, srcFolderId},
                                    {FSMDestParentFolderIdKey, destFolderId}},
                                   error);
        });
}

namespace {

// The completion of a single move: the answer's record is the moved list.
std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)> singleMoveBlock(
    std::shared_ptr<FileSystemHelper> helper, std::int64_t destFolderId, std::int64_t srcFolderId) {
    return [helper = std::move(helper), destFolderId, srcFolderId](std::shared_ptr<CARespFile> moved,
                                                                   const CloudAPIError& error) {
        // An answer without a record gives an empty list and the id 0, so the code below must not
        // assume that a record is there.
        const CAFileList files = moved ? CAFileList{moved} : CAFileList{};
        if (error.isSuccess() && moved) helper->performMoveFileOnWorkingThread(files, destFolderId);
        helper->postMoveFinish(moved ? moved->fileId : 0, error);
        // Uses the batch notification, so listeners handle single and batch moves alike; here the
        // list holds at most one record.
        postFacadeNotification(FSMBatchMoveFileDidFinishNotification,
                               {{FSMFileListKey, platform::Array(files.begin(), files.end())},
                                {FSMParentFolderIdKey, srcFolderId},
                                {FSMDestParentFolderIdKey, destFolderId}},
                               error);
    };
}

}  // namespace

void FileSystemManager::moveFile(std::int64_t fileId, std::int64_t destFolderId,
                                 const std::optional<std::string>& destFileName) {
    // An id of 0 is ignored before the running move is cancelled.
    if (fileId == 0) return;
    cancelRunning(moveFileTask_);
    MoveFileInfo request;
    request.fileId = fileId;
    request.destFileName = destFileName;
    request.destParentFolderId = destFolderId;
    moveFileTask_ = CAMoveFileBlock().moveFileApi(
        request, singleMoveBlock(helper_, destFolderId, helper_->copyCutSrcParentFolderId()));
}

void FileSystemManager::moveFolder(std::int64_t folderId, std::int64_t destFolderId,
                                   const std::optional<std::string>& destFileName) {
    if (folderId == 0) return;
    // Folder moves have their own slot, so a file move and a folder move can run side by side.
    cancelRunning(moveFolderTask_);
    MoveFolderInfo request;
    request.folderId = folderId;
    request.destFolderName = destFileName;
    request.destParentFolderId = destFolderId;
    moveFolderTask_ = CAMoveFolderBlock().moveFolderApi(
        request, singleMoveBlock(helper_, destFolderId, helper_->copyCutSrcParentFolderId()));
}

// --- Rename and new folder.

bool FileSystemManager::renameFile(const CAFileList& files, const std::string& name, std::int64_t folderId,
                                   std::optional<std::int64_t> systemFolderId) {
    if (!canRenameFile(&files)) return false;
    // Needs a selection with at least one record; only the first is renamed.
    const auto& file = files.front();
    if (folderId != -1) FileSystemHelper::fileParentIndexSaveFileId(file->fileId, folderId);
    auto& api = CloudAPI::instance();
    // Files and folders have separate rename calls; both answer to the store as delegate.
    const TaskPtr task = file->isFile() ? api.renameFile(file->fileId, name, helper_)
                                        : api.renameFolder(file->fileId, name, helper_);
    if (task && systemFolderId) task->setContext(platform::Dictionary{{"systemFolderId", *systemFolderId}});
    return true;
}

bool FileSystemManager::createFolder(const std::string& folderName, const std::optional<std::string>& relativePath,
                                     std::int64_t parentFolderId) {
    // The answer goes to the store, so the true returned below says nothing about whether the
    // folder was created.
    CloudAPI::instance().createFolder(parentFolderId, relativePath, folderName, helper_);
    return true;
}

void FileSystemManager::addFiles(const CAFileList& files, std::int64_t folderId) { helper_->addFiles(files, folderId); }

void FileSystemManager::addFolder(std::shared_ptr<CARespFile> folder, std::int64_t folderId) {
    helper_->addFolder(std::move(folder), folderId);
}

void FileSystemManager::saveFileListByGroupSpace(std::int64_t folderId, std::int64_t groupSpaceId) {
    helper_->saveFileListByGroupSpace(folderId, groupSpaceId);
}

// --- Clipboard.

bool FileSystemManager::cutFiles(const CAFileList* files, std::int64_t folderId, std::int64_t systemFolderId) {
    // The pointer may be null on entry, and the dereference below rests on the rule answering
    // false for it. A refusal keeps the previous clipboard.
    if (!canCutFiles(files)) return false;
    helper_->setAcopyCutFileList(*files);
    // Records, cut flag, source folder and system folder describe one clipboard and must be set
    // together; otherwise a paste would combine new records with the source of an older selection.
    helper_->setCopyCutIsCutOperation(true);
    helper_->setCopyCutSrcParentFolderId(folderId);
    helper_->setCopyCutSystemFolderId(systemFolderId);
    return true;
}

bool FileSystemManager::copyFiles(const CAFileList* files, std::int64_t folderId, std::int64_t systemFolderId) {
    if (!canCopyFiles(files)) return false;
    helper_->setAcopyCutFileList(*files);
    // Clear the flag explicitly, since an earlier cut may have left it set and the paste would
    // then move the records.
    helper_->setCopyCutIsCutOperation(false);
    helper_->setCopyCutSrcParentFolderId(folderId);
    helper_->setCopyCutSystemFolderId(systemFolderId);
    return true;
}

bool FileSystemManager::pasteFilesToFolder(std::int64_t folderId, std::int64_t systemFolderId) {
    // The work is done in pasteFilesToFolderBody; callers should come through here so that the
    // interceptors see the paste. The name passed is the one declared at the top with
    // CV_DECLARE_METHODS.
    return platform::Interceptors::run<bool(FileSystemManager&, std::int64_t, std::int64_t)>(
        className(), "FileSystemManager::pasteFilesToFolder",
        [](FileSystemManager& self, std::int64_t folder, std::int64_t systemFolder) {
            return self.pasteFilesToFolderBody(folder, systemFolder);
        },
        *this, folderId, systemFolderId);
}

bool FileSystemManager::pasteFilesToFolderBody(std::int64_t folderId, std::int64_t systemFolderId) {
    if (!canPasteFilesToFolder(folderId, systemFolderId)) return false;
    // Work on a copy of the list, so the loop and the moves do not depend on the clipboard staying
    // unchanged.
    const CAFileList files = helper_->acopyCutFileList();
    if (helper_->copyCutIsCutOperation()) {
        // One record goes through the single move for its kind, several through one batch request
        // that may mix files and folders.
        if (files.size() == 1) {
            const auto& file = files.front();
            if (file->isFile()) moveFile(file->fileId, folderId, std::nullopt);
            else moveFolder(file->fileId, folderId, std::nullopt);
        } else {
            batchMoveFiles(files, folderId);
        }
    } else {
        // Sends one request per record, so three records give three separate answers to the store.
        // No task is kept, and a later paste does not cancel these copies.
        for (const auto& file : files) CloudAPI::instance().copyFile(file->fileId, folderId, std::nullopt, helper_);
    }
    // Done once the requests are sent, without waiting for their outcome. The records stay on the
    // clipboard, so pasting them again copies them.
    helper_->setCopyCutIsCutOperation(false);
    return true;
}

std::int64_t FileSystemManager::getCopyCutSrcParentFolderId() const { return helper_->copyCutSrcParentFolderId(); }

CAFileList FileSystemManager::getMoveSrcFileId() const { return helper_->acopyCutFileList(); }

void FileSystemManager::resetCutOperation() {
    // Turns a pasted clipboard back into a cut, so the next paste moves again. Without records the
    // flag is left as it is.
    if (!helper_->acopyCutFileList().empty()) helper_->setCopyCutIsCutOperation(true);
}

// Drops only the records; the cut flag and the source folders keep their values until the next cut
// or copy.
void FileSystemManager::resetCopyCutFileList() { helper_->setAcopyCutFileList({}); }

// --- Recycle bin.

void FileSystemManager::clearRecycle() { CloudAPI::instance().emptyRecycleBin(helper_); }

void FileSystemManager::deleteFilesFromRecycle(const CAFileList& files) {
    auto& api = CloudAPI::instance();
    for (const auto& file : files) {
        if (file->isFile()) api.deleteFileFromRecycleBin(file->fileId, helper_);
        else api.deleteFolderFromRecycleBin(file->fileId, helper_);
    }
}

void FileSystemManager::restoreFilesFromRecycle(const CAFileList& files) {
    // Sent as the destination of each restore, unlike the folderId of -1 in batchDeleteFiles and
    // renameFile, which only skips the parent index.
    constexpr std::int64_t kFormerFolder = -1;
    auto& api = CloudAPI::instance();
    for (const auto& file : files) {
        if (file->isFile()) api.restoreFileFromRecycleBin(file->fileId, kFormerFolder, helper_);
        else api.restoreFolderFromRecycleBin(file->fileId, kFormerFolder, helper_);
    }
}

// --- Sharing.

void FileSystemManager::shareFiles(const CAFileList& files, const std::vector<std::string>& mobiles,
                                   const std::vector<std::string>& emails) {
    // Each file gets its own request with the full recipient lists: three files for two mobiles
    // make three requests. A selection of folders alone sends nothing.
    for (const auto& file : files)
        if (file->isFile()) CloudAPI::instance().shareFile(file->fileId, mobiles, emails, helper_);
}

void FileSystemManager::cancelShareFiles(const CAFileList& files) {
    for (const auto& file : files) {
        // Only CAResSendedFile records carry a share id; for other records the cast gives null and
        // the id becomes 0.
        const auto* share = dynamic_cast<const CAResSendedFile*>(file.get());
        const std::int64_t shareId = share ? share->shareId : 0;
        // Exactly one of the two ids is filled in: a share id of 7 sends (0, 7), while record 42
        // without a share id sends (42, 0).
        if (shareId != 0) CloudAPI::instance().cancelShareFile(0, shareId, helper_);
        else CloudAPI::instance().cancelShareFile(file->fileId, 0, helper_);
    }
}

void FileSystemManager::transferBeShareFiles(std::int64_t beSharedFileId, std::int64_t /*folderId*/) {
    CloudAPI::instance().tranBeSharedFiles(beSharedFileId, helper_);
}

// --- Stars.

void FileSystemManager::setStarFile(std::int64_t fileId) { starFileManager().setStarFileManager(fileId); }

void FileSystemManager::cancelStarFile(std::int64_t fileId) { starFileManager().cancelStarFileManager(fileId); }

void FileSystemManager::getStarFileList(std::int64_t pageNum, std::int64_t pageSize, std::int32_t fileType,
                                        std::int32_t iconOption) {
    starFileManager().getStarFileListManager(pageNum, pageSize, fileType, iconOption);
}

// Goes straight to the store, whereas setStarFile and cancelStarFile go through the star manager.
void FileSystemManager::setFile(std::int64_t fileId, bool starState) { helper_->setFile(fileId, starState); }
