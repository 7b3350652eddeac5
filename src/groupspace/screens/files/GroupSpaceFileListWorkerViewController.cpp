/*
 * Runs the file list screen of one group by keeping two lists side by side: the ordinary rows in
 * dataListSource, filled by paged requests, and the pinned entries in topFilesList, filled from
 * notifications. Changes to either list end in reloadData, which hands both to the list worker to
 * rebuild its sections before the table is redrawn. Each load reply also carries the user's role,
 * which is stored on the worker and read back when the screen answers what may be deleted, renamed
 * or pinned. Notifications go out for all groups, so the pin and group information handlers first
 * compare the group id. Operations from the bars arrive in onClickOper, and the results of pinning
 * come back later as notifications.
 */
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "account/UserManager.h"
#include "discovery/web/CustomWebBaseViewController.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/oper/CloudFileOperControl.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/files/GroupSpaceFileSearchListWorkerViewController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelperNotifications.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"

CV_REGISTER_CLASS(GroupSpaceFileListWorkerViewController, "GroupSpaceFileListWorkerViewController",
                  "FileListWorkerViewController");
CV_REGISTER_CLASS(GroupSpaceSubFileListWorkerViewController, "GroupSpaceSubFileListWorkerViewController",
                  "GroupSpaceFileListWorkerViewController");
// These strings are repeated in the Interceptors::run calls further down, so a renamed method has
// to change in both places.
CV_DECLARE_METHODS("GroupSpaceFileListWorkerViewController::refreshTableViewDataSource",
                   "GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles",
                   "GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification");

namespace {

using Screen = GroupSpaceFileListWorkerViewController;

// Returns 0 both when the key holds no FSMErrorObject and when the stored code is 0, so callers
// can compare with one code without checking for an error first.
std::int64_t groupFileErrorCode(const platform::Notification& note, const char* key) {
    if (const auto object = note.userInfo.at(key).asObject<FSMErrorObject>()) return object->error.code;
    return 0;
}

// Ownership is decided by comparing the creator's account with the signed-in login name. The
// result is false when no user is signed in, the file has no creator or the creator's account is
// empty. Without the empty check, a file with a blank account would match a user with a blank
// login name.
bool groupFileIsUsers(const CARespFile& file) {
    const auto user = APIUtil::getUserInfo();
    return user && file.creator && !file.creator->userAccount.empty() && file.creator->userAccount == user->loginName;
}

// Rows that are not CARespFile are left out, so a position in the result can differ from the
// position in the input. Use indexByFileId to find a place in dataListSource, not an index from
// this list.
std::vector<std::shared_ptr<CARespFile>> groupFileRows(const std::vector<ObjectPtr>& rows) {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& row : rows)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(row)) files.push_back(std::move(file));
    return files;
}

}  // namespace

GroupSpaceFileListWorkerViewController::GroupSpaceFileListWorkerViewController(std::shared_ptr<CARespFile> folder,
                                                                               std::int64_t systemFolderId)
    : FileListWorkerViewController(std::move(folder), systemFolderId) {}

// The observers capture the screen weakly, so a notification that is already under way during
// destruction finds lock() empty and does nothing.
GroupSpaceFileListWorkerViewController::~GroupSpaceFileListWorkerViewController() { removeTopFileNotifications(); }

std::shared_ptr<GroupSpaceFileListWorkerViewController> GroupSpaceFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<GroupSpaceFileListWorkerViewController>(std::move(folder), systemFolderId);
}

void GroupSpaceFileListWorkerViewController::viewDidLoad() {
    callSuper(typeid(FileListWorkerViewController), "viewDidLoad", [&] { FileListWorkerViewController::viewDidLoad(); });
    addTopFileNotifications();
    // A control of the group type is kept, while a null one or one of another type is replaced.
    // The replacement needs both the tool view adapter and the worker as its delegate, since the
    // new object takes over nothing from the old one.
    if (!std::dynamic_pointer_cast<GroupSpaceFileListOperControl>(opCtrl)) {
        opCtrl = std::make_shared<GroupSpaceFileListOperControl>();
        opCtrl->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        opCtrl->setOperDelegate(fileListWorker);
    }
}

