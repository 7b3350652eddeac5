// The file browser screen: following the change notifications, replacing and changing the entries,
// and filling one row.
#include "files/browser/FileBrowserController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "account/UserManagerNotifications.h"
#include "files/FileNameRules.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/FileRowIcons.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/local_days.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "storage/FavoritedFileCache.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/LocalThumbnailManager.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"

namespace {

// Keeps the listed entries, their table rows and the page counter in step with notifications about
// folders, files, downloads, stars and the session. Many handlers read what they need on the
// delivering thread and hand the values to onMain, which works on the main thread if the screen
// still exists. fileLists is the working list and allFileList a copy taken after changes; a table
// row and its list index differ by firstEntryRow(). updateCell fills a possibly reused row from
// one entry, and loadIconImg chooses its picture.
std::int64_t browserInt(const platform::Notification& note, const char* key, std::int64_t fallback = 0) {
    return note.userInfo.at(key).toInt(fallback);
}

std::optional<std::int64_t> browserErrorCode(const platform::Notification& note, const char* key) {
    // No error object gives nullopt, which the callers turn into 0 and so treat as success.
    if (const auto error = note.userInfo.at(key).asObject<FSMErrorObject>()) return error->error.code;
    return std::nullopt;
}

// The file id of a download notification's task, read while the task is alive.
std::optional<std::int64_t> browserDownloadFileId(const platform::Notification& note) {
    // The object is cast without a check of its type, so this may be used only for notifications
    // whose object is a DownloadObject.
    if (!note.object) return std::nullopt;
    return static_cast<const DownloadObject*>(note.object)->fileId;
}

}  // namespace

void FileBrowserController::onMain(std::function<void(FileBrowserController&)> work) {
    // On the main thread the work runs before this call returns; from another thread it runs
    // later. Callers must therefore capture values, not references to the notification.
    if (platform::RunLoop::isMainThread()) {
        work(*this);
        return;
    }
    // Only a weak pointer travels with the posted work, so a waiting task does not keep a closed
    // screen alive and is dropped once the screen is gone.
    const std::weak_ptr<FileBrowserController> weak = self();
    platform::RunLoop::main().post([weak, work = std::move(work)] {
        if (const auto screen = weak.lock()) work(*screen);
    });
}

void FileBrowserController::addDefaultCenter() {
    BaseFileController::addDefaultCenter();
    observeAs<FileBrowserController>("SETSTARFILENOTIFICATION", &FileBrowserController::setStarFileResult);
    observeAs<FileBrowserController>("CANCELSTARFILENOTIFICATION", &FileBrowserController::cancelStarFileResult);
    observeAs<FileBrowserController>(NEWCREATEGROUPSPACENOTIFICATION, &FileBrowserController::createGroupSpaceRecode);
    observeAs<FileBrowserController>(CANCELGROUPSPACENOTIFICATION, &FileBrowserController::cancelGroupSpaceRecode);
    observeAs<FileBrowserController>(FSFolderListIsChangeNotification, &FileBrowserController::setChangeFolderId);
    observeAs<FileBrowserController>(FSMRenameFileAlreadyExitNotification, &FileBrowserController::renameFileAlreadyExit);
    observeAs<FileBrowserController>(FSMRenameFileFailedNotification, &FileBrowserController::renameFileFailed);
    observeAs<FileBrowserController>(UMUserLogoutDidFinishedNotification, &FileBrowserController::logoutFinishedNotification);
}

bool FileBrowserController::concernsThisFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    // The folder id must match in either case. A system folder id above -10000 then needs no
    // further check, while one below it must also equal currentSFolderId: with -10001 the answer
    // is true only if this screen shows -10001. Exactly -10000 gives false.
    if (folderId != currentFolderId) return false;
    return systemFolderId > -10000 || (systemFolderId < -10000 && systemFolderId == currentSFolderId);
}

// --- Lists

