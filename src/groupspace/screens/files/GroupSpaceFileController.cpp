/*
 * Shows the files of one group on top of the general file manager: it lists a folder page by page,
 * opens subfolders as new screens with the same spaceId, and deletes, downloads or saves out the
 * selected files. Work is sent to FileSystemManager and GroupSpaceListManager, and the results
 * return as notifications that this code observes between viewWillAppear and viewWillDisappear.
 * The group list fetched on loading supplies the title, the rights behind the menu and the creator
 * who may delete. The derived classes add the result of a settings change and the tablet's header,
 * modal settings and list updates.
 */
#include "groupspace/screens/files/GroupSpaceFileController.h"

#include <algorithm>
#include <cmath>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/controls/PopoverTableViewController.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "backup/screens/PickImageUpload.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "files/screens/TabletSelection.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "shell/base/CustomBarNavationController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "groupspace/screens/files/Space_PickImageUpload.h"
#include "CmnLib/UIUtil.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceFileController, "GroupSpaceFileController", "FileManagerController");
CV_REGISTER_CLASS(GroupSpaceFileManager, "GroupSpaceFileManager", "GroupSpaceFileController");
CV_REGISTER_CLASS(GroupSpaceFileManager_iPad, "GroupSpaceFileManager_iPad", "GroupSpaceFileController");

namespace {

platform::Value groupFileMenuRow(const char* text, const char* image, std::int64_t tag) {
    return platform::Dictionary{{"textKey", text},
                                {"imageKey", std::make_shared<PopoverRowImage>(platform::Image::named(image))},
                                {"tagKey", tag}};
}

void groupFileToast(const std::string& text, double seconds) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, seconds, "bottom");
}

std::string groupFileLogin() {
    const auto user = APIUtil::getUserInfo();
    return user ? user->loginName : std::string();
}

// Runs the handler at once when already on the main thread and queues it otherwise. The screen is
// looked up when the handler runs, not when it is queued, so a late result finds no screen and
// does nothing. Handlers must capture by value, because the queued copy outlives the notification
// callback.
template <class Screen, class Handler>
void groupFileOnMain(const std::weak_ptr<Screen>& weak, Handler handler) {
    if (platform::RunLoop::isMainThread()) {
        if (const auto self = weak.lock()) handler(*self);
        return;
    }
    platform::RunLoop::main().post([weak, handler] {
        if (const auto self = weak.lock()) handler(*self);
    });
}

}  // namespace

GroupSpaceFileController::GroupSpaceFileController(std::int64_t folderId, std::int64_t systemFolderId,
                                                   std::int64_t spaceId)
    : FileManagerController(folderId, systemFolderId), spaceId(spaceId) {}

GroupSpaceFileController::~GroupSpaceFileController() { groupObservers_.clear(); }

std::shared_ptr<GroupSpaceFileController> GroupSpaceFileController::initLoadFolderIdInSystemFolderWithSpaceId(
    std::int64_t folderId, std::int64_t systemFolderId, std::int64_t spaceId) {
    return std::make_shared<GroupSpaceFileController>(folderId, systemFolderId, spaceId);
}

// Hook for folder screens that the base class makes itself: it passes spaceId on, without which
// the subfolder would not know its group.
std::shared_ptr<FileBrowserController> GroupSpaceFileController::makeFolderScreen(std::int64_t folderId,
                                                                                  std::int64_t systemFolderId) {
    return initLoadFolderIdInSystemFolderWithSpaceId(folderId, systemFolderId, spaceId);
}

void GroupSpaceFileController::viewDidLoad() {
    callSuper(typeid(FileManagerController), "viewDidLoad", [&] { FileManagerController::viewDidLoad(); });
    getSpaceListArr();
}

