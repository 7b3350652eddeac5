/*
 * Lists the files of the private space behind a password cover and lets a selection be moved out
 * of it. When access times out, a notification leads to loadVerityView, which lays the input view
 * over the list; the answer returns through onVerifyReturn to processVerifyReturn, which removes
 * the cover and reloads or empties the list. SecurityFileListWorker builds the rows and yields
 * none without permission from SecurityVerify, so the root screen and the folder screens share
 * that check. bUnlocking ties a move started in unlockFiles to the notification that ends it, and
 * isVerified decides whether the right-hand buttons appear.
 */
#include "security/screens/SecurityFileListWorkerViewController.h"

#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "security/screens/SecurityVerify.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SecurityFileListWorker, "SecurityFileListWorker", "CloudFileListWorker");
CV_REGISTER_CLASS(SecurityFileListWorkerViewController, "SecurityFileListWorkerViewController",
                  "FileListWorkerViewController");
CV_REGISTER_CLASS(SecurityFolderFileListWorkerViewController, "SecurityFolderFileListWorkerViewController",
                  "FileListWorkerViewController");
// processVerifyReturn runs its body under this exact text, so the two strings have to stay the
// same.
CV_DECLARE_METHODS("SecurityFileListWorkerViewController::processVerifyReturn");

namespace {

constexpr std::int64_t kSpaceSystemFolder = -10;
constexpr std::int64_t kPersonalRoot = -11;

std::vector<std::shared_ptr<FileOper>> securitySelectionOpers(const std::vector<std::shared_ptr<CARespFile>>& files) {
    std::vector<std::shared_ptr<FileOper>> list;
    // Starts false for an empty selection, and a folder or a null entry turns it false. Two files
    // give 2, 8, 3; a file with a folder gives 8, 3.
    bool onlyFiles = !files.empty();
    for (const auto& file : files) onlyFiles = onlyFiles && file && file->isFile();
    if (onlyFiles) list.push_back(FileOper::FileOperWithType(2));
    list.push_back(FileOper::FileOperWithType(8));
    list.push_back(FileOper::FileOperWithType(3));
    return list;
}

// The folder screen inside the private space, or the base's opening of a file.
bool openSecurityFolder(FileListWorkerViewController& screen, const std::shared_ptr<CloudFileItemWorkerData>& data,
                        const platform::ui::IndexPath& indexPath) {
    // The row is deselected first, for a file as well as a folder. A false result tells the caller
    // that nothing was pushed and that the preview is its job.
    if (const auto table = screen.dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    if (!file || file->isFile()) return false;
    auto folder = SecurityFolderFileListWorkerViewController::initLoadFolder(file, screen.currentSFolderId);
    folder->setParentFolderId(screen.currentFolderId);
    if (const auto navigation = screen.navigationController()) navigation->pushViewController(folder, true);
    return true;
}

// Takes the screen as its base type, where resultBlock is a method; the root screen has a callback
// of the same name that would hide it.
void loadSecurityFolder(FileListWorkerViewController& screen, bool force) {
    screen.mediaType = screen.getMediaType();
    screen.currentFileListManager->loadFolder(screen.currentFolderId, screen.currentSFolderId, force, false,
                                              screen.pageSize(), screen.currentPageNum, screen.loadListRecursive(),
                                              screen.resultBlock(false));
}

}  // namespace

// --- The worker

std::shared_ptr<SecurityFileListWorker> SecurityFileListWorker::initWithDelegate(
    const std::shared_ptr<CloudFileListWorkerDelegate>& delegate, std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<SecurityFileListWorker>(delegate, folderId, systemFolderId);
}

std::shared_ptr<ListWorkerData> SecurityFileListWorker::constructItemDataList() {
    // Permission is asked each time the rows are built, so files the service has already delivered
    // stay off the list once it lapses.
    if (SecurityVerify::instance().isPermitted()) return CloudFileListWorker::constructItemDataList();
    // No rows whatever the service answered; one empty file section keeps the list's shape.
    curListData = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    // fileListSec must be the very section in the list, and the single selection is dropped
    // because its row is gone.
    fileListSec = section;
    sigSelItemData.reset();
    curListData->sectionDataList.push_back(section);
    return curListData;
}

void SecurityFileListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    // The permission checks take a list, so the one file is copied into a list of its own. Type 8
    // depends on no check: a file that can be deleted but neither downloaded nor renamed gets 3
    // and 8.
    const CAFileList files{std::make_shared<CARespFile>(file)};
    if (FileSystemManager::canDownload(&files)) data.addOper(2);
    if (FileSystemManager::canDeleteFiles(&files)) data.addOper(3);
    data.addOper(8);
    if (FileSystemManager::canRenameFile(&files)) data.addOper(10);
}