// Adds observers without checking for earlier ones, unlike addNotification. It is called once,
// from viewDidLoad; a second call would make each notification run its handler twice.
void GroupSpaceFileListWorkerViewController::addTopFileNotifications() {
    // The screen owns topObservers_, so a strong pointer captured in the handlers would make the
    // screen keep itself alive and its destructor would not run.
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    auto& centre = platform::NotificationCenter::defaultCenter();
    topObservers_.push_back(centre.observe(UPDATEGROUPSPACETOPFILENOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->updateGroupSpaceTopFileNotification(n);
    }));
    topObservers_.push_back(centre.observe(GETGROUPSPACETOPFILESNOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->getGroupSpaceTopFilesNotification(n);
    }));
}

// A sub-folder screen listens for pin changes but not for the reply that carries the pinned list.
// That reply therefore does not fill topFilesList here, while a changed pin still updates the
// matching row.
void GroupSpaceSubFileListWorkerViewController::addTopFileNotifications() {
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    topObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        UPDATEGROUPSPACETOPFILENOTIFICATION, nullptr, [weak](const platform::Notification& n) {
            if (const auto self = weak.lock()) self->updateGroupSpaceTopFileNotification(n);
        }));
}

void GroupSpaceFileListWorkerViewController::addNotification() {
    FileListWorkerViewController::addNotification();
    // A repeated call leaves the one observer in place. removeNotification empties the list, which
    // is what lets the next addNotification register again.
    if (!infoObservers_.empty()) return;
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    infoObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        GETNEWGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& n) {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(n);
        }));
}

void GroupSpaceFileListWorkerViewController::removeNotification() {
    FileListWorkerViewController::removeNotification();
    infoObservers_.clear();
}

void GroupSpaceFileListWorkerViewController::viewWillAppear(bool animated) {
    // Runs until a record for the group is found: when the manager has none yet, spaceInf stays
    // empty and the next appearance tries again.
    if (!spaceInf) {
        if (const auto record = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId)) {
            // A folder id of 0 means the screen was opened for the group without a known folder,
            // so the root is made from the group record. With a record whose folderId is 42, both
            // currentFolderId and the worker's curFolderId become 42. This has to come before the
            // base viewWillAppear, so that the base class sees the real id. A screen opened on a
            // sub-folder keeps the folder it was given.
            if (currentFolderId == 0) {
                auto root = std::make_shared<CARespFile>();
                root->fileName = record->groupName.value_or("");
                root->fileId = record->folderId;
                currentFolderId = root->fileId;
                folder = root;
                if (fileListWorker) fileListWorker->curFolderId = currentFolderId;
            }
            spaceInf = record;
        }
    }
    callSuper(typeid(FileListWorkerViewController), "viewWillAppear", [&](bool a) { FileListWorkerViewController::viewWillAppear(a); }, animated);
    bDisappear = false;
    // Asked again on each appearance, because pins may have changed while another screen was in
    // front.
    getGroupSpaceTopFiles();
}

void GroupSpaceFileListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(FileListWorkerViewController), "viewWillDisappear", [&](bool a) { FileListWorkerViewController::viewWillDisappear(a); }, animated);
    // While this is set, updateGroupSpaceTopFileNotification still updates the lists but shows no
    // toast, so a hidden screen does not report on top of the visible one.
    bDisappear = true;
    if (!isNormalState()) cancelMutilSelect();
}

// --- Loading

void GroupSpaceFileListWorkerViewController::sendGroupList(bool isReflesh, std::int64_t page, bool loadMore) {
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    // The folder, group and page are read at the time of the call. The reply does not say which
    // folder it was for; it is applied to whatever the screen shows when it arrives.
    currentFileListManager->listGroupSpaceFiles(
        currentFolderId, groupSpaceId, currentSFolderId, true, isReflesh, pageSize(), page, loadListRecursive(),
        [weak, loadMore](std::shared_ptr<CARespListFiles> reply, const std::optional<CAFileList>& list,
                         const std::optional<CloudAPIError>& error) {
            // The reply is handled on the main thread, because it changes the lists and the views.
            // The lambda holds its own copies of the rows and the error, as the callback's
            // references may be gone by then. The error pointer passed on points into that copy
            // and is valid only during the call, so processGroupLoadResponse must not keep it. A
            // missing list becomes an empty one.
            platform::RunLoop::main().post([weak, loadMore, reply, rows = list.value_or(CAFileList{}), error] {
                if (const auto self = weak.lock()) self->processGroupLoadResponse(reply, rows, error ? &*error : nullptr, loadMore);
            });
        });
}

