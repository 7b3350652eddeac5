// The file list screen's notification handlers, row taps and the private-space gate.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "files/FileNameRules.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/HandOffScreens.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/IconTitleTipViewController.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

// Connects the list screen to the notification center: results of file, star, group-space and
// session work arrive as notifications, are brought to the main thread and end in dataListSource,
// a redraw and a toast. Handlers that carry a folder id compare it with currentFolderId, since
// other screens' folders are announced the same way. allFileList is a second copy of the rows and
// has to be renewed after dataListSource changes. A tapped row goes to selection, the
// private-space gate, a preview or a new list screen. The gate is a chain of pushed screens joined
// by callbacks that hold the list weakly.
CV_DECLARE_METHODS("FileListWorkerViewController::batchMoveFileDidFinishNotification");

namespace {

// On the service's mobile web site.
constexpr const char* kFileListSafeQuestionPath = "/toSetQuestion.action";

// Gives 0 both for a missing error object and for an error whose code is 0, so callers can treat 0
// as success without testing for null first.
std::int64_t fileListErrorCode(const platform::Notification& note, const char* key) {
    const auto error = note.userInfo.at(key).asObject<FSMErrorObject>();
    return error ? error->error.code : 0;
}

// Whether a notification's system folder is this list's: any ordinary id, or this list's own
// category; -10000 never.
bool fileListSystemFolderMatches(std::int64_t systemFolder, std::int64_t current) {
    // With current = -10002, an incoming 25 or -9999 passes by the first test and -10002 by the
    // second, while -10003 belongs to another category and fails. The gap between the two ranges
    // is what shuts out -10000.
    return systemFolder >= -9999 || (systemFolder <= -10001 && systemFolder == current);
}

// Without a main window the message is dropped.
void fileListBottomToast(const std::string& text) {
    if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, 2, "bottom");
}

}  // namespace

// --- Registration

void FileListWorkerViewController::observeOnMain(
    const char* name, void (FileListWorkerViewController::*handler)(const platform::Notification&),
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>>& into) {
    // The center keeps the callback for as long as the registration lives, so it holds the screen
    // weakly; a strong pointer here would keep a closed screen alive through its own observers.
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    into.push_back(platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [weak, handler](const platform::Notification& note) {
            // A notification sent on the main thread is handled before the sender continues; one
            // from another thread is queued. Handlers touch the table and the row lists without
            // locks, so they rely on running on the main thread.
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) ((*self).*handler)(note);
                return;
            }
            // The note is captured by value because the reference ends with this callback, before
            // the queued block runs. The screen is locked again inside the block, since it may
            // have gone while the block waited.
            platform::RunLoop::main().post([weak, handler, note] {
                if (const auto self = weak.lock()) ((*self).*handler)(note);
            });
        }));
}

// Registrations are appended to observers_, so a second call without removeNotification in between
// would run the handlers twice for one notification. A new handler needs a row in this table and
// the same signature as the others.
void FileListWorkerViewController::addNotification() {
    using Handler = void (FileListWorkerViewController::*)(const platform::Notification&);
    const std::pair<const char*, Handler> handlers[] = {
        {FSMFolderDidChangeNotification, &FileListWorkerViewController::folderDidChangeNotification},
        {FSMAddFileNotification, &FileListWorkerViewController::addFileNotification},
        {FSMBatchMoveFileDidFinishNotification, &FileListWorkerViewController::batchMoveFileDidFinishNotification},
        {FSMRenameFileNotification, &FileListWorkerViewController::renameFileNotification},
        {UMUserLoginDidFinishedNotification, &FileListWorkerViewController::loginFinishedNotification},
        {UMUserLogoutDidFinishedNotification, &FileListWorkerViewController::logoutFinishedNotification},
        {FSMCancelFileListNotification, &FileListWorkerViewController::cancelFileListNotification},
        {SETSTARFILENOTIFICATION, &FileListWorkerViewController::setStarFileResult},
        {CANCELSTARFILENOTIFICATION, &FileListWorkerViewController::cancelStarFileResult},
        {NEWCREATEGROUPSPACENOTIFICATION, &FileListWorkerViewController::createGroupSpaceRecode},
        {CANCELGROUPSPACENOTIFICATION, &FileListWorkerViewController::cancelGroupSpaceRecode},
        {FSMRenameFileAlreadyExitNotification, &FileListWorkerViewController::renameFileAlreadyExit},
        {FSMRenameFileTextAuditErrorNotification, &FileListWorkerViewController::renameFileTextAuditError},
        {FSMRenameFileFailedNotification, &FileListWorkerViewController::renameFileFailed},
    };
    for (const auto& [name, handler] : handlers) observeOnMain(name, handler, observers_);
}