void GroupSpaceFileController::getSpaceListArr() {
    // The list may arrive after the screen has been closed, so the callback holds it weakly.
    const std::weak_ptr<GroupSpaceFileController> weak =
        std::static_pointer_cast<GroupSpaceFileController>(shared_from_this());
    GroupSpaceListManager::instance().getGroupSpaceList([weak](platform::Value value) {
        const auto self = weak.lock();
        if (!self) return;
        // Marks that an answer came, not that it held groups: an answer that is no array leaves
        // the earlier entries in place.
        self->spaceListLoaded_ = true;
        if (const auto* list = value.asArray()) {
            self->spaceListArr.clear();
            for (const auto& entry : *list)
                if (auto object = entry.asObject<platform::Object>()) self->spaceListArr.push_back(std::move(object));
        }
        // A screen with a nonzero currentSFolderId is named after its folder, and keeps its title
        // when the folder record is not found. With 0 it is named after the group, but only if it
        // has no title yet and no group title view stands in for one.
        if (self->currentSFolderId != 0) {
            if (const auto folder = FileSystemManager::instance().getFileByIdFolder(self->currentFolderId, self->parentFolderId))
                self->setTitle(folder->fileName);
        } else if (self->title().empty()) {
            if (self->getGroupTitleView()) return;
            self->setTitle(self->getSpaceName().value_or(""));
        }
    });
}

// The list can hold records of two types, so each entry is tried as both and the first with this
// spaceId is returned under their common base. Callers cast it back to read its fields. Null means
// the list has not arrived or does not contain the group.
std::shared_ptr<platform::Object> GroupSpaceFileController::getListSpaceInfo() const {
    for (const auto& entry : spaceListArr) {
        if (const auto older = std::dynamic_pointer_cast<CARespListGroupSpace_GroupSpace>(entry);
            older && older->groupSpaceId == spaceId)
            return older;
        if (const auto newer = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(entry);
            newer && newer->groupSpaceId == spaceId)
            return newer;
    }
    return nullptr;
}

// Rights are read from the older record type alone. A group found as the newer type, or not found,
// gives no value, and moreActionWithTag has to cope with that.
std::optional<std::string> GroupSpaceFileController::getRights() const {
    if (const auto older = std::dynamic_pointer_cast<CARespListGroupSpace_GroupSpace>(getListSpaceInfo()))
        return older->rights;
    return std::nullopt;
}

std::optional<std::string> GroupSpaceFileController::getSpaceName() const {
    const auto entry = getListSpaceInfo();
    if (const auto older = std::dynamic_pointer_cast<CARespListGroupSpace_GroupSpace>(entry))
        return older->folderName.value_or("");
    // A newer record may have a missing or an empty folderName; in both cases groupName is used.
    // No value at all is returned only when the group has no entry.
    if (const auto newer = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(entry))
        return newer->folderName && !newer->folderName->empty() ? *newer->folderName : newer->groupName.value_or("");
    return std::nullopt;
}

std::optional<std::string> GroupSpaceFileController::groupCreatorAccount() const {
    const auto entry = getListSpaceInfo();
    if (const auto older = std::dynamic_pointer_cast<CARespListGroupSpace_GroupSpace>(entry)) return older->userAccount;
    if (const auto newer = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(entry)) return newer->userAccount;
    return std::nullopt;
}

void GroupSpaceFileController::viewWillAppear(bool animated) {
    callSuper(typeid(FileManagerController), "viewWillAppear", [&](bool a) { FileManagerController::viewWillAppear(a); }, animated);
    addGroupNotification();
}

void GroupSpaceFileController::viewWillDisappear(bool animated) {
    callSuper(typeid(FileManagerController), "viewWillDisappear", [&](bool a) { FileManagerController::viewWillDisappear(a); }, animated);
    removeGroupNotification();
}

void GroupSpaceFileController::addGroupNotification() {
    // Keeps one set of observers when the screen appears twice without disappearing between. A
    // second set would handle each result twice, for example with two toasts for one deletion.
    if (!groupObservers_.empty()) return;
    const std::weak_ptr<GroupSpaceFileController> weak =
        std::static_pointer_cast<GroupSpaceFileController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    groupObservers_.push_back(center.observe(TRANFGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        groupFileOnMain(weak, [note](GroupSpaceFileController& self) { self.transfGroupSpaceResult(note); });
    }));
    groupObservers_.push_back(
        center.observe(FSMDeleteFileDidFinishNotification, nullptr, [weak](const platform::Notification& note) {
            // The id and the code are read out before the thread hop, so the handler carries two
            // plain numbers. A missing error object becomes code 0, which counts as success.
            const std::int64_t fileId = note.userInfo.at(FSMObjectKey).toInt();
            const auto error = note.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>();
            const std::int64_t code = error ? error->error.code : 0;
            groupFileOnMain(weak, [fileId, code](GroupSpaceFileController& self) {
                self.deleteFileDidFinishNotification(fileId, code);
            });
        }));
}