void FileBrowserController::folderDidChangeNotification(const Note& note) {
    const std::int64_t folderId = browserInt(note, FSMObjectKey);
    const std::int64_t systemFolderId = browserInt(note, FSMSystemFolderIdKey);
    FileList list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    // Only this screen's own folder moves its page counter, so that the next scroll asks for the
    // page after the entries it shows.
    if (!concernsThisFolder(folderId, systemFolderId)) return;
    // The request has been answered, so a cancel notification that arrives late for it no longer
    // matches in cancelFileListNotification.
    curListTask.reset();
    if (fileLists.empty()) _noHasMore = false;
    // In state 1 the new list is not taken over; only the progress indicator stops, and the rows
    // stay as they are.
    if (fbState_ == 1) {
        progressInd()->stopAnimating();
    } else {
        setDataArray(list);
        // Copied after setDataArray, so the copy also holds the extra row that may have been put
        // in front.
        allFileList = fileLists;
        upDateCells(fileLists);
    }
    _nVirtual = std::count_if(fileLists.begin(), fileLists.end(), [](const FilePtr& file) { return file->fileId < 1; });
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    // A default error stands for success and clears what an earlier failure left behind.
    noteListError(error ? error->error : CloudAPIError());
    // The size tested is that of the received list, without the extra root row. With pages of 30,
    // a first full page makes resetCurrentPage give (30 + 29) / 30 = 1, and this step makes it 2,
    // the next page to ask for. A shorter list means there is no further page to step to.
    if (static_cast<std::int64_t>(list.size()) >= reqPageSize() && changedFolderId == 0) ++currentPageNum;
    // The exchange comes first in the condition, so the flag is used up even when the state or a
    // running reload prevents the refresh.
    if (std::exchange(refreshAfterCache_, false) && fbState_ == 0 && !reloading) refreshTableViewDataSource();
}

void FileBrowserController::noteListError(const CloudAPIError& error) {
    // A cancel by the user counts as no error, so it also wipes an earlier code and text.
    lastListErrorCode = error.code != CloudAPIError::kUserCancelled ? error.code : 0;
    lastListErrorText = lastListErrorCode != 0 ? error.localizedDescription() : std::string();
    // An invalid session key is recorded as an error, yet the tip stays that of an empty folder.
    const bool unread = lastListErrorCode != 0 && lastListErrorCode != CloudAPIError::kInvalidSessionKey;
    foldTipLabel()->setText(unread ? kListUnreadTip : kEmptyFolderTip);
}

void FileBrowserController::setDataArray(const FileList& list) {
    fileLists = list;
    // The extra row is put in front only at the root, for media type 0 and with at least one real
    // entry, so an empty root stays an empty list.
    if (currentFolderId == kRootFolderId && FileSystemManager::instance().getCurMediaType(currentFolderId) == 0 &&
        !fileLists.empty())
        fileLists.insert(fileLists.begin(), getSecurityFile());
}

FileBrowserController::FilePtr FileBrowserController::getSecurityFile() {
    // This entry is built locally with just a name and an id. updateCell recognises it by
    // kSecurityFileId and gives it a fixed text in place of a time.
    auto file = std::make_shared<CARespFile>();
    file->fileName = "私密空间";
    file->fileId = kSecurityFileId;
    return file;
}

void FileBrowserController::addDataArray(const FileList& list) { fileLists.insert(fileLists.end(), list.begin(), list.end()); }

void FileBrowserController::upDateCells(const FileList& list) {
    // An empty list sets both counters to 1 here, because resetCurrentPage would give (0 + 29) /
    // 30 = 0.
    if (!list.empty()) {
        resetCurrentPage();
    } else {
        currentPageNum = 1;
        reqPageNum = 1;
    }
    reloadData();
    doneLoadingTableViewData(list.size());
}

void FileBrowserController::resetCurrentPage() {
    std::int64_t n = static_cast<std::int64_t>(fileLists.size());
    // At the root one row is left out of the count before rounding up to pages of 30: 31 rows
    // count as 30 entries and give 1, 32 rows give 2.
    if (currentFolderId == kRootFolderId && n > 1) --n;
    currentPageNum = (n + 29) / 30;
}

void FileBrowserController::reloadData() {
    if (myTableView) myTableView->reloadData();
}

// --- Added, removed, renamed

void FileBrowserController::addFileNotification(const Note& note) {
    const std::int64_t fileId = browserInt(note, FSMObjectKey);
    const std::int64_t parentId = browserInt(note, FSMParentFolderIdKey);
    const std::int64_t systemFolderId = browserInt(note, FSMSystemFolderIdKey);
    onMain([=](FileBrowserController& screen) { screen.onMainThreadAddFile(fileId, parentId, systemFolderId); });
}

