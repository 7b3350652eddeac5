// The file list screen's operations on the chosen files: share, download (with the fly-in),
// delete, into the private space, stars, move, rename, group spaces and new folders.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileSystemManager.h"
#include "files/GetFileInfoProcessor.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/DownloadAnimationLayerViews.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/FileNameRules.h"
#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/hub/TransferListManager.h"

namespace {

using FileListOps = std::vector<std::shared_ptr<CARespFile>>;

// Shows a message for the given number of seconds at the named place, or nothing at all while
// there is no main window. Callers do not learn which of the two happened.
void fileListOpsToast(const std::string& text, double seconds, const char* position) {
    if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, seconds, position);
}

// Over the limit: the limit's toast, and true.
bool fileListOpsOverLimit(const FileListOps& files, const char* text) {
    // A count equal to the limit still passes. The callers' texts spell the limit out as 200, so
    // changing kBatchLimit means changing those texts as well.
    if (files.size() <= FileListWorkerViewController::kBatchLimit) return false;
    fileListOpsToast(text, 1.5, "bottom");
    return true;
}

std::string fileListOpsQuoted(const std::string& prefix, const std::string& name, const std::string& suffix) {
    // For a folder called Docs, the prefix 是否取消 and the suffix 群空间 give 是否取消"Docs"群空间.
    return prefix + "\"" + name + "\"" + suffix;
}

}  // namespace

FileListHandOffs& FileListHandOffs::installed() {
    // One instance for the whole program, built on the first call and returned as a changeable
    // reference, which install relies on. Its slots may be empty, so callers test a slot before
    // using it.
    static FileListHandOffs handOffs;
    return handOffs;
}

// Replaces the complete set: a slot left empty in the argument becomes empty here too, even if an
// earlier install had filled it.
void FileListHandOffs::install(FileListHandOffs handOffs) { installed() = std::move(handOffs); }

// Maps the number of a toolbar action to its operation; numbers without a case do nothing. The
// operations read the selection themselves, so it must still be in place when they start.
void FileListWorkerViewController::onClickOper(std::uint64_t type) {
    switch (type) {
    case 1:
        // Sharing has to come first, since shareFile reads the selection that the next line ends.
        shareFile();
        cancelMutilSelect();
        break;
    case 2: downloadFiles(); break;
    case 3: deleteFiles(); break;
    case 4: processFileLock(); break;
    case 6: setFileStar(); break;
    case 7: cancelFileStar(); break;
    case 8: moveFiles(); break;
    case 10: renameFile(); break;
    case 14:
    // Both numbers lead to one method, which decides between creating and cancelling by the
    // folder's groupSpaceId and not by the number.
    case 15: processGroupSpaceAction(); break;
    default: break;
    }
}

// --- Share

void FileListWorkerViewController::shareFile() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // Only the first chosen file is shared, whatever the size of the selection.
    const auto& file = files.front();
    // Stays empty for files outside the three media types, and the share screen then gets the file
    // alone.
    FileListOps sameType;
    const auto mediaType = FileSystemManager::instance().getFileMediaType(*file);
    if (mediaType >= 1 && mediaType <= 3) {
        // Photos, music and video share with the list's rows of the file's own media type.
        FileListOps rows;
        for (const auto& row : dataListSource)
            if (auto record = std::dynamic_pointer_cast<CARespFile>(row)) rows.push_back(std::move(record));
        sameType = FileSystemManager::getSpecifyTypeData(file->mediaType, rows);
    }
    const auto& make = FileListHandOffs::installed().shareScreen;
    const auto screen = make ? make(file, std::move(sameType)) : nullptr;
    if (const auto navigation = navigationController(); screen && navigation) navigation->pushViewController(screen, true);
}

// --- Download

void FileListWorkerViewController::downloadFilesAndSavePhoto(bool savePhoto) {
    // The selection is copied when the sheet opens, and the download works on that copy, so later
    // changes to the ticks don't alter what is fetched.
    const auto files = getSelectFiles();
    if (files.empty()) return;
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::optional<std::string>(savePhoto ? "是否存本地?" : "是否下载?"), {},
                                                   "确定", [weak, files, savePhoto](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       // Index 0 is the confirm button; any other index
                                                       // leaves files and selection as they were.
                                                       if (!self || index != 0) return;
                                                       // The downloads are started before the animation
                                                       // step, because that step also ends the selection
                                                       // mode.
                                                       self->processConfirmDownloadFiles(files, savePhoto);
                                                       self->processDownloadAnimation();
                                                   });
}