// --- The root list

std::shared_ptr<SecurityFileListWorkerViewController> SecurityFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<SecurityFileListWorkerViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<SecurityFileListWorkerViewController> SecurityFileListWorkerViewController::selfPtr() {
    return std::static_pointer_cast<SecurityFileListWorkerViewController>(shared_from_this());
}

void SecurityFileListWorkerViewController::viewDidLoad() {
    callSuper(typeid(FileListWorkerViewController), "viewDidLoad", [&] { FileListWorkerViewController::viewDidLoad(); });
    bUnlocking = false;
    initSecurityInput();
    UpdateCurrentTitle();
}

void SecurityFileListWorkerViewController::initSecurityInput() {
    securityInputCtrl = SecurityInputController::create();
    securityInputCtrl->securityInputDelegate = std::static_pointer_cast<SecurityInputControllerDelegate>(selfPtr());
}

void SecurityFileListWorkerViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(FileListWorkerViewController), "viewDidDisappear", [&](bool a) { FileListWorkerViewController::viewDidDisappear(a); }, animated);
    // SecurityVerify is a single shared object, so its delegate is cleared whenever this screen
    // goes out of sight, also when a folder screen is pushed over it.
    SecurityVerify::instance().setDelegate(nullptr);
}

std::shared_ptr<CloudFileListWorker> SecurityFileListWorkerViewController::createCloudFileListWorker() {
    securityListWorker = SecurityFileListWorker::initWithDelegate(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return securityListWorker;
}

void SecurityFileListWorkerViewController::addNotification() {
    // The observer holds the page weakly, because a strong capture could keep the page alive until
    // removeNotification runs.
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    timeoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        CASafeAccessLoginTimeoutNotification, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->accessTimeoutNotification(note);
        });
    FileListWorkerViewController::addNotification();
}

void SecurityFileListWorkerViewController::removeNotification() {
    if (timeoutObserver_) platform::NotificationCenter::defaultCenter().remove(timeoutObserver_);
    timeoutObserver_.reset();
    FileListWorkerViewController::removeNotification();
}

void SecurityFileListWorkerViewController::accessTimeoutNotification(const platform::Notification&) {
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    // Views are to be touched on the main thread, so the cover is put up from its loop whatever
    // thread the notification came on.
    platform::RunLoop::main().post([weak] {
        if (const auto self = weak.lock()) self->loadVerityView();
    });
}

void SecurityFileListWorkerViewController::loadVerityView() {
    hideWaitProgress();
    navigationItem()->setRightBarButtonItems(createRightItems());
    // The cover is a plain subview, not a pushed screen, so it takes the list's own bounds as its
    // frame and its appearance calls are made by hand, in a begin and end pair.
    const auto cover = securityInputCtrl->view();
    cover->setFrame(view()->bounds());
    view()->addSubview(cover);
    // The cover's appearance, as its own screen would have it.
    securityInputCtrl->beginAppearanceTransition(true, false);
    securityInputCtrl->endAppearanceTransition();
}