void FileBrowserController::onMainThreadAddFile(std::int64_t fileId, std::int64_t parentId, std::int64_t systemFolderId) {
    if (!viewLoaded_ || !concernsThisFolder(parentId, systemFolderId)) return;
    // The old counter is needed for the last step, so it is saved before the list grows.
    const std::int64_t before = currentPageNum;
    addCellForFile(FileSystemManager::instance().getFileByIdFolder(fileId, currentFolderId));
    updateFoldTip();
    const std::int64_t n = static_cast<std::int64_t>(fileLists.size());
    // The counter normally moves one past the full pages: 45 rows give 1 + 1 = 2, and 60 rows give
    // 3. If it stood at 2 before and the rows now fill whole pages, the extra step is left out, so
    // 60 rows keep it at 2.
    currentPageNum = (before == 2 && n % 30 == 0) ? n / 30 : n / 30 + 1;
}

void FileBrowserController::addCellForFile(const FilePtr& file) {
    // A null file, as when the lookup finds nothing, adds no row, but the copy and the table are
    // still refreshed.
    if (file) fileLists.push_back(file);
    allFileList = fileLists;
    reloadData();
}

void FileBrowserController::removeFileNotification(const Note& note) {
    const std::int64_t fileId = browserInt(note, FSMObjectKey);
    const std::int64_t parentId = browserInt(note, FSMParentFolderIdKey);
    onMain([=](FileBrowserController& screen) { screen.onMainThreadRemoveFile(fileId, parentId); });
}

void FileBrowserController::onMainThreadRemoveFile(std::int64_t fileId, std::int64_t parentId) {
    if (!viewLoaded_) return;
    if (parentId == currentFolderId) {
        if (!indexPaths_copy.empty()) cancelAllSelect();
        // The removal names one file: only its row goes, also when it was marked by a copy or cut.
        deleteFilesByFileId(fileId);
        // Despite its name, indexPaths_copy holds file ids, so the id can be erased directly and
        // the other marks stay valid when rows move up.
        std::erase(indexPaths_copy, fileId);
        updateFoldTip();
        allFileList = fileLists;
        resetCurrentPage();
        // resetCurrentPage counts the pages already held, and the step makes it the next one: 45
        // entries left outside the root give 2, then 3.
        ++currentPageNum;
    }
    // This stands outside the folder test, so a removal reported for another folder also ends the
    // wait. moveFileDidFinishNotification relies on it, as it does nothing on success.
    if (bLockingFiles) {
        bLockingFiles = false;
        hideWaitProgressWithTip("操作成功");
    }
}

void FileBrowserController::deleteFilesByFileId(std::int64_t fileId) {
    // This is a table row, not an index into fileLists; firstEntryRow() is subtracted below to get
    // the index. With a first entry row of 1, row 3 is entry 2. A negative row means the file is
    // not listed.
    const std::int64_t row = getIndexFromFileById(fileId);
    if (row < 0) return;
    myTableView->numberOfRowsInSection(0);   // the table holds the rows as they were before the change
    fileLists.erase(fileLists.begin() + (row - firstEntryRow()));
    // The selection is kept as index paths, which would point at other files once a row is gone,
    // so it is dropped before the row is deleted.
    cancelAllSelect();
    myTableView->deleteRows({getIndexPathWithIndex(row)}, platform::ui::TableView::RowAnimation::Left);
}

void FileBrowserController::deleteFilesFromCell() {
    if (indexPaths_copy.empty()) return;
    // The loop runs over a copy with the member already empty, so nothing called during a deletion
    // can disturb it. Going by id also matters: each row is looked up afresh after the ones before
    // it have gone.
    const auto marked = indexPaths_copy;
    indexPaths_copy.clear();
    for (const std::int64_t fileId : marked) deleteFilesByFileId(fileId);
    allFileList = fileLists;
}

void FileBrowserController::renameFileNotification(const Note& note) {
    const std::int64_t fileId = browserInt(note, FSMObjectKey);
    const std::int64_t parentId = browserInt(note, FSMParentFolderIdKey);
    const auto file = note.userInfo.at(FSMFileKey).asObject<CARespFile>();
    onMain([=](FileBrowserController& screen) {
        // The rename has been answered, so a failure notification that comes later finds no name
        // and is ignored.
        screen.renameSentName.reset();
        screen.onMainThreadRenameFile(fileId, parentId, file);
    });
}

void FileBrowserController::onMainThreadRenameFile(std::int64_t fileId, std::int64_t parentId, const FilePtr& file) {
    if (!viewLoaded_) return;
    if (parentId == currentFolderId) {
        // Unlike getIndexFromFileById, this result is used directly as an index into fileLists,
        // with no row offset.
        const std::int64_t index = indexByFileId(fileId);
        // The entry object is replaced as a whole. Without a new one the old entry stays, and the
        // table is merely reloaded.
        if (index >= 0 && file) fileLists[static_cast<std::size_t>(index)] = file;
        reloadData();
        allFileList = fileLists;
    }
    if (fbState_ == 1) cancelAllSelect();
}