void GroupSpaceFileController::removeGroupNotification() { groupObservers_.clear(); }

// --- Loading

void GroupSpaceFileController::sendGroupList(bool isReflesh, std::int64_t pageNum) {
    // A system folder with a nonzero media type is not listed through the group request, so
    // nothing is sent and curListTask is left alone.
    if (FileSystemManager::getMediaTypeWithSystemFolder(currentSFolderId) != 0) return;
    currentMediaType = 0;
    curListTask = FileSystemManager::instance().listGroupSpaceFiles(currentFolderId, spaceId, currentSFolderId, true,
                                                                    isReflesh, reqPageSize(), pageNum, false);
}

// Starts again from the first page and asks with isReflesh set. The selection is dropped, except
// in state 2, because its index paths refer to rows that the fresh list may move.
void GroupSpaceFileController::refreshTableViewDataSource() {
    reloading = true;
    if (fbState() != 2) cancelAllSelect();
    currentPageNum = 1;
    askedPageNum = 1;
    sendGroupList(true, 1);
}

void GroupSpaceFileController::moreloadTableViewDataSource() {
    reloading = true;
    if (fbState() != 2) cancelAllSelect();
    // currentPageNum already names the page to ask for, since folderDidChangeNotification raises
    // it after a full page. The lower bound covers a counter not yet started: 0 asks for page 1,
    // while 3 asks for page 3.
    askedPageNum = std::max<std::int64_t>(1, currentPageNum);
    sendGroupList(false, askedPageNum);
}

// The argument is ignored: the request always carries isReflesh, and the current page is asked for
// again instead of going back to page 1.
void GroupSpaceFileController::reloadFolder(bool) {
    progressInd()->startAnimating();
    sendGroupList(true, std::max<std::int64_t>(1, currentPageNum));
}

// --- Rows