// Splits the files into those that already have a download task and new ones, then starts both
// groups. A file without an md5 can't be started yet: its record is requested first, and the
// method is called again with that one record.
void FileListWorkerViewController::processConfirmDownloadFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                                                               bool savePhoto) {
    FileListOps fresh;
    FileListOps duplicates;
    const auto& queue = TransferListManager::instance().favoriteDownloadManager();
    for (const auto& file : files) {
        // Inserting at the front reverses the duplicates, while new files keep their order. For A,
        // B, C, D with B and D already queued, the combined list is D, B, A, C. Without a queue,
        // files all count as new.
        if (queue && queue->GetDownloadTaskByFileId(file->fileId))
            duplicates.insert(duplicates.begin(), file);
        else
            fresh.push_back(file);
    }
    // Duplicates are announced but not dropped; they are passed on below like the rest, ahead of
    // the new files.
    if (!duplicates.empty())
        fileListOpsToast(files.size() == 1 ? "已下载过该文件" : "部分文件重复下载，请在已下载列表查看", 3, "center");
    FileListOps all = duplicates;
    all.insert(all.end(), fresh.begin(), fresh.end());
    for (const auto& file : all) {
        if (!file->md5.empty()) {
            FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(file, savePhoto);
            continue;
        }
        // Kept as a member because the answer comes later; a local processor would lose its owner
        // here when the method returns. The one instance serves the requests that follow.
        if (!getFileInfoProcessor) getFileInfoProcessor = std::make_shared<GetFileInfoProcessor>();
        const std::weak_ptr<FileListWorkerViewController> weak =
            std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
        getFileInfoProcessor->requestGetFileInfo(file->fileId, 0, 0, [weak, savePhoto](const std::shared_ptr<CARespFile>& record,
                                                                            const CloudAPIError& error) {
            // The answer is moved to the main thread before the screen is touched. Only the code
            // is copied from the error, as the reference may be gone by the time the block runs.
            platform::RunLoop::main().post([weak, savePhoto, record, code = error.code] {
                const auto self = weak.lock();
                // The md5 test keeps the repeated call from looping: a record that still had none
                // would be requested again without end. A failed request ends here without a
                // message.
                if (!self || code != 0 || !record || record->md5.empty()) return;
                self->processConfirmDownloadFiles({record}, savePhoto);
            });
        });
    }
}

void FileListWorkerViewController::processDownloadAnimation() {
    // Stored before the selection mode ends below, since the paths come from the ticks.
    downloadSelects = getSelectPaths();
    addDownloadAnimation();
    if (!isNormalState()) cancelMutilSelect();
}

// Collects the icons that can fly, so the result may be shorter than the input: of five chosen
// rows with three on screen, at most three icons come back. It may also be empty, which the caller
// has to expect.
std::vector<std::shared_ptr<platform::ui::View>> FileListWorkerViewController::getDownloadAnimationItemsForIndexPaths(
    const std::vector<platform::ui::IndexPath>& indexPaths) {
    std::vector<std::shared_ptr<platform::ui::View>> items;
    const auto table = dataTableView();
    if (!table) return items;
    const auto visible = table->indexPathsForVisibleRows();
    for (const auto& path : indexPaths) {
        // Rows scrolled out of view are skipped, as they have no place on the screen for an icon
        // to start from.
        if (std::find(visible.begin(), visible.end(), path) == visible.end()) continue;
        auto cell = table->cellForRowAtIndexPath(path);
        // In selection mode a row's cell can be a wrapper, and the file cell is then the view it
        // currently displays. Cells of another kind, or without an icon, are passed over.
        if (const auto wrapper = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell)) cell = wrapper->currentDisplayItemView();
        if (const auto fileCell = std::dynamic_pointer_cast<ShareFileCell>(cell); fileCell && fileCell->iconView)
            items.push_back(fileCell->iconView);
    }
    return items;
}