void FileBrowserController::moveFileDidFinishNotification(const Note& note) {
    const auto code = browserErrorCode(note, FSMFileOperatorResultKey).value_or(0);
    // On success the lock and the wait display stay as they are; onMainThreadRemoveFile ends them
    // when the removal is reported.
    if (code == 0) return;
    bLockingFiles = false;
    hideWaitProgressWithTip(code == 1000 ? "文件已经存在" : "操作失败");
}

void FileBrowserController::cancelFileListNotification(const Note& note) {
    // The pointer serves only as an identity and is never followed, so it does no harm if the task
    // is gone by the time the work runs.
    const void* task = note.object;
    onMain([task](FileBrowserController& screen) {
        // A cancel that belongs to another request, or to one already answered, must not end the
        // loading shown here.
        if (!screen.curListTask || screen.curListTask.get() != task) return;
        if (screen.fbState_ == 1) {
            screen.progressInd()->stopAnimating();
            return;
        }
        std::fprintf(stderr, "cancelFileListNotification doneLoadingTableViewData:%lu\n",
                     static_cast<unsigned long>(screen.fileLists.size()));
        screen.doneLoadingTableViewData(screen.fileLists.size());
    });
}

// Posted on the checking thread: the counter is the main thread's, so the value goes there.
void FileBrowserController::setChangeFolderId(const Note& note) {
    // While this value is not 0, folderDidChangeNotification does not step the page counter after
    // a full page. A missing key reads as 0 and lets it step again.
    const std::int64_t folderId = browserInt(note, "folderId");
    onMain([folderId](FileBrowserController& screen) { screen.changedFolderId = folderId; });
}

// --- Downloads

void FileBrowserController::downloadProgressChangedNotification(const Note& note) {
    // Id and progress are read before the hop to the main thread, because the task object is only
    // sure to be alive during the notification.
    const auto fileId = browserDownloadFileId(note);
    if (!fileId) return;
    const double progress = note.userInfo.at(DMDownloadProgressKey).toDouble();
    onMain([id = *fileId, progress](FileBrowserController& screen) { screen.onMainThreadDownloadProgress(id, progress); });
}

void FileBrowserController::onMainThreadDownloadProgress(std::int64_t fileId, double progress) {
    if (!FavoritedFileCache::currentCache().hasCacheForFileId(fileId)) return;
    const std::int64_t row = getIndexFromFileById(fileId);
    if (row < 0) return;
    // A row with no cell at the moment, such as one scrolled out of sight, fails the cast and is
    // skipped.
    if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(getIndexPathWithIndex(row))))
        cell->dlProgressView->setProgress(static_cast<float>(progress));
}

void FileBrowserController::downloadStateChangedNotification(const Note& note) {
    const auto fileId = browserDownloadFileId(note);
    if (!fileId) return;
    const std::int64_t state = browserInt(note, DMDownloadStateKey);
    onMain([id = *fileId, state](FileBrowserController& screen) { screen.onMainThreadDownloadStateChanged(id, state); });
}

void FileBrowserController::onMainThreadDownloadStateChanged(std::int64_t fileId, std::int64_t state) {
    // State 1 is the one that puts the bar back to 0; other states leave it alone, as do files
    // unknown to the favorites cache.
    if (state != 1 || !FavoritedFileCache::currentCache().hasCacheForFileId(fileId)) return;
    const std::int64_t row = getIndexFromFileById(fileId);
    if (row < 0) return;
    if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(getIndexPathWithIndex(row))))
        cell->dlProgressView->setProgress(0);
}

// --- Session

void FileBrowserController::loginFinishedNotification(const Note& note) {
    // The object is reduced to a flag for being signed in. A list that already has entries is not
    // loaded again.
    const bool signedIn = note.object != nullptr;
    onMain([signedIn](FileBrowserController& screen) {
        if (signedIn && screen.fileLists.empty()) screen.reloadTableViewDataSource(false);
    });
}

void FileBrowserController::logoutFinishedNotification(const Note&) {
    onMain([](FileBrowserController& screen) {
        screen.fileLists.clear();
        screen.reloadData();
    });
}

// --- Stars, group spaces, names