void SecurityFileListWorkerViewController::reloadFolder(bool force) { loadSecurityFolder(*this, force); }

void SecurityFileListWorkerViewController::processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                                     const CloudAPIError* error, bool loadMore) {
    hideWaitProgress();
    // A load without an error counts as proof of access. This has to come before createRightItems,
    // which returns nothing while isVerified is false; a failed load leaves the flag as it was.
    if (!error || error->code == 0) isVerified = true;
    navigationItem()->setRightBarButtonItems(createRightItems());
    FileListWorkerViewController::processLoadFolderResponse(list, error, loadMore);
}

void SecurityFileListWorkerViewController::onVerifyReturn(int result) {
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    const bool verified = result == SecurityVerify::kPermitted;
    platform::RunLoop::main().post([weak, verified] {
        if (const auto self = weak.lock()) self->processVerifyReturn(verified);
    });
}

void SecurityFileListWorkerViewController::processVerifyReturn(bool verified) {
    platform::Interceptors::run<void(SecurityFileListWorkerViewController&, bool)>(
        className(), "SecurityFileListWorkerViewController::processVerifyReturn",
        [](SecurityFileListWorkerViewController& self, bool ok) {
            // isViewLoaded keeps a cover that was never shown from being built just to be removed.
            if (self.securityInputCtrl && self.securityInputCtrl->isViewLoaded())
                self.securityInputCtrl->view()->removeFromSuperview();
            self.doneLoadingTableViewData(static_cast<std::int64_t>(self.dataListSource.size()));
            self.setEmptyLabel(ok);
            self.isVerified = ok;
            if (ok) {
                self.reloadTableViewDataSource(false);
                self.navigationItem()->setRightBarButtonItems(self.createRightItems());
            } else {
                // On a refusal the rows already loaded are dropped too, and the table is redrawn
                // empty.
                self.dataListSource.clear();
                self.reloadData();
            }
        },
        *this, verified);
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> SecurityFileListWorkerViewController::createRightItems() {
    if (!isVerified) return {};
    return FileListWorkerViewController::createRightItems();
}

void SecurityFileListWorkerViewController::UpdateCurrentTitle() {
    const auto record = FileSystemManager::instance().getFileByIdFolder(currentFolderId, parentFolderId);
    // A folder without a record, or with an empty name, falls back to kSpaceTitle.
    setTitle(record && !record->fileName.empty() ? record->fileName : std::string(kSpaceTitle));
}

void SecurityFileListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                                      const platform::ui::IndexPath& indexPath) {
    // The order matters: in selection mode a tap ticks the row and must not open it, folders are
    // pushed next, and what remains goes to the preview, with null when the row has no data.
    if (tickRowInSelection(indexPath)) return;
    if (openSecurityFolder(*this, data, indexPath)) return;
    openPreviewWithFile(data ? data->fileInf : nullptr);
}

std::vector<std::shared_ptr<FileOper>> SecurityFileListWorkerViewController::getMutilSelectOperList() {
    return securitySelectionOpers(getSelectFiles());
}

void SecurityFileListWorkerViewController::onClickOper(std::uint64_t type) {
    // Type 5 is taken here and does not reach the base.
    if (type == 5) {
        processFileUnclock();
        return;
    }
    FileListWorkerViewController::onClickOper(type);
}