void GroupSpaceFileController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                const IndexPath& indexPath) {
    // Row 0 is not a file row; tableViewHeightForRowAtIndexPath leaves its height to the base
    // class as well.
    if (indexPath.row == 0) return;
    // Swallows exactly one tap: the flag is cleared here, so the next tap acts normally.
    if (_bTapToNormal) {
        _bTapToNormal = false;
        return;
    }
    // While selecting, a tap adds the row and returns before the deselect below, so the row stays
    // marked.
    if (fbState() == 1) {
        selectedIndexPaths.push_back(indexPath);
        setBarItemEnable();
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto file = getLegalFileWithIndex(indexPath.row);
    if (!file) return;
    if (!file->isFile()) {
        std::shared_ptr<FileBrowserController> next;
        // The static makers do not follow the screen's class, so the tablet type is named
        // explicitly. The current folder becomes the next screen's system folder and its parent:
        // tapping folder 12 inside folder 7 gives folderId 12, systemFolderId 7 and parentFolderId
        // 7.
        if (platform::Device::isTablet())
            next = GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(file->fileId, currentFolderId, spaceId);
        else
            next = initLoadFolderIdInSystemFolderWithSpaceId(file->fileId, currentFolderId, spaceId);
        next->parentFolderId = currentFolderId;
        if (const auto nav = navigationController()) nav->pushViewController(next, true);
    } else if (fbState() == 0) {
        openPreviewWithIndexPathWithGroupSpaceId(indexPath, spaceId);
        groupSpaceRptOpFroupFile(file, 1);
    }
}

// The tablet row has no select-all pair, because there the header of GroupSpaceFileManager_iPad
// carries that button; setBarItemEnable leaves out the same two tags. An option without a
// highlighted image takes the simpler builder. The buttons are pictures, so the label is what a
// screen reader speaks.
BaseFileController::BarItems GroupSpaceFileController::optionToolbarItems() {
    struct GroupOption {
        const char* image;
        const char* highlighted;
        std::int64_t tag;
        const char* label;
    };
    static const GroupOption kPhone[] = {{"transfer.png", nullptr, kSaveToCloudTag, "转存"},
                                         {"toolbar_download.png", nullptr, kOpDownload, "下载"},
                                         {"toolbar_delete.png", nullptr, kOpDelete, "删除"},
                                         {"toolbar_cancel.png", nullptr, kOpCancelSelect2, "取消全选"},
                                         {"toolbar_selectall.png", nullptr, kOpSelectAll, "全选"}};
    static const GroupOption kTablet[] = {{"ipad_transfer.png", "ipad_transfer_click.png", kSaveToCloudTag, "转存"},
                                          {"iPad_Download.png", "iPad_Download_click.png", kOpDownload, "下载"},
                                          {"iPad_Delete.png", "iPad_Delete_click.png", kOpDelete, "删除"}};
    BarItems items;
    const auto add = [&](const GroupOption& option) {
        auto item = option.highlighted
                        ? barButtonItemWithImgNameWithHighImg(option.image, option.highlighted, option.tag)
                        : optionItemWithImageName(std::string(option.image), std::nullopt, option.tag);
        if (const auto& view = item->customView()) view->setAccessibilityLabel(option.label);
        items.push_back(std::move(item));
    };
    if (platform::Device::isTablet())
        for (const auto& option : kTablet) add(option);
    else
        for (const auto& option : kPhone) add(option);
    return items;
}

// Works out which actions the selection allows and keeps the answers in bCanTransfer and
// bCanDeleteFiles, which toolbarItemClicked checks again. An empty selection changes neither the
// flags nor the buttons.
void GroupSpaceFileController::setBarItemEnable() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    bCanTransfer = true;
    const std::string login = groupFileLogin();
    const auto creator = groupCreatorAccount();
    // The group's creator may delete any selection; others may delete a single file they created
    // themselves. A member with one own file selected gets the button, with two own files not. The
    // test for an empty login keeps a missing user from matching a file whose account is empty as
    // well.
    bCanDeleteFiles = (creator && !login.empty() && *creator == login) ||
                      (files.size() == 1 && files.front() && files.front()->creator &&
                       files.front()->creator->userAccount == login && !login.empty());
    std::vector<std::int64_t> tags;
    if (bCanTransfer) tags.push_back(kSaveToCloudTag);
    if (FileSystemManager::canDownload(&files)) tags.push_back(kOpDownload);
    if (bCanDeleteFiles) tags.push_back(kOpDelete);
    if (!platform::Device::isTablet()) {
        // One button takes both roles: with 3 of 10 rows selected it offers to select all, with 10
        // of 10 to clear the selection.
        if (files.size() < fileLists.size())
            tags.push_back(kOpSelectAll);
        else
            tags.push_back(kOpCancelSelect2);
    }
    addOptionItems(tags);
}

void GroupSpaceFileController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    switch (tag) {
    case kOpDelete:
        if (bCanDeleteFiles) deleteFiles();
        return;
    case kSaveToCloudTag:
        if (bCanTransfer) transferFiles();
        return;
    case kOpDownload:
        // The report reads the live selection, so it is sent before the base class acts on the
        // download.
        groupSpaceRptOpFroupFile(nullptr, 2);
        FileManagerController::toolbarItemClicked(tag, event);
        return;
    case kGroupFeedTag: {
        const auto nav = navigationController();
        if (!nav) return;
        std::shared_ptr<SingleSpaceFooterViewController> feed;
        if (platform::Device::isTablet())
            feed = std::make_shared<SingleSpaceFooterViewController_iPad>();
        else
            feed = std::make_shared<SingleSpaceFooterViewController>();
        feed->groupSpaceId = spaceId;
        // The feed takes this screen's place instead of lying on top of it: a stack of list and
        // files becomes list and feed, so going back from the feed leads to the list.
        auto stack = nav->viewControllers();
        if (!stack.empty()) stack.pop_back();
        stack.push_back(feed);
        nav->setViewControllers(stack, false);
        return;
    }
    default:
        FileManagerController::toolbarItemClicked(tag, event);
    }
}