void FileBrowserController::setStarFileResult(const Note& note) { starResult(note, true); }

void FileBrowserController::cancelStarFileResult(const Note& note) { starResult(note, false); }

void FileBrowserController::starResult(const Note& note, bool starred) {
    const platform::Value& value = note.userInfo.at(STARFILEVALUE);
    const auto code = browserErrorCode(note, STARFILEERROR).value_or(0);
    // The failure is reported before any row is looked up, so its toast appears even if the file
    // is not listed here. A success for a file that is not listed passes silently.
    if (value.isNull() || code != 0) {
        showFailToast(starred ? "添加心标文件失败" : "取消心标文件失败");
        return;
    }
    const std::int64_t row = getIndexFromFileById(value.toInt());
    if (row < 0) return;
    const auto file = getLegalFileWithIndex(row);
    // The entry is changed as well as the button, because updateCell draws the heart from
    // starLabel when the row is next filled.
    file->starLabel = starred ? 1 : 0;
    if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(getIndexPathWithIndex(row))))
        cell->startFavorite->setImage(platform::Image::named(starred ? "heart_press.png" : "heart_normal.png"));
    showOKToast(starred ? "添加心标文件成功" : "取消心标文件成功");
}

void FileBrowserController::renameFileAlreadyExit(const Note&) {
    const auto selected = getSelectFiles();
    // The first selected entry decides the wording; with nothing selected the folder text is used.
    const bool isFile = !selected.empty() && selected.front()->isFile();
    const char* reason = isFile ? "已存在同名文件" : "已存在同名文件夹";
    // Without a pending name this screen did not send the rename, so a short toast is enough.
    // Otherwise the name is taken out and cleared in one step, so that it is answered once.
    if (!renameSentName) return showBottomToast(reason, 2);
    nameRefused(reason, *std::exchange(renameSentName, std::nullopt), 0);
}

void FileBrowserController::renameFileFailed(const Note& note) {
    // Only the screen that sent the rename answers it.
    if (!renameSentName) return;
    const std::string name = *std::exchange(renameSentName, std::nullopt);
    // A notification without an error object is reported as an unknown error.
    const auto error = note.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>();
    nameRefused(file_names::renameFailure(error ? error->error : CloudAPIError::errorWithCode(CloudAPIError::kUnknown)),
                name, 0);
}

void FileBrowserController::tableViewAccessoryButtonTappedForRowWithIndexPath(platform::ui::TableView&,
                                                                              const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    if (!file) return;
    // This only sends the request. The heart and starLabel change in starResult, once the answer
    // arrives.
    if (file->starLabel == 1)
        FileSystemManager::instance().cancelStarFile(file->fileId);
    else
        FileSystemManager::instance().setStarFile(file->fileId);
}

// --- One row

void FileBrowserController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) {
    // The selection goes by position and is set here because the other overload knows only the
    // file, not its row.
    cell->setCustomSelected(std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath) !=
                            selectedIndexPaths.end());
    updateCell(cell, getLegalFileWithIndex(indexPath.row));
}