void FileListWorkerViewController::addDownloadAnimation() {
    const auto items = getDownloadAnimationItemsForIndexPaths(downloadSelects);
    // Cleared as soon as the icons are collected and before the early return, so the paths can't
    // carry over into a later download.
    downloadSelects.clear();
    std::shared_ptr<platform::ui::View> destination = transEntranceView;
    // The screen's own transfer entrance is preferred; the one added last is the fallback. With
    // neither of them the download goes on, just without an animation.
    if (!destination) destination = BrowserTransferHooks::transferEntranceAddedLast();
    const auto root = Util::rootViewController();
    if (!destination || !root || items.empty()) return;
    const auto host = root->view();
    // Counts visible icons, not chosen files: two files with one of them scrolled away use the
    // single animation.
    if (items.size() == 1) {
        const auto layer = platform::ui::Nib::instantiate<SingleDownloadAnimationLayerView>("SingleDownloadAnimationLayerView");
        layer->setFrame(host->bounds());
        host->addSubview(layer);
        layer->beginDownloadAnimation(items.front(), destination);
        return;
    }
    const auto layer = platform::ui::Nib::instantiate<MutilDownloadAnimationLayerView>("MutilDownloadAnimationLayerView");
    layer->setFrame(host->bounds());
    host->addSubview(layer);
    layer->beginDownloadsAnimation(items, destination, downloadsCenterAnimate());
}

// --- Delete, private space, stars

void FileListWorkerViewController::deleteFiles() {
    const auto files = getSelectFiles();
    if (files.empty() || fileListOpsOverLimit(files, "单次最多只能删除200个文件哦~")) return;
    // Taken now because confirming ends the selection, after which the ticks can no longer be
    // read.
    const auto paths = getSelectPaths();
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::optional<std::string>("是否确定删除所选文件"), {}, "删除",
                                                   [weak, files, paths](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       if (!self || index != 0) return;
                                                       FileSystemManager::instance().deleteFiles(files, self->currentFolderId);
                                                       self->indexPaths_copy = paths;
                                                       self->cancelMutilSelect();
                                                       // Deletion finishes later;
                                                       // batchDeleteFileDidFinishNotification takes this
                                                       // progress down and removes the rows. Nothing is
                                                       // removed from the list here, so a failed deletion
                                                       // leaves it intact.
                                                       self->showWaitProgress("");
                                                   });
}

// Putting files into the private space is a move: they are cut here and pasted into
// kPrivateSpaceId. The result comes back through the batch-move notification, which tells it from
// a plain move by bLockingFiles.
void FileListWorkerViewController::lockFiles() {
    const auto files = getSelectFiles();
    if (files.empty() || fileListOpsOverLimit(files, "单次最多只能加密200个文件哦~")) return;
    const auto paths = getSelectPaths();
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::optional<std::string>("是否确定把所选文件放入私密空间?"), {}, "确定", [weak, files, paths](std::int64_t index) {
            const auto self = weak.lock();
            if (!self || index != 0) return;
            // Set before the paste is sent, so that the finish handler finds it even if the
            // notification arrives during the call.
            self->bLockingFiles = true;
            self->showWaitProgress("");
            auto& facade = FileSystemManager::instance();
            // The paste is not tried when the cut is refused; it names only a target, so without a
            // cut it would have no files of this operation to work on.
            const bool sent = facade.cutFiles(&files, self->currentFolderId, self->currentSFolderId) &&
                              facade.pasteFilesToFolder(kPrivateSpaceId, self->currentSFolderId);
            // Nothing was sent, so no finish notification can be relied on to clear the flag and
            // the progress; both have to be undone here.
            if (!sent) {
                self->bLockingFiles = false;
                self->hideWaitProgress();
                self->showFailToast("操作失败");
            }
            self->indexPaths_copy = paths;
        });
    // The selection ends as soon as the sheet is up, even if the user then declines. The block is
    // unaffected, as it holds its own copies of files and paths.
    if (!isNormalState()) cancelMutilSelect();
}

void FileListWorkerViewController::setFileStar() {
    // One request per file. The mark isn't changed here but in setStarFileResult, when the answer
    // for that file arrives, so a refused request leaves the row as it was.
    for (const auto& file : getSelectFiles()) FileSystemManager::instance().setStarFile(file->fileId);
}