void GroupSpaceFileController::deleteFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择删除的文件或文件夹");
        return;
    }
    // Exactly kBatchLimit files still pass. This return and the one for an empty selection come
    // before setFbState, so the user stays in selection mode and can correct the choice.
    if (files.size() > kBatchLimit) {
        groupFileToast("单次最多只能删除200个文件哦~", 1.5);
        return;
    }
    // The files and their ids are taken before the question is shown, so a list update behind the
    // alert cannot change what gets deleted. The extra reference keeps the screen alive while the
    // alert is open.
    const auto ids = selectedFileIds();
    const auto keep = shared_from_this();
    auto alert = std::make_shared<platform::ui::AlertView>("", "是否确定删除所选文件", "取消");
    alert->addButtonWithTitle("确定");
    // The added confirm button has index 1, after the cancel button at 0.
    if (alert->showModal() == 1) {
        // A new batch: the confirmations of an earlier one no longer count.
        canDeleteFileList.clear();
        // Holds file ids, not index paths. It is filled before the request goes out, because
        // deleteFilesFromCell removes only rows whose ids are listed here.
        indexPaths_copy = ids;
        FileSystemManager::instance().deleteFiles(files, currentFolderId);
    }
    // Selection ends whether the user confirmed or cancelled.
    setFbState(0);
}

// Sends one request per file, each aimed at the root folder. The report afterwards reads the
// selection again, so nothing may clear the selection before it; the result handler does so later
// by setting state 0.
void GroupSpaceFileController::transferFiles() {
    auto& manager = GroupSpaceListManager::instance();
    for (const auto& file : getSelectFiles())
        if (file) manager.transGroupSpaceFileOut(file->fileId, kRootFolderId, -1);
    groupSpaceRptOpFroupFile(nullptr, 3);
}

// Type 1 reports the single file passed in, as when a preview opens. Any other type ignores that
// argument and reports each selected file; the callers here use 2 for a download and 3 for saving
// out.
void GroupSpaceFileController::groupSpaceRptOpFroupFile(const FilePtr& file, std::int64_t opType) {
    auto& manager = GroupSpaceListManager::instance();
    if (opType == 1) {
        if (file) manager.groupSpaceReportData(spaceId, file->fileId, 1);
        return;
    }
    for (const auto& selected : getSelectFiles())
        if (selected) manager.groupSpaceReportData(spaceId, selected->fileId, opType);
}

// --- Menus

std::vector<platform::Value> GroupSpaceFileController::getMoreAction() {
    auto rows = FileManagerController::getMoreAction();
    rows.push_back(groupFileMenuRow("设置", "spaceSetting_white.png", kMoreSettingsTag));
    return rows;
}

void GroupSpaceFileController::showNoRightToast() { groupFileToast("无权限修改", 2); }

// The two checks treat unknown rights differently. Upload is refused only for "read", while a new
// folder needs exactly "write". So when getRights has no value, uploading goes ahead and creating
// a folder shows the toast.
void GroupSpaceFileController::moreActionWithTag(int tag) {
    const auto rights = getRights();
    switch (tag) {
    case kMoreUploadTag:
        if (rights != std::optional<std::string>("read"))
            uploadSheet = uploadActionWithDelegate(std::static_pointer_cast<platform::ui::ActionSheetDelegate>(selfManager()),
                                                   view());
        else
            showNoRightToast();
        break;
    case kMoreNewFolderTag:
        if (rights == std::optional<std::string>("write"))
            createFolder();
        else
            showNoRightToast();
        break;
    case kMoreSettingsTag:
        if (const auto nav = navigationController()) {
            auto settings = std::make_shared<NewSetGroupSpaceViewController>();
            settings->setGroupSpaceId(spaceId);
            nav->pushViewController(settings, false);
        }
        break;
    default:
        break;
    }
}

void GroupSpaceFileController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) {
    // Several sheets report to this delegate and the tag tells them apart; sheets other than the
    // upload sheet belong to the base class.
    if (sheet.tag() != kUploadSheetTag) {
        FileManagerController::actionSheetClickedButtonAtIndex(sheet, index);
        return;
    }
    if (index == 0) {
        // The cast gives both branches the same reference type, which the conditional needs. The
        // uploaders are shared instances, so the target folder is set before each use; otherwise a
        // folder set by another screen could still apply.
        PickImageUpload& uploader =
            platform::Device::isTablet() ? static_cast<PickImageUpload&>(Space_PickImageUpload::instance())
                                         : PickImageUpload::instance();
        uploader.setParentFolderId(currentFolderId);
        uploader.takeMediaFromPhotoLibrary(nullptr);
    } else if (index == 1) {
        auto& uploader = PickImageUpload::instance();
        if (uploader.canTakeMediaFromCamera()) {
            uploader.setParentFolderId(currentFolderId);
            uploader.noShouldBeShared = true;
            uploader.takeMediaFromCamera(0);
        } else {
            std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定")->show();
        }
    }
}