// Drops the tokens kept by observeOnMain. A block already queued for the main thread holds no
// token, so it can still run afterwards if the screen is alive.
void FileListWorkerViewController::removeNotification() { observers_.clear(); }

// --- Lists and rows

void FileListWorkerViewController::folderDidChangeNotification(const platform::Notification& note) {
    // Both ids must fit: the folder id alone does not tell two system-folder categories apart.
    if (note.userInfo.at(FSMObjectKey).toInt() != currentFolderId) return;
    if (!fileListSystemFolderMatches(note.userInfo.at(FSMSystemFolderIdKey).toInt(), currentSFolderId)) return;
    // Entries that are not file records are left out, and a missing array gives an empty list,
    // which is still passed on together with the error.
    std::vector<std::shared_ptr<CARespFile>> list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    // The error is copied into a local so that a plain pointer can be passed below; null means
    // success. The pointer is good only during that call.
    std::optional<CloudAPIError> error;
    if (const auto object = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>()) error = object->error;
    processLoadFolderResponse(list, error ? &*error : nullptr, false);
}

void FileListWorkerViewController::addFileNotification(const platform::Notification& note) {
    if (note.userInfo.at(FSMParentFolderIdKey).toInt() != currentFolderId) return;
    if (!fileListSystemFolderMatches(note.userInfo.at(FSMSystemFolderIdKey).toInt(), currentSFolderId)) return;
    // The note carries just the id; the record itself is looked up in FileSystemManager under this
    // folder.
    processDidAddFile(FileSystemManager::instance().getFileByIdFolder(note.userInfo.at(FSMObjectKey).toInt(),
                                                                      currentFolderId));
}

void FileListWorkerViewController::batchDeleteFileDidFinishNotification(const platform::Notification& note) {
    // A deletion in another folder is ignored before the wait progress is touched, so it can't
    // take down progress this screen is showing for its own work.
    if (!isViewLoaded() || note.userInfo.at(FSMParentFolderIdKey).toInt() != currentFolderId) return;
    hideWaitProgress();
    if (fileListErrorCode(note, FSMErrorKey) != 0) {
        showFailToast("操作失败");
        return;
    }
    // The ids come from the notification and not from the selection, which deleteFiles ended when
    // the deletion was confirmed.
    std::vector<std::int64_t> ids;
    if (const auto* array = note.userInfo.at(FSMFileIdListKey).asArray())
        for (const auto& item : *array) ids.push_back(item.toInt());
    deleteFilesByIdList(ids);
    // Copied after the removal, so that the full list does not bring the deleted rows back. The
    // page counter is then reset and moved on by one, the same pair of steps as after a move.
    allFileList = dataListSource;
    resetCurrentPage();
    ++currentPageNum;
}

void FileListWorkerViewController::batchMoveFileDidFinishNotification(const platform::Notification& note) {
    // The work goes through the interceptors under the class name and this method string, which
    // has to stay equal to the one declared at the top of the file. The real handling is in
    // batchMoveFileDidFinishBody.
    platform::Interceptors::run<void(FileListWorkerViewController&, const platform::Notification&)>(
        className(), "FileListWorkerViewController::batchMoveFileDidFinishNotification",
        [](FileListWorkerViewController& self, const platform::Notification& n) { self.batchMoveFileDidFinishBody(n); },
        *this, note);
}