void SecurityFileListWorkerViewController::unlockFiles() {
    const auto files = getSelectFiles();
    // A selection of exactly kBatchLimit still passes. Above it the method returns before
    // cancelMutilSelect, so the ticks stay and the user can remove some.
    if (files.size() > kBatchLimit) {
        if (const auto window = Util::mainWindow())
            platform::ui::ToastOverlay::makeToast(window, "单次最多只能解密200个文件哦~", 1.5, "bottom");
        return;
    }
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    // The task carries its own copy of files, because cancelMutilSelect below ends the selection
    // without waiting for the answer.
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::string("是否确定把所选文件解密到云盘?"), {"确定"}, "", [weak, files](std::int64_t index) {
            const auto self = weak.lock();
            // Index 0 is the confirming button; any other index leaves the files where they are.
            if (!self || index != 0) return;
            // Raised before the move starts, since the finishing notification is matched against
            // it. If the cut or the paste is refused, the flag and the wait display are taken back
            // at once; otherwise the outcome is told in batchMoveFileDidFinishNotification.
            self->bUnlocking = true;
            self->showWaitProgress("");
            auto& facade = FileSystemManager::instance();
            if (facade.cutFiles(&files, self->currentFolderId, self->currentSFolderId)) {
                self->indexPaths_copy = self->getSelectPaths();
                if (!facade.pasteFilesToFolder(kPersonalRoot, kSpaceSystemFolder)) {
                    self->bUnlocking = false;
                    self->hideWaitProgress();
                    self->showFailToast("操作失败");
                }
            } else {
                self->bUnlocking = false;
                self->hideWaitProgress();
                self->showFailToast("操作失败");
            }
        });
    cancelMutilSelect();
}

void SecurityFileListWorkerViewController::batchMoveFileDidFinishNotification(const platform::Notification& note) {
    FileListWorkerViewController::batchMoveFileDidFinishNotification(note);
    if (!platform::RunLoop::isMainThread()) return;
    // The toast belongs to a move in this folder begun by unlockFiles; for other moves the base's
    // handling above is all that happens.
    if (note.userInfo.at(FSMParentFolderIdKey).toInt() != currentFolderId || !bUnlocking) return;
    bUnlocking = false;
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    // No error object and an error with code 0 both mean success.
    if (error && error->error.code != 0)
        showFailToast("操作失败");
    else
        showOKToast("操作成功");
}

void SecurityFileListWorkerViewController::notVerificationCode() {
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        // The block is taken before the pop and called after it, so it runs with this page already
        // off the stack.
        const auto block = self->resultBlock;
        if (const auto navigation = self->navigationController()) navigation->popViewController(false);
        if (block) block();
    });
}

void SecurityFileListWorkerViewController::notSetSafeQustion(int, const std::string& title) {
    const std::weak_ptr<SecurityFileListWorkerViewController> weak = selfPtr();
    // title is a reference that may be gone when the task runs, so the task carries a copy.
    platform::RunLoop::main().post([weak, title] {
        const auto self = weak.lock();
        if (!self) return;
        const auto block = self->setSafeQustionBlock;
        if (const auto navigation = self->navigationController()) navigation->popViewController(false);
        if (block) block(title);
    });
}

// --- A folder inside the private space

std::shared_ptr<SecurityFolderFileListWorkerViewController> SecurityFolderFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<SecurityFolderFileListWorkerViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<CloudFileListWorker> SecurityFolderFileListWorkerViewController::createCloudFileListWorker() {
    // The same worker type as the root list, so a folder screen shows no rows either while
    // permission is missing.
    securityListWorker = SecurityFileListWorker::initWithDelegate(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return securityListWorker;
}

void SecurityFolderFileListWorkerViewController::reloadFolder(bool force) { loadSecurityFolder(*this, force); }

void SecurityFolderFileListWorkerViewController::didSelectCloudFileItemData(
    const std::shared_ptr<CloudFileItemWorkerData>& data, const platform::ui::IndexPath& indexPath) {
    // Same order as in the root list; openSecurityFolder pushes another screen of this class, so
    // folders can nest.
    if (tickRowInSelection(indexPath)) return;
    if (openSecurityFolder(*this, data, indexPath)) return;
    openPreviewWithFile(data ? data->fileInf : nullptr);
}

std::vector<std::shared_ptr<FileOper>> SecurityFolderFileListWorkerViewController::getMutilSelectOperList() {
    return securitySelectionOpers(getSelectFiles());
}