void GroupSpaceFileController::checkGroupSpace() {
    const auto nav = navigationController();
    if (!nav) return;
    // A cached record lets the information screen start with its data; without one it gets the
    // bare id.
    const auto cached = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(spaceId);
    auto info = cached ? GroupSpaceInfoController::initWithListSpaceInfo(cached) : GroupSpaceInfoController::initWithSpaceId(spaceId);
    nav->pushViewController(info, true);
}

// --- Results

void GroupSpaceFileController::transfGroupSpaceResult(const platform::Notification& note) {
    // Selection mode ends and the table is laid out again for success and failure alike. A
    // notification without an error counts as code 0, and a code with no case of its own gets the
    // general failure text.
    setFbState(0);
    setTableviewRect();
    const auto error = groupspace::errorOf(note.userInfo);
    const std::int64_t code = error ? error->code : 0;
    switch (code) {
    case 0: showOKToast("转存成功"); break;
    case 1000: showFailToast("转存失败,已存在同名文件"); break;
    case 6107: showFailToast("您今天可转存次数已达上限"); break;
    case 6108: showFailToast("转存文件超过大小限制"); break;
    case 6109:
    case 6110:
    case 6113: showFailToast("内容违规,转存失败"); break;
    default: showFailToast("转存失败"); break;
    }
}

void GroupSpaceFileController::deleteFileDidFinishNotification(std::int64_t fileId, std::int64_t code) {
    if (code == 0) {
        // A repeated confirmation is stored once. Failed deletions add nothing here, so their rows
        // stay in the list.
        if (std::find(canDeleteFileList.begin(), canDeleteFileList.end(), fileId) == canDeleteFileList.end())
            canDeleteFileList.push_back(fileId);
        deleteFilesFromCell();
    } else if (code == 2106) {
        groupFileToast("权限不足", 2);
    } else {
        groupFileToast("删除失败", 2);
    }
}

// Removes the rows that were both asked for and confirmed. With 5, 6 and 7 asked for and 6
// confirmed, row 6 goes, 5 and 7 keep waiting, and the confirmed list ends empty. The matches are
// gathered first because the second loop erases from indexPaths_copy, which would break a loop
// still walking over it.
void GroupSpaceFileController::deleteFilesFromCell() {
    std::vector<std::int64_t> used;
    for (const std::int64_t fileId : indexPaths_copy)
        if (std::find(canDeleteFileList.begin(), canDeleteFileList.end(), fileId) != canDeleteFileList.end())
            used.push_back(fileId);
    for (const std::int64_t fileId : used) {
        deleteFilesByFileId(fileId);
        std::erase(indexPaths_copy, fileId);
        std::erase(canDeleteFileList, fileId);
    }
    if (!used.empty()) allFileList = fileLists;
}

// --- GroupSpaceFileManager

void GroupSpaceFileManager::addGroupNotification() {
    // The base method's own check returns only from that method, so without this one a second call
    // would add the settings observer again. The base also has to go first: it registers nothing
    // once the list holds an entry.
    if (!groupObservers_.empty()) return;
    GroupSpaceFileController::addGroupNotification();
    const std::weak_ptr<GroupSpaceFileManager> weak = std::static_pointer_cast<GroupSpaceFileManager>(shared_from_this());
    groupObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        SETGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            groupFileOnMain(weak, [note](GroupSpaceFileManager& self) { self.setGroupSpaceInfoRecode(note); });
        }));
}

void GroupSpaceFileManager::setGroupSpaceInfoRecode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    const bool ok = !error || error->code == 0;
    platform::ui::ToastOverlay::makeToast(view(), ok ? "设置群空间属性成功" : "设置群空间属性失败", 2, "center");
}

// --- GroupSpaceFileManager_iPad

std::shared_ptr<GroupSpaceFileManager_iPad> GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(
    std::int64_t folderId, std::int64_t systemFolderId, std::int64_t spaceId) {
    return std::make_shared<GroupSpaceFileManager_iPad>(folderId, systemFolderId, spaceId);
}