void GroupSpaceFileListWorkerViewController::reloadFolder(bool) {
    if (const auto spinner = progressInd()) spinner->startAnimating();
    showWaitProgress("");
    mediaType = getMediaType();
    // Asks again for the current page number, whereas refreshBody goes back to page 1. The wait
    // display started above is closed in processGroupLoadResponse.
    if (mediaType == 0) sendGroupList(true, currentPageNum, false);
}

// The work is in refreshBody; this entry passes it through Interceptors::run under the method's
// registered name. Calling refreshBody directly would go past that step.
void GroupSpaceFileListWorkerViewController::refreshTableViewDataSource() {
    platform::Interceptors::run<void(Screen&)>(
        className(), "GroupSpaceFileListWorkerViewController::refreshTableViewDataSource",
        [](Screen& self) { self.refreshBody(); }, *this);
}

void GroupSpaceFileListWorkerViewController::refreshBody() {
    reloading = true;
    mediaType = getMediaType();
    currentPageNum = 1;
    if (mediaType == 0) {
        currentMediaType = 0;
        sendGroupList(true, 1, false);
    }
    // The pinned entries are requested whatever the media type is, and their reply arrives
    // separately from the file page, so the table can be redrawn twice for one refresh.
    getGroupSpaceTopFiles();
}

void GroupSpaceFileListWorkerViewController::moreloadTableViewDataSource() {
    reloading = true;
    mediaType = getMediaType();
    // currentPageNum is sent as it stands; this method does not advance it.
    if (mediaType == 0) sendGroupList(false, currentPageNum, true);
}