void FileListWorkerViewController::cancelFileStar() {
    for (const auto& file : getSelectFiles()) FileSystemManager::instance().cancelStarFile(file->fileId);
}

// --- Move

std::string FileListWorkerViewController::moveButtonText(std::size_t count) {
    // A count of 99 is written out as 移动（99）; from 100 on the text is 移动（99+）, which keeps the
    // button short although up to the batch limit can be chosen.
    return "移动（" + (count < 100 ? std::to_string(count) : std::string("99+")) + "）";
}

// First half of a move: the cut is registered with FileSystemManager now, and the paste follows
// once a target is picked. It must run while the selection still exists, because the row paths are
// read from it.
void FileListWorkerViewController::saveMoveFiles(const std::vector<std::shared_ptr<CARespFile>>& files) {
    FileSystemManager::instance().cutFiles(&files, currentFolderId, currentSFolderId);
    indexPaths_copy = getSelectPaths();
}

void FileListWorkerViewController::moveFiles() {
    const auto files = getSelectFiles();
    if (files.empty() || fileListOpsOverLimit(files, "单次最多只能移动200个文件哦~")) return;
    saveMoveFiles(files);
    FileListHandOffs::PathPick pick;
    pick.viewController = std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
    pick.prefix = "移动到：";
    pick.buttonText = moveButtonText(files.size());
    pick.title = "移动";
    pick.selectNum = "";
    pick.navigation = navigationController();
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    if (const auto& picker = FileListHandOffs::installed().pickPath) {
        // Runs when the user has picked a folder, possibly after this screen has closed; a null
        // target means there is nothing to paste into.
        picker(pick, [weak](std::shared_ptr<CARespFile> target) {
            const auto self = weak.lock();
            if (!self || !target) return;
            // A refused paste is answered at once with a toast. An accepted one shows progress,
            // which the batch-move notification later takes down.
            if (FileSystemManager::instance().pasteFilesToFolder(target->fileId, self->currentSFolderId))
                self->showWaitProgress("正在移动文件");
            else
                fileListOpsToast("不能移动到文件目录或者子目录", 1, "bottom");
        });
    }
    // Comes after the files, the paths and the button's count have been read from the selection.
    if (!isNormalState()) cancelMutilSelect();
}

// --- Rename

void FileListWorkerViewController::renameFile() {
    // The selection is deliberately left standing, as RenameViewReturn reads it again when the
    // panel closes. The panel is filled with the first file's name.
    const auto files = getSelectFiles();
    if (files.empty()) return;
    if (!renameviewCtrl) renameviewCtrl = RenameViewController::createController();
    // The tag marks the panel as opened for this rename; RenameViewReturn ignores an answer that
    // comes with another tag.
    renameviewCtrl->actionSheetTag = 0;
    renameviewCtrl->show(files.front()->fileName, "", std::dynamic_pointer_cast<RenameViewDelegate>(shared_from_this()));
}

void FileListWorkerViewController::RenameViewReturn(bool confirmed) {
    if (!confirmed || !renameviewCtrl || renameviewCtrl->actionSheetTag != 0) return;
    const auto files = getSelectFiles();
    if (files.empty()) return;
    const std::string name = renameviewCtrl->textNewName ? renameviewCtrl->textNewName->text() : std::string();
    // A name that breaks the naming rules is turned down locally: no request goes out, and the
    // panel returns with what was typed.
    if (const auto refused = file_names::refusal(name, false)) return renameRefused(*refused, name);
    // Stored before the request is sent, so that a failure arriving during the call already finds
    // it. It also marks this screen as the sender for renameFileFailed.
    renameSentName = name;
    FileSystemManager::instance().renameFile(files, name, currentFolderId, currentSFolderId);
}

void FileListWorkerViewController::renameRefused(const std::string& reason, const std::string& name) {
    // Nothing is renamed: the reason shows and, once the closing panel has gone, the panel comes back
    // with the name as typed.
    fileListOpsToast(reason, 2, "bottom");
    // The name is captured by value because the callers pass locals that are gone when the block
    // runs. The panel can come back this way repeatedly until a name is accepted or the user
    // cancels.
    platform::RunLoop::main().post(
        [weak = std::weak_ptr<FileListWorkerViewController>(
             std::static_pointer_cast<FileListWorkerViewController>(shared_from_this())),
         name] {
            const auto screen = weak.lock();
            if (!screen || !screen->renameviewCtrl) return;
            screen->renameviewCtrl->actionSheetTag = 0;
            screen->renameviewCtrl->show(name, "", std::dynamic_pointer_cast<RenameViewDelegate>(screen));
        });
}