std::shared_ptr<FileBrowserController> GroupSpaceFileManager_iPad::makeFolderScreen(std::int64_t folderId,
                                                                                    std::int64_t systemFolderId) {
    return initLoadFolderIdInSystemFolderWithSpaceId(folderId, systemFolderId, spaceId);
}

// The action receives the general screen type and casts it down, which holds because this class
// makes the item for itself.
BaseFileController::BarItems GroupSpaceFileManager_iPad::createRightItems() {
    auto settings = barButtonItemWithImgNameAction("spaceSetting.png", 0, [](BaseFileController& screen) {
        static_cast<GroupSpaceFileManager_iPad&>(screen).barBtnItemAction();
    });
    if (const auto& button = settings->customView()) {
        button->setAccessibilityLabel("群设置");
        button->setFrame({0, 0, 30, 30});
    }
    auto more = barButtonItemWithImgName("iPad_More.png", kMoreTag);
    if (const auto& button = more->customView()) button->setAccessibilityLabel("更多");
    return {more, settings};
}

// The button is built once and wrapped in a new bar item on each call, so its selected state
// survives a rebuilt bar. Its action holds the screen weakly, because the screen owns the button
// and a strong reference would keep both alive for good.
BaseFileController::BarItemPtr GroupSpaceFileController::createTopToolButtonItem() {
    if (!rightButton) {
        rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 30, 30));
        rightButton->setImage(platform::Image::named("GroupSpace_un.png"));
        rightButton->setImage(platform::Image::named("GroupSpace_Checked.png"), platform::ui::ControlState::Selected);
        rightButton->setTintColor(platform::Color::white());
        rightButton->setAccessibilityLabel("群按钮");
        const std::weak_ptr<GroupSpaceFileController> weak =
            std::static_pointer_cast<GroupSpaceFileController>(shared_from_this());
        rightButton->addAction("groupSpaceAction", platform::ui::ControlEvents::TouchUpInside,
                               [weak](platform::ui::Control&, const platform::ui::Event*) {
                                   if (const auto self = weak.lock()) self->groupSpaceAction();
                               });
    }
    return std::make_shared<platform::ui::BarButtonItem>(rightButton);
}

// Lets the base class lay out the filter, hides the star button and spreads the other two with
// equal gaps. With a mask 320 wide and buttons of 100, the gap is (320 - 200) / 3 = 40, so the
// buttons start at 40 and 180. The sum assumes both buttons are equally wide.
void GroupSpaceFileController::filterFileAction() {
    FileManagerController::filterFileAction();
    if (filter_StarBtn) filter_StarBtn->setHidden(true);
    if (!fileFilterMaskView || !filter_AllBtn || !filter_ImgBtn) return;
    const double gap = (fileFilterMaskView->frame().width() - 2 * filter_AllBtn->frame().width()) / 3;
    platform::Rect all = filter_AllBtn->frame();
    all.origin.x = gap;
    filter_AllBtn->setFrame(all);
    platform::Rect images = filter_ImgBtn->frame();
    images.origin.x = 2 * gap + images.width();
    filter_ImgBtn->setFrame(images);
}

// Gives the height a long name needs beyond the 21 points already in the row. A name measuring
// 40.5 adds 19, so the row becomes 79 high; one of 18 adds nothing and leaves 60. A missing file
// is measured as an empty name.
double GroupSpaceFileController::getCurrentChangeHigh(const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    const double width = platform::Device::isTablet() ? 190 : 207;
    const double height =
        sizeForIOS7WithFont(file ? file->fileName : std::string(), platform::Font::named("Helvetica", 15), {width, 63}).height;
    return height > 21 ? std::floor(height - 21) : 0;
}

std::optional<double> GroupSpaceFileController::tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                               const IndexPath& indexPath) {
    if (indexPath.row == 0) return FileManagerController::tableViewHeightForRowAtIndexPath(tableView, indexPath);
    return 60 + getCurrentChangeHigh(indexPath);
}

// On a phone inside a container the header goes into the container's view; on a tablet, or without
// a parent, the base class chooses.
std::shared_ptr<platform::ui::View> GroupSpaceFileManager::getHeaderViewParent() {
    if (!platform::Device::isTablet())
        if (const auto parent = parentViewController()) return parent->view();
    return GroupSpaceFileController::getHeaderViewParent();
}