void GroupSpaceFileListWorkerViewController::processGroupLoadResponse(const std::shared_ptr<CARespListFiles>& reply,
                                                                      const std::vector<std::shared_ptr<CARespFile>>& list,
                                                                      const CloudAPIError* error, bool loadMore) {
    // Comes before any exit, so that the wait display also closes when the frozen-group branch
    // returns early.
    hideWaitProgress();
    if (error && error->code == 6019) {
        GroupSpaceUtil::groupSpaceFrozen(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
        return;
    }
    // The role must be stored before the rows are processed, because the rights checks that shape
    // the operations row read it through hasAdminRole. Without a reply it becomes 0, which gives
    // no admin rights.
    if (fileListWorker) fileListWorker->role = reply ? reply->role : 0;
    processLoadFolderResponse(list, error, loadMore);
}

void GroupSpaceFileListWorkerViewController::folderDidChangeNotification(const platform::Notification& note) {
    // This code takes the same path as in a load reply: the frozen-group handling replaces the
    // normal folder update, and the base class does not see the notification.
    if (groupFileErrorCode(note, FSMErrorKey) == 6019) {
        GroupSpaceUtil::groupSpaceFrozen(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
        return;
    }
    FileListWorkerViewController::folderDidChangeNotification(note);
}

// Nothing is returned here; the answer comes as GETGROUPSPACETOPFILESNOTIFICATION. Only page 1 is
// requested, so topFilePageSize() sets how many pinned entries are asked for.
void GroupSpaceFileListWorkerViewController::getGroupSpaceTopFiles() {
    GroupSpaceListManager::instance().listGroupSpaceTopFiles(groupSpaceId, 1, topFilePageSize());
}

void GroupSpaceFileListWorkerViewController::getGroupSpaceTopFilesNotification(const platform::Notification& note) {
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    const std::int64_t code = error ? error->code : 0;
    if (code == 6019) {
        GroupSpaceUtil::groupSpaceFrozen(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
        return;
    }
    // Any other failure leaves the pinned entries already shown in place. A successful reply
    // replaces them completely, and one with a count of 0 or without files empties the section.
    if (code != 0) return;
    const auto value = note.userInfo.at(GROUPSPACEVALUE).asObject<ListTopFiles>();
    topFilesList.clear();
    if (value && value->count != 0 && value->files)
        for (const auto& file : *value->files) topFilesList.push_back(file);
    // reloadData works on the views, so before the view is loaded only the data is kept.
    if (isViewLoaded()) reloadData();
}

// --- Rows

std::shared_ptr<CloudFileListWorker> GroupSpaceFileListWorkerViewController::createCloudFileListWorker() {
    // The same object is kept in fileListWorker and returned to the base class, so the role and
    // folder id set through the member reach the worker that builds the rows. The screen passes
    // itself as the delegate, which is how the worker's rights questions reach the checkCan
    // methods below.
    fileListWorker = std::make_shared<GroupSpaceFileListWorker>(
        std::dynamic_pointer_cast<GroupSpaceFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return fileListWorker;
}

std::shared_ptr<CloudFileListSelectable> GroupSpaceFileListWorkerViewController::createSelectable() {
    return std::make_shared<GroupSpaceFilelistSelectable>();
}

void GroupSpaceFileListWorkerViewController::reloadData() {
    // Both lists must be empty for the empty tip to show: a folder with no files but one pinned
    // entry still shows the table.
    const bool empty = dataListSource.empty() && topFilesList.empty();
    emptyTipView()->setHidden(!empty);
    view()->setBackgroundColor(empty ? platform::Color::white() : platform::Color::rgb(248, 248, 248));
    if (fileListWorker) {
        // The order matters here: the worker rebuilds its data first, then the multi-select object
        // receives that new data, and the table is redrawn last. Swapping the first two would
        // leave the selection working on rows that have been replaced.
        fileListWorker->updateFileListTopFileList(groupFileRows(dataListSource), topFilesList);
        // The second argument is false in one case only: multi-select is on and the last load
        // added a further page. In the normal state, or after a refresh during multi-select, it is
        // true.
        if (selectable) selectable->setListWorkerData(fileListWorker->currentListWokerData(), isNormalState() || !lastLoadMore);
    }
    // Calls CloudListWorkerViewController directly instead of the immediate base class, since the
    // group version above has already done the preparation of tip, colour and rows.
    CloudListWorkerViewController::reloadData();
}

std::shared_ptr<FileListWorkerViewController> GroupSpaceFileListWorkerViewController::subFolderScreen(
    const std::shared_ptr<CARespFile>& sub) {
    // The new screen gets the same system folder and the group's id, name and number. The id is
    // needed for its requests, and the name and number for the address that reportFile builds, so
    // a group field added later has to be copied here as well.
    auto screen = std::make_shared<GroupSpaceSubFileListWorkerViewController>(sub, currentSFolderId);
    screen->groupSpaceId = groupSpaceId;
    screen->setParentFolderId(currentFolderId);
    screen->groupSpaceName = groupSpaceName;
    screen->groupSpaceNumber = groupSpaceNumber;
    return screen;
}

void GroupSpaceFileListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                                        const platform::ui::IndexPath& indexPath) {
    // During multi-select the tap is used up by ticking the row, so nothing is opened.
    if (tickRowInSelection(indexPath)) return;
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    if (!file || file->isFile()) {
        if (!file) return;
        // The tapped file is marked separately because a pinned entry need not be among the rows
        // of dataListSource. The other rows are marked too, since the whole list is passed to the
        // preview. All of this has to happen before the preview opens.
        file->groupSpaceIdUseForDownload = groupSpaceId;
        for (const auto& row : groupFileRows(dataListSource)) row->groupSpaceIdUseForDownload = groupSpaceId;
        openPreviewWithFile(file);
        groupSpaceRptOpFroupFile(file, 1);
        return;
    }
    if (const auto navigation = navigationController()) navigation->pushViewController(subFolderScreen(file), true);
}

void GroupSpaceFileListWorkerViewController::openPreviewWithFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    auto navigation = navigationController();
    // When the screen is embedded in a container it may have no navigation controller of its own,
    // so the parent's is used. The same fallback appears in the other methods that push a screen.
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    MediaOpenManager::openGroupspacePreviewWithIndexPath(file, groupFileRows(dataListSource), navigation, currentFolderId,
                                                         currentSFolderId, currentSFolderId,
                                                         FileSystemManager::instance().getIconWithFile(*file, currentSFolderId),
                                                         hasAdminRole());
}

void GroupSpaceFileListWorkerViewController::processCreateFolder(const std::shared_ptr<CARespFile>& created) {
    if (!created) return;
    // A folder that is already in the list ends with a toast, so it is neither added twice nor
    // opened.
    if (indexByFileId(created->fileId) != kNotFound) {
        if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, "文件夹已存在");
        return;
    }
    FileSystemManager::instance().addFolder(created, currentFolderId);
    lastAddFolder = created;
    auto navigation = navigationController();
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    if (navigation) navigation->pushViewController(subFolderScreen(created), true);
}

// --- The group menu and the container's bar

void GroupSpaceFileListWorkerViewController::showRightMaskView() {
    // The menu is created once and reused. It holds its delegate weakly, so the screen can own the
    // menu without the two keeping each other alive.
    if (!groupMenu) {
        groupMenu = std::make_shared<GroupSpaceFileListRightMaskViewController>();
        groupMenu->delegate = std::dynamic_pointer_cast<GroupSpaceFileListRightMaskViewDelegate>(shared_from_this());
    }
    // The call works as a toggle: a menu that is on screen is closed, otherwise it is shown.
    // Checking isViewLoaded first avoids loading the view merely to ask for its superview.
    if (groupMenu->isViewLoaded() && groupMenu->view()->superview()) {
        groupMenu->dismissWithAnimate(true);
        return;
    }
    groupMenu->pushMaskWindowWithTransition(3);
}

void GroupSpaceFileListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    auto navigation = navigationController();
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    switch (type) {
    case 1:
        showRightPhotoUpMaskView();
        if (groupMenu) groupMenu->dismissWithAnimate(false);
        break;
    case 2:
        if (groupMenu) groupMenu->dismissWithAnimate(false);
        createFolder();
        cancelMutilSelect();
        break;
    case 3: checkGroupSpaceInfo(); break;
    case 4: {
        if (groupMenu) groupMenu->dismissWithAnimate(false);
        if (navigation)
            navigation->pushViewController(
                GroupSpaceFileSearchListWorkerViewController::initWithGroupSpaceId(groupSpaceId, currentFolderId), true);
        break;
    }
    case 5:
        // Without ordinary files the choice has no effect and the menu stays open. Pinned entries
        // are not counted, because they cannot be selected.
        if (dataListSource.empty()) break;
        if (groupMenu) groupMenu->dismissWithAnimate(false);
        startMutilSelect();
        break;
    default: break;
    }
}