// --- Group spaces

void FileListWorkerViewController::processGroupSpaceAction() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // Kept as a member because confirming ends the selection, while the request and its answer
    // still need the folder; cancelGroupSpaceRecode clears the id on this same record.
    groupSpaceFolder = files.front();
    // The panel is built once without blocks and reused; title and confirm block are set anew on
    // every opening, so nothing from the previous folder remains.
    if (!createOrCancelGroupSpaceConfirmView)
        createOrCancelGroupSpaceConfirmView =
            IconTitleConfirmViewController::initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(
                0, std::string("取消"), std::string("确定"), nullptr, nullptr);
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    // Fixed when the panel opens and used for both the question and the action, so what is carried
    // out matches what the user was asked.
    const bool hasSpace = groupSpaceFolder->groupSpaceId != 0;
    createOrCancelGroupSpaceConfirmView->setMainTitle(
        hasSpace ? fileListOpsQuoted("是否取消", groupSpaceFolder->fileName, "群空间")
                 : fileListOpsQuoted("是否使用", groupSpaceFolder->fileName, "创建群空间"));
    createOrCancelGroupSpaceConfirmView->setCancelBlock(nullptr, [weak, hasSpace] {
        const auto self = weak.lock();
        if (!self) return;
        if (hasSpace)
            self->cancelGroupSpaceSure();
        else
            self->createGroupSpaceSure();
        self->cancelMutilSelect();
    });
    if (const auto window = Util::mainWindow()) createOrCancelGroupSpaceConfirmView->popFillInView(window);
}

// Sends the request for the remembered folder, using its name for the new space.
// createGroupSpaceRecode receives the answer and takes the progress down.
void FileListWorkerViewController::createGroupSpaceSure() {
    if (!groupSpaceFolder) return;
    showWaitProgress("正在创建群空间");
    GroupSpaceListManager::instance().newCreatGroupSpace(groupSpaceFolder->fileName, groupSpaceFolder->fileId, "");
}

void FileListWorkerViewController::cancelGroupSpaceSure() {
    if (!groupSpaceFolder) return;
    showWaitProgress("");
    CAReqCancelGroupSpace request;
    // The service is told which space to cancel by this id, so it has to be read before
    // cancelGroupSpaceRecode sets it to 0 on success.
    request.groupSpaceId = groupSpaceFolder->groupSpaceId;
    GroupSpaceListManager::instance().cancelGroupSpace_Manager(request, groupSpaceFolder->fileId);
}

// --- New folder

void FileListWorkerViewController::createFolder() {
    const auto& make = FileListHandOffs::installed().newFolder;
    if (!make) return;
    auto parent = FileSystemManager::instance().getFileByIdFolder(currentFolderId, parentFolderId);
    // If the current folder isn't known under its parent, a bare record with just the id stands
    // in, so the new-folder screen still gets a parent and the folder can be made in the right
    // place.
    if (!parent) {
        parent = std::make_shared<CARespFile>();
        parent->fileId = currentFolderId;
    }
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    make(navigationController(), parent, [weak](std::shared_ptr<CARespFile> folder) {
        // A null folder means none was created, and the list stays as it is.
        if (const auto self = weak.lock(); self && folder) self->processCreateFolder(folder);
    });
}

void FileListWorkerViewController::processCreateFolder(const std::shared_ptr<CARespFile>& folder) {
    // Compared by id and not by name: a folder that is already a row is reported and neither added
    // nor opened a second time.
    if (indexByFileId(folder->fileId) != kNotFound) {
        showFailToast("文件夹已存在");
        return;
    }
    // Registered under the current folder before its screen is built. From there on the new folder
    // is opened just as a tapped one is, with this folder set as parent before the push.
    FileSystemManager::instance().addFolder(folder, currentFolderId);
    lastAddFolder = folder;
    auto screen = initLoadFolder(folder, currentSFolderId);
    screen->setParentFolderId(currentFolderId);
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