// Serves two operations: a plain move from moveFiles and a move into the private space from
// lockFiles. Both remove the moved rows in the same way; bLockingFiles then chooses which wording
// the user sees.
void FileListWorkerViewController::batchMoveFileDidFinishBody(const platform::Notification& note) {
    hideWaitProgress();
    if (note.userInfo.at(FSMParentFolderIdKey).toInt() != currentFolderId) return;
    const std::int64_t code = fileListErrorCode(note, FSMErrorKey);
    if (code == 0) {
        std::vector<std::int64_t> moved;
        if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
            for (const auto& item : *array)
                if (const auto file = item.asObject<CARespFile>()) moved.push_back(file->fileId);
        // Removes the rows by file id and keeps the order of the rest. Rows that are not file
        // records fail the cast and stay. With rows 1, 2, 3 and moved ids 3, 1, only row 2 is
        // left.
        std::erase_if(dataListSource, [&](const ObjectPtr& row) {
            const auto file = std::dynamic_pointer_cast<CARespFile>(row);
            return file && std::find(moved.begin(), moved.end(), file->fileId) != moved.end();
        });
        reloadData();
        // The paths were saved when the operation began and point at row positions that are no
        // longer right once rows have been removed.
        indexPaths_copy.clear();
        allFileList = dataListSource;
        resetCurrentPage();
        ++currentPageNum;
    }
    if (bLockingFiles) {
        // Cleared before the toast, on success and failure alike; left set, it would give the next
        // plain move the private-space messages.
        bLockingFiles = false;
        if (code == 6020)
            showFailToast("包含群空间的文件夹\n无法移动到私密空间");
        else if (code != 0)
            showFailToast("操作失败");
        else
            showOKToast("操作成功");
        return;
    }
    if (code == 1000)
        showFailToast("移动文件已存在");
    else if (code != 0)
        showFailToast("操作失败");
    else
        showOKToast("移动文件成功");
}

void FileListWorkerViewController::renameFileNotification(const platform::Notification& note) {
    // The rename went through, so the name kept for reopening the panel is dropped. Otherwise a
    // later failure notification would find it and bring the panel back with an old name.
    renameSentName.reset();
    onMainThreadRenameFile(note.userInfo.at(FSMObjectKey).toInt(), note.userInfo.at(FSMParentFolderIdKey).toInt(),
                           note.userInfo.at(FSMFileKey).asObject<CARespFile>());
}

void FileListWorkerViewController::onMainThreadRenameFile(std::int64_t fileId, std::int64_t parentId,
                                                          const std::shared_ptr<CARespFile>& file) {
    if (!isViewLoaded() || parentId != currentFolderId) return;
    // The row is replaced only when it is in the list and the note brought a record; a null record
    // leaves the old row, so dataListSource gets no null entry from here.
    if (const std::int64_t index = indexByFileId(fileId); index != kNotFound && file) {
        dataListSource[static_cast<std::size_t>(index)] = file;
        reloadData();
    }
    allFileList = dataListSource;
}

void FileListWorkerViewController::cancelFileListNotification(const platform::Notification& note) {
    // Compares the identity of the task object: the cancellation of another screen's list request,
    // or one arriving when no request is held, changes nothing here.
    if (!curListTask || note.object != curListTask.get()) return;
    // Ends the loading state with the number of rows already present, because a cancelled request
    // brings no new ones.
    doneLoadingFileList(static_cast<std::int64_t>(dataListSource.size()));
}

// --- Session

void FileListWorkerViewController::loginFinishedNotification(const platform::Notification& note) {
    // A fresh load is started only when the note carries an object and there are no rows yet. With
    // rows present they are just drawn again.
    if (note.object && dataListSource.empty())
        reloadTableViewDataSource(false);
    else
        reloadData();
}

void FileListWorkerViewController::logoutFinishedNotification(const platform::Notification&) {
    // The rows go first so that the reload draws an empty table. The tip is hidden last because
    // this list is empty due to the logout, not because the folder holds nothing.
    dataListSource.clear();
    reloadData();
    isDataLoaded = false;
    emptyTipView()->setHidden(true);
}

// --- Stars, group spaces, names

namespace {

// The star result for that row: the fail toast, or the mark set and the OK toast when the file is
// in the list.
void fileListStarResult(FileListWorkerViewController& screen, const platform::Notification& note, bool starred) {
    // On success the value is the file id. It is tested for null before toInt, so a result without
    // an id counts as a failure.
    const platform::Value& value = note.userInfo.at(STARFILEVALUE);
    if (value.isNull() || fileListErrorCode(note, STARFILEERROR) != 0) {
        screen.showFailToast(starred ? "添加心标文件失败" : "取消心标文件失败");
        return;
    }
    const auto file = screen.getLegalFileWithId(value.toInt());
    if (!file) return;
    // Written into the record the list already holds, so a reload is enough to show it. A file
    // that isn't in this list ends quietly above, with no toast.
    file->starLabel = starred ? 1 : 0;
    screen.reloadData();
    screen.showOKToast(starred ? "添加心标文件成功" : "取消心标文件成功");
}

}  // namespace

void FileListWorkerViewController::setStarFileResult(const platform::Notification& note) {
    fileListStarResult(*this, note, true);
}

void FileListWorkerViewController::cancelStarFileResult(const platform::Notification& note) {
    fileListStarResult(*this, note, false);
}