void GroupSpaceFileListWorkerViewController::checkGroupSpaceInfo() {
    auto navigation = navigationController();
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    auto info = GroupSpaceInfoController::initWithSpaceId(groupSpaceId);
    if (navigation) navigation->pushViewController(info, true);
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceFileListWorkerViewController::getTopRightBarItems() {
    currentTopRightItems = createTopRightItems();
    return currentTopRightItems;
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceFileListWorkerViewController::createRightItems() {
    // Leaves out this screen's own buttons when a right bar is already there, which avoids showing
    // them twice.
    if (rightBarExist()) return {};
    return FileListWorkerViewController::createRightItems();
}

// --- Rights

bool GroupSpaceFileListWorkerViewController::hasAdminRole() const {
    const std::int64_t role = fileListWorker ? fileListWorker->role : 0;
    return role == 1 || role == 2;
}

// An admin may delete anything; other users need to have created every file in the list. With
// three files of which two are their own, the loop stops at the third and the answer is false. A
// null entry also gives false, while an empty list gives true. The answer is stored in
// bCanDeleteFiles as well, so each call overwrites the previous one.
std::optional<bool> GroupSpaceFileListWorkerViewController::checkCanDeleteFiles(
    const std::vector<std::shared_ptr<CARespFile>>& files) {
    bCanDeleteFiles = hasAdminRole();
    if (!bCanDeleteFiles) {
        bCanDeleteFiles = true;
        for (const auto& file : files)
            if (!file || !groupFileIsUsers(*file)) {
                bCanDeleteFiles = false;
                break;
            }
    }
    return bCanDeleteFiles;
}

std::optional<bool> GroupSpaceFileListWorkerViewController::checkCanRenameFile(const CARespFile& file) {
    bCanRenameFile = hasAdminRole() || groupFileIsUsers(file);
    return bCanRenameFile;
}

// Pinning depends on the role alone: unlike renaming, having created the file is not enough.
std::optional<bool> GroupSpaceFileListWorkerViewController::checkCanSetOrCancelTopFile(const CARespFile&) {
    return hasAdminRole();
}

// --- Operations

std::vector<std::shared_ptr<FileOper>> GroupSpaceFileListWorkerViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    // Type 9 is always offered, and onClickOper sends it to archiveFiles. Download and delete are
    // added when every condition for them holds, so the list has one to three entries and fits the
    // group tool bar's default of three buttons.
    std::vector<std::shared_ptr<FileOper>> list{FileOper::FileOperWithType(9)};
    if (FileSystemManager::canDownload(&files)) list.push_back(FileOper::FileOperWithType(2));
    if (checkCanDeleteFiles(files).value_or(false)) list.push_back(FileOper::FileOperWithType(3));
    return list;
}

void GroupSpaceFileListWorkerViewController::onClickOper(std::uint64_t type) {
    switch (type) {
    case 9: archiveFiles(); break;
    case 16: reportFile(); break;
    // The argument is the operation type used throughout the pin code: 1 pins the entry and 2
    // removes the pin. The notification brings the same value back.
    case 17: updateTopFile(1); break;
    case 18: updateTopFile(2); break;
    default: FileListWorkerViewController::onClickOper(type); break;
    }
}

// Created on first use and kept as a member, so the processor outlives archiveFiles while a save
// is still running.
std::shared_ptr<BatchSaveFileProcessor> GroupSpaceFileListWorkerViewController::currentBatchSaveFileProcessor() {
    if (!batchSaveFileProc) batchSaveFileProc = std::make_shared<BatchSaveFileProcessor>();
    return batchSaveFileProc;
}

void GroupSpaceFileListWorkerViewController::archiveFiles() {
    const auto files = getSelectFiles();
    // Exactly kSaveLimit files are still accepted. Above that the method returns before
    // cancelMutilSelect, so the user keeps the selection and can untick some files. The number in
    // the toast is written out, so a change of kSaveLimit needs a change of the text too.
    if (files.size() > kSaveLimit) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "单次最多只能转存200个文件哦~", 1.5, "bottom");
        return;
    }
    showWaitProgress("正在转存所选文件");
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    const bool sent = currentBatchSaveFileProcessor()->groupBatchSaveFile(files, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, code = error.code] {
            if (const auto self = weak.lock()) self->transfGroupSpaceResult(code);
        });
    });
    // When the save is sent, the wait display stays until transfGroupSpaceResult closes it. When
    // it is not sent, it is closed here. The report reads the current selection, so it has to come
    // before cancelMutilSelect clears it.
    if (sent) {
        // The save report goes with a save that is sent.
        groupSpaceRptOpFroupFile(nullptr, 3);
    } else {
        hideWaitProgress();
        showFailToast("转存失败");
    }
    cancelMutilSelect();
}