void FileBrowserController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    if (!cell || !file) return;
    const bool tablet = platform::Device::isTablet();
    // The icon comes first, because a group space folder replaces it further down.
    loadIconImg(cell, file);
    cell->nameLabel->setText(file->fileName);
    if (tablet) cell->nameLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    // Entries with an id below 1 hide the time label at first; the branch for the two special
    // folders shows it again with a fixed text.
    cell->prepTimeLabel->setHidden(file->fileId < 1);
    cell->isFile = file->isFile();
    cell->fileId = file->fileId;
    if (!tablet) {
        // On a phone the button is hidden in state 2 and for ids below 1. On a tablet it follows
        // isDisplaySelectBtn, and for ids below 1 it is not touched.
        cell->selectButton->setHidden(fbState_ == 2 || file->fileId < 1);
        const auto opened = file->lastOpTime();
        cell->prepTimeLabel->setText(opened ? platform::stampTextInDefaultZone(*opened) : std::string());
    } else {
        if (file->fileId >= 1) cell->selectButton->setHidden(!isDisplaySelectBtn);
        cell->prepTimeLabel->setText(APIUtil::stringFromDateShort(file->lastOpTime()).value_or(""));
    }
    const auto owner = self();
    // The handler holds the screen weakly, so a button in a cell does not keep the screen alive
    // through it.
    const auto tapped = [weak = std::weak_ptr<FileBrowserController>(owner)](platform::ui::Control& sender,
                                                                           const platform::ui::Event*) {
        if (const auto screen = weak.lock()) screen->favoriteButtonTapped(sender);
    };
    const auto addOnce = [&](const std::shared_ptr<platform::ui::Button>& button, const char* action, auto handler) {
        // A reused cell passes through here many times, and without this test each pass would add
        // another handler and one tap would act repeatedly. The test asks for any touch-up action
        // of this screen, so a button can get just one this way.
        if (button->actionsForTarget(owner.get(), platform::ui::ControlEvents::TouchUpInside).empty())
            button->addTarget(owner, action, platform::ui::ControlEvents::TouchUpInside, handler);
    };
    addOnce(cell->selectButton, "clickSelect:",
            [weak = std::weak_ptr<FileBrowserController>(owner)](platform::ui::Control& sender, const platform::ui::Event*) {
                if (const auto screen = weak.lock()) screen->clickSelect(sender);
            });
    if (cell->isFile) {
        cell->fileSizeLabel->setText(formatFileSize(file->fileSize).value_or(""));
        cell->fileSizeLabel->setHidden(false);
        cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
        cell->downButton->setHidden(false);
        addOnce(cell->downButton, "favoriteButtonTapped:event:", tapped);
    } else {
        cell->fileSizeLabel->setHidden(true);
        // Both of these show a description in place of a time, so the label is widened to the
        // whole cell and the download button is hidden.
        if (file->fileId == 0 || file->fileId == kSecurityFileId) {
            cell->prepTimeLabel->setText(file->fileId == 0 ? "随时访问电脑与云端同步的文件" : "动态密码验证，文件更安全");
            platform::Rect frame = cell->prepTimeLabel->frame();
            frame.size.width = cell->frame().size.width;
            cell->prepTimeLabel->setFrame(frame);
            cell->timeLabelSpansRow = true;   // also at the row's width, should the row's differ
            cell->prepTimeLabel->setHidden(false);
            cell->downButton->setHidden(true);
        } else if (ShareFileCell::isSystemFile(file->fileId)) {
            cell->fileSizeLabel->setText("");
            cell->downButton->setHidden(true);
        } else {
            cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
            cell->downButton->setHidden(false);
            addOnce(cell->downButton, "favoriteButtonTapped:event:", tapped);
            if (file->groupSpaceId != 0) cell->iconView->setImage(platform::Image::named("icon_folder_group.png"));
        }
    }
    if (file->fileId < 1) {
        cell->startFavorite->setHidden(true);
    } else {
        // A reused row mostly shows the heart it had: the button is redrawn only for another one.
        const auto heart = platform::Image::named(file->starLabel == 1 ? "heart_press.png" : "heart_normal.png");
        if (!cell->startFavorite->image().isSame(heart)) cell->startFavorite->setImage(heart);
        cell->startFavorite->setHidden(false);
        addOnce(cell->startFavorite, "favoriteButtonTapped:event:", tapped);
    }
}

void FileBrowserController::loadIconImg(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    const std::int64_t mediaType = FileSystemManager::instance().getFileMediaType(*file);
    if (mediaType == 3) {
        loadThumbnailImageForCell(cell, file);
    } else if (mediaType == 1) {
        // The local picture is tried first; an empty result falls back to the thumbnail path,
        // provided the screen still exists.
        cell->iconView->setAutoresizingMask(0);
        const std::weak_ptr<FileBrowserController> weak = self();
        localThumbnailmgr()->getLocalImage(file, [weak, cell, file](platform::Image image) {
            auto show = [weak, cell, file, image] {
                if (image) {
                    cell->iconView->setImage(image);
                } else if (const auto screen = weak.lock()) {
                    screen->loadThumbnailImageForCell(cell, file);
                }
            };
            // The callback may come on either thread, but views are changed on the main one. The
            // closure holds its own copies of cell, file and image, so it can outlast the
            // callback.
            if (platform::RunLoop::isMainThread())
                show();
            else
                platform::RunLoop::main().post(std::move(show));
        });
    } else {
        FileRowIcons::showFacadeIcon(*cell->iconView, *file, currentSFolderId);
    }
}

void FileBrowserController::loadThumbnailImageForCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    const auto thumbnail = FileRowIcons::thumbnailOf(*file);
    if (thumbnail.url.empty())
        FileRowIcons::showFacadeIcon(*cell->iconView, *file, currentSFolderId);
    else
        FileRowIcons::loadThumbnail(*cell->iconView, thumbnail, file->mediaAttr);
}