void FileListWorkerViewController::createGroupSpaceRecode(const platform::Notification& note) {
    // Takes down the progress that createGroupSpaceSure put up; it comes before the switch so that
    // success and refusal alike clear it.
    hideWaitProgress();
    switch (fileListErrorCode(note, GROUPSPACEERROR)) {
    case 0:
        // The new group space's file screen, then its member picker over it.
        if (const auto navigation = navigationController()) {
            // Handed to both makers. The file screen is pushed without animation and the picker
            // with it, so the user sees one transition, and going back from the picker leads to
            // the file screen. An empty hand-off slot just skips its screen.
            const auto space = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
            if (const auto& maker = FileListHandOffs::installed().newSpaceFileManage)
                if (auto container = maker(space)) navigation->pushViewController(container, false);
            if (const auto& picker = FileListHandOffs::installed().createSpaceSelectMember)
                if (auto members = picker(space)) navigation->pushViewController(members, true);
        }
        break;
    case 6000:
        showFailToast("创建群空间数目超出限制");
        break;
    case 6011:
        showFailToast("该文件夹已属于一个群空间文件夹");
        break;
    case 6014:
        showFailToast("该文件夹已包含一个群空间文件夹");
        break;
    // A refused word gets the panel shared with renaming instead of a toast, because it has to be
    // dismissed by hand.
    case 6022:
        showSensitiveWordTip();
        break;
    default:
        showFailToast("创建群空间失败");
        break;
    }
}

void FileListWorkerViewController::cancelGroupSpaceRecode(const platform::Notification& note) {
    hideWaitProgress();
    if (fileListErrorCode(note, GROUPSPACEERROR) != 0) {
        fileListBottomToast("取消群空间失败");
        return;
    }
    fileListBottomToast("取消群空间成功");
    // The folder the confirmation named (the selection may have ended since), else the chosen one.
    auto target = groupSpaceFolder;
    if (const auto selected = getSelectFiles(); !target && !selected.empty()) target = selected.front();
    // A zero id is how a folder without a group space is marked: processGroupSpaceAction reads it,
    // so the next action on this folder offers to create one.
    if (target) target->groupSpaceId = 0;
    reloadData();
}

void FileListWorkerViewController::renameFileAlreadyExit(const platform::Notification&) {
    const auto selected = getSelectFiles();
    const char* reason = !selected.empty() && selected.front()->isFile() ? "已存在同名文件" : "已存在同名文件夹";
    // With no name kept, the reason is only shown; with one, renameRefused also reopens the panel.
    // RenameViewReturn is what stores the name.
    if (!renameSentName) return fileListBottomToast(reason);
    const std::string name = *std::exchange(renameSentName, std::nullopt);
    renameRefused(reason, name);
}

void FileListWorkerViewController::renameFileFailed(const platform::Notification& note) {
    // Only the screen that sent the rename answers it.
    if (!renameSentName) return;
    // Reads and empties the stored name in one step, so a second failure notification for the same
    // rename finds nothing and can't open the panel again.
    const std::string name = *std::exchange(renameSentName, std::nullopt);
    // A note without an error object is worded as the unknown error instead of being skipped,
    // since the user is still waiting for an answer.
    const auto error = note.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>();
    renameRefused(file_names::renameFailure(error ? error->error : CloudAPIError::errorWithCode(CloudAPIError::kUnknown)),
                  name);
}

void FileListWorkerViewController::renameFileTextAuditError(const platform::Notification&) { showSensitiveWordTip(); }

void FileListWorkerViewController::showSensitiveWordTip() {
    // Built on first use and then reused by renames and group spaces. The isPop test below keeps a
    // second refusal from popping up a panel that is already showing.
    if (!sensitiveWordTip) {
        sensitiveWordTip = IconTitleTipViewController::initWithIconName("icon_warning", "输入敏感词啦，请更换");
        sensitiveWordTip->setSureBtnTitle("知道了");
    }
    if (sensitiveWordTip->isPop()) return;
    if (const auto window = Util::mainWindow()) sensitiveWordTip->popFillInView(window);
}

// --- Row taps

void FileListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                              const platform::ui::IndexPath& indexPath) {
    // While rows are being chosen a tap only ticks the row; nothing below may run then, or the tap
    // would also open the file.
    if (tickRowInSelection(indexPath)) return;
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    const auto navigation = navigationController();
    // Tested before the file and folder branches, because otherwise this row would be opened as an
    // ordinary folder and the gate passed by.
    if (file && file->fileId == kPrivateSpaceId) {
        const std::weak_ptr<FileListWorkerViewController> weak =
            std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
        const auto questionBlock = [weak](const std::string& title) {
            if (const auto self = weak.lock()) self->setSafeQustionBlock(title);
        };
        // Data and index path are captured by value since the block can run long after the tap.
        // Success repeats the tap with them, which leads through this same branch again; failure
        // returns to the root screen.
        const auto bindBlock = [weak, data, indexPath] {
            const auto self = weak.lock();
            if (!self) return;
            const auto& make = FileListHandOffs::installed().safeMobileBinding;
            if (!make) return;
            auto modify = make([weak, data, indexPath](bool success) {
                const auto screen = weak.lock();
                if (!screen) return;
                if (success)
                    screen->didSelectCloudFileItemData(data, indexPath);
                else
                    screen->popToRoot();
            });
            const auto nav = self->navigationController();
            if (modify && nav) nav->pushViewController(modify, true);
        };
        pushPrivateSpace(bindBlock, questionBlock);
        return;
    }
    // A missing file takes this way too and ends in openPreviewWithFile, which returns on null, so
    // the folder branch below can rely on a record.
    if (!file || file->isFile()) {
        openPreviewWithFile(file);
        return;
    }
    auto screen = initLoadFolder(file, currentSFolderId);
    // Set before the push, as the new screen uses it later: createFolder looks up its own folder
    // inside this parent.
    screen->setParentFolderId(currentFolderId);
    if (navigation) navigation->pushViewController(screen, true);
}

void FileListWorkerViewController::openPreviewWithFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    // The file is opened together with the list's other records, in list order. Rows of another
    // type are left out by the cast.
    std::vector<std::shared_ptr<CARespFile>> rows;
    for (const auto& row : dataListSource)
        if (auto record = std::dynamic_pointer_cast<CARespFile>(row)) rows.push_back(std::move(record));
    BrowserTransferHooks::openFileOfList(file, rows, navigationController(), currentFolderId, currentSFolderId,
                                         currentSFolderId,
                                         FileSystemManager::instance().getIconWithFile(*file, currentSFolderId));
}

// --- The private-space gate

std::string FileListWorkerViewController::safeQuestionAddress() {
    // Nothing is put between the site address and the path, which is why the path constant begins
    // with its own slash.
    return UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) + kFileListSafeQuestionPath);
}

void FileListWorkerViewController::pushPrivateSpace(std::function<void()> resultBlock,
                                                   std::function<void(const std::string&)> questionBlock) {
    const auto& make = FileListHandOffs::installed().privateSpace;
    const auto navigation = navigationController();
    // Both are checked before the maker is called, so no screen is built that could not be pushed.
    // The two blocks may be empty, as they are when setSafeQustionBlock comes through here.
    if (!make || !navigation) return;
    if (auto space = make(getSecurityFile(), std::move(resultBlock), std::move(questionBlock)))
        navigation->pushViewController(space, true);
}

void FileListWorkerViewController::popToRoot() {
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

// The second way through the gate: a result screen, then the question page, then the private
// space. Each stage is pushed from the callback of the one before, and each callback locks the
// screen anew because the user may have left meanwhile.
void FileListWorkerViewController::setSafeQustionBlock(const std::string& title) {
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    const auto& makeResult = FileListHandOffs::installed().safeMobileResult;
    if (!makeResult) return;
    auto result = makeResult(title, 4, true, [weak](bool giveUp) {
        const auto self = weak.lock();
        if (!self) return;
        if (giveUp) {
            self->popToRoot();
            return;
        }
        const auto& makePage = FileListHandOffs::installed().safeQuestionPage;
        if (!makePage) return;
        auto page = makePage(
            [weak] {
                const auto screen = weak.lock();
                if (!screen) return;
                // Read when the page finishes, not when it was made, so an answer set on that page
                // can count. Missing user information is handled like an unset question and leads
                // back to the root.
                const auto ext = APIUtil::getUserInfoExt();
                if (!ext || ext->safeQustion != 1) {
                    screen->popToRoot();
                    return;
                }
                // Both blocks are empty here, so the space opened at the end of the chain has no
                // callbacks into this screen that would start the chain again.
                screen->pushPrivateSpace({}, {});
            },
            0, safeQuestionAddress());
        const auto navigation = self->navigationController();
        if (page && navigation) navigation->pushViewController(page, true);
    });
    const auto navigation = navigationController();
    if (result && navigation) navigation->pushViewController(result, true);
}