void GroupSpaceFileListWorkerViewController::transfGroupSpaceResult(std::int64_t code) {
    // Closes the wait display started in archiveFiles for every result code, before the matching
    // toast is chosen.
    hideWaitProgress();
    switch (code) {
    case 0: showOKToast("转存成功"); break;
    case 1000: showFailToast("转存失败,已存在同名文件"); break;
    case 6107: showFailToast("您今天可转存次数已达上限"); break;
    case 6108: showFailToast("转存文件超过大小限制"); break;
    case 6109: case 6110: case 6113: showFailToast("内容违规,转存失败"); break;
    default: showFailToast("转存失败"); break;
    }
}

void GroupSpaceFileListWorkerViewController::reportFile() {
    const auto files = getSelectFiles();
    if (files.empty() || !files.front()) return;
    // Only the first selected file is reported, even if more are ticked.
    const auto& file = files.front();
    auto page = std::make_shared<CloudBaseCustomeWebViewController>("CustomWebViewController");
    page->setTitle("举报");
    page->setShowLoading(true);
    page->setShowPreLoadUI(true);
    page->loadURL(UserManager::instance().groupReportWithGroupNumber(groupSpaceNumber, groupSpaceName, file->fileId,
                                                                     file->fileName));
    auto navigation = navigationController();
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    if (navigation) navigation->pushViewController(page, true);
}