std::shared_ptr<platform::ui::ScrollView> GroupSpaceFileManager::getObserveScrollView() { return myTableView; }

void GroupSpaceFileManager_iPad::setHeadViewAndNavigtaionBarWithEditing(bool editing) {
    // Leaving editing before any header was built has nothing to undo, and returning here avoids
    // building one just to hide it.
    if (!editing && !bgHeaderView) return;
    tabletselection::prepareHeader(*this);
    tabletselection::showHeader(*this, editing);
    // Each entry into editing starts with the select-all button unmarked.
    if (editing) tabletselection::setSelectAllButton(*this, false);
}

void GroupSpaceFileManager_iPad::selectBtnAction() { tabletselection::selectBtn(*this); }

void GroupSpaceFileManager_iPad::clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) {
    FileBrowserController::clickSelectAtCell(cell, indexPath);
    // Told after the row's mark changed, so the button follows the selection it now shows.
    std::size_t selectable = 0;
    // Entries with an id below 1 cannot be selected and must not count: with 12 entries, 2 of them
    // virtual, the button turns on at 10 selected rows. The test for an empty selection stops a
    // folder without selectable rows from showing as fully selected, since 0 would equal 0.
    for (const auto& file : fileLists)
        if (file->fileId > 0) ++selectable;
    tabletselection::setSelectAllButton(*this, !selectedIndexPaths.empty() && selectedIndexPaths.size() == selectable);
    showTView();
}

// The tablet shows the settings in a modal with its own navigation holder, where moreActionWithTag
// pushes them onto the current stack.
void GroupSpaceFileManager_iPad::barBtnItemAction() {
    auto settings = std::make_shared<NewSetGroupSpaceViewController_iPad>();
    settings->setGroupSpaceId(spaceId);
    const auto holder = CustomBarNavationController::load(shared_from_this());
    holder->setViewControllers({settings}, false);
    CustomModal::showCustomModal(holder, true, true);
}

void GroupSpaceFileManager_iPad::folderDidChangeNotification(const Note& note) {
    const std::int64_t folderId = note.userInfo.at(FSMObjectKey).toInt();
    const std::int64_t systemFolderId = note.userInfo.at(FSMSystemFolderIdKey).toInt();
    FileList list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    // The folder has to match, and the system folder id decides the rest. Values from -9999 up
    // count for any screen, values of -10001 and below only when equal to currentSFolderId, and
    // -10000 never counts. So -10005 is accepted only by a screen whose currentSFolderId is
    // -10005.
    const bool counts = folderId == currentFolderId &&
                        (systemFolderId >= -9999 || (systemFolderId <= -10001 && systemFolderId == currentSFolderId));
    if (counts) {
        curListTask.reset();
        if (fileLists.empty()) _noHasMore = false;
        // During selection the new list is not put in, because selectedIndexPaths holds row
        // positions and changed rows would make them point at other files.
        if (fbState() == 1) {
            progressInd()->stopAnimating();
        } else {
            setDataArray(list);
            allFileList = fileLists;
            upDateCells(fileLists);
        }
        // Counted after the list was replaced, so it describes the rows now held; ids below 1 mark
        // virtual entries.
        _nVirtual = std::count_if(fileLists.begin(), fileLists.end(), [](const FilePtr& file) { return file->fileId < 1; });
        const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
        const std::int64_t code = error ? error->error.code : 0;
        // This code closes the screen, so the message goes on the main window, where it outlasts
        // the view being popped. Among the other codes, 0, 2004 and 4000 leave the tip text
        // unchanged.
        if (code == 6019) {
            if (const auto nav = navigationController()) nav->popViewController(true);
            if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, "因本群被举报，已被冻结");
        } else if (code != 0 && code != 2004 && code != 4000) {
            foldTipLabel()->setText("网络异常！");
        }
    }
    // A page as long as requested suggests that more follow. With a page size of 50, a list of 50
    // moves the counter from 1 to 2 and one of 49 leaves it; the next loading step asks for the
    // page the counter then names.
    if (static_cast<std::int64_t>(list.size()) >= reqPageSize() && changedFolderId == 0) ++currentPageNum;
}