void GroupSpaceFileListWorkerViewController::updateTopFile(std::int64_t opType) {
    // The chosen file is held weakly: if a reload has released it in the meantime, nothing is
    // sent. The lists are not touched here; they change when the notification confirms the result.
    const auto file = singleSelectFile.lock();
    if (!file) return;
    GroupSpaceListManager::instance().updateGroupTopFile(groupSpaceId, file, opType);
}

void GroupSpaceFileListWorkerViewController::updateGroupSpaceTopFileNotification(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
        // Runs the handler again on the main thread with its own copy of the notification, because
        // the lists and views must not be changed from another thread. If the screen is gone by
        // then, nothing happens.
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->updateGroupSpaceTopFileNotification(note);
        });
        return;
    }
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const std::int64_t opType = note.userInfo.at(GROUPSPACEOPTYPE).toInt();
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) {
        if (!bDisappear) showFailToast(opType == 1 ? "置顶失败" : "取消置顶失败");
        return;
    }
    const auto file = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespFile>();
    if (!file) return;
    // The ordinary row gets only the new pin label and keeps its other fields. A file that is not
    // in this folder's loaded rows is skipped here but is still handled in the pinned list below.
    const auto index = indexByFileId(file->fileId);
    if (index != kNotFound) {
        if (const auto row = std::dynamic_pointer_cast<CARespFile>(dataListSource[static_cast<std::size_t>(index)]))
            row->topLable = file->topLable;
        if (isViewLoaded()) reloadData();
    }
    // Removing a pin can be done locally: with pinned ids 5 and 8, an answer for 8 leaves 5
    // without a new request. Adding a pin asks for the whole pinned list again, and the section is
    // redrawn when that reply arrives.
    if (opType == 2) {
        const auto found = std::find_if(topFilesList.begin(), topFilesList.end(),
                                        [&](const auto& top) { return top && top->fileId == file->fileId; });
        if (found != topFilesList.end()) {
            topFilesList.erase(found);
            if (isViewLoaded()) reloadData();
        }
        if (!bDisappear) showOKToast("取消置顶成功");
    } else if (opType == 1) {
        getGroupSpaceTopFiles();
        if (!bDisappear) showOKToast("置顶成功");
    }
}

void GroupSpaceFileListWorkerViewController::downloadFilesAndSavePhoto(bool) {
    // The selection is copied before the sheet opens, so a later change of the ticks does not
    // alter what is downloaded.
    const auto files = getSelectFiles();
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::optional<std::string>("是否下载?"), {"确定"}, "",
                                                   [weak, files](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       // Index 0 is the only button offered, the
                                                       // confirmation; any other value leaves the files
                                                       // alone. The photo option is passed on as false
                                                       // whatever the caller gave.
                                                       if (!self || index != 0) return;
                                                       self->processConfirmDownloadFiles(files, false);
                                                       self->processDownloadAnimation();
                                                   });
}

void GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                                                                         bool savePhoto) {
    platform::Interceptors::run<void(Screen&, const std::vector<std::shared_ptr<CARespFile>>&, bool)>(
        className(), "GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles",
        [](Screen& self, const std::vector<std::shared_ptr<CARespFile>>& chosen, bool save) {
            self.processConfirmDownloadBody(chosen, save);
        },
        *this, files, savePhoto);
}

void GroupSpaceFileListWorkerViewController::processConfirmDownloadBody(const std::vector<std::shared_ptr<CARespFile>>& files,
                                                                        bool savePhoto) {
    // Only files without a group id are marked, so an id set earlier is kept. In group 12, a file
    // with 0 becomes 12 and one with 9 stays 9. This must come before the base class starts the
    // download.
    for (const auto& file : files)
        if (file && file->groupSpaceIdUseForDownload == 0 && groupSpaceId > 0) file->groupSpaceIdUseForDownload = groupSpaceId;
    // The qualified call reaches the base class directly; an unqualified one would enter this
    // class's override and the interceptors again without end.
    FileListWorkerViewController::processConfirmDownloadFiles(files, savePhoto);
}

void GroupSpaceFileListWorkerViewController::deleteFilesByIdList(const std::vector<std::int64_t>& ids) {
    // A file can be in both lists, so the ids are checked against each. If id 7 is an ordinary row
    // and also pinned, the counts are 1 and 1, and a single reload covers both. Rows that are not
    // files stay.
    const auto listed = [&](std::int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const auto removedRows = std::erase_if(dataListSource, [&](const ObjectPtr& row) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(row);
        return file && listed(file->fileId);
    });
    const auto removedTop = std::erase_if(topFilesList, [&](const auto& file) { return file && listed(file->fileId); });
    if (removedRows + removedTop > 0) reloadData();
}

void GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification(const platform::Notification& note) {
    platform::Interceptors::run<void(Screen&, const platform::Notification&)>(
        className(), "GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification",
        [](Screen& self, const platform::Notification& n) { self.batchDeleteBody(n); }, *this, note);
}

void GroupSpaceFileListWorkerViewController::batchDeleteBody(const platform::Notification& note) {
    FileListWorkerViewController::batchDeleteFileDidFinishNotification(note);
}

void GroupSpaceFileListWorkerViewController::renameFileNotification(const platform::Notification& note) {
    const std::int64_t fileId = note.userInfo.at(FSMObjectKey).toInt();
    const std::int64_t parentId = note.userInfo.at(FSMParentFolderIdKey).toInt();
    const auto renamed = note.userInfo.at(FSMFileKey).asObject<CARespFile>();
    // Ignores renames in other folders and notifications without the new record. Having only
    // pinned entries is enough to continue.
    if ((dataListSource.empty() && topFilesList.empty()) || parentId != currentFolderId || !renamed) return;
    bool found = false;
    const auto index = indexByFileId(fileId);
    if (index != kNotFound) {
        // The ordinary row is replaced by the new object, while the pinned entry below is changed
        // in place. That way the pinned entry takes the new name and creation date and keeps its
        // other fields.
        dataListSource[static_cast<std::size_t>(index)] = renamed;
        found = true;
    }
    const auto top = std::find_if(topFilesList.begin(), topFilesList.end(),
                                  [&](const auto& file) { return file && file->fileId == fileId; });
    if (top != topFilesList.end()) {
        (*top)->fileName = renamed->fileName;
        (*top)->createDate = renamed->createDate;
        found = true;
    }
    if (found && isViewLoaded()) reloadData();
    // Copied after the replacement, so that allFileList does not go on holding the row object from
    // before the rename.
    allFileList = dataListSource;
}

void GroupSpaceFileListWorkerViewController::groupSpaceRptOpFroupFile(const std::shared_ptr<CARespFile>& file,
                                                                      std::int64_t opType) {
    auto& manager = GroupSpaceListManager::instance();
    // Type 1 reports the file passed in. Types 2 and 3 ignore that argument and send one report
    // per selected file, so three ticked files give three reports and an empty selection gives
    // none. Other types are dropped.
    if (opType == 1) {
        if (file) manager.groupSpaceReportData(groupSpaceId, file->fileId, 1);
        return;
    }
    if (opType != 2 && opType != 3) return;
    for (const auto& chosen : getSelectFiles())
        if (chosen) manager.groupSpaceReportData(groupSpaceId, chosen->fileId, opType);
}

// --- Group information

void GroupSpaceFileListWorkerViewController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
        return;
    }
    // Only the answer about this group.
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) {
        showFailToast("获取群信息失败");
        return;
    }
    // The stored record is replaced only when the value has the expected type, so a failed or
    // unusable answer leaves the earlier group information in place.
    if (const auto record = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>()) spaceInf = record;
}
