// The file browser screen: the operations that hand the selection or the folder to other features
// (sharing, group spaces, casting, upload, viewing), the base operation and upload sheets.
#include <algorithm>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "files/FileSystemManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/FileListWorkerViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/browser/ShareFileCell.h"
#include "platform/ui/button.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "shell/base/CustomBarNavationController.h"
#include "shell/base/IconTitleTipViewController.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace {

// Yields 0 when the notification carries no error object. Both group-space result handlers treat 0
// as success, so a missing error counts as a success.
std::int64_t handOffErrorCode(const platform::Notification& note) {
    if (const auto error = note.userInfo.at(GROUPSPACEERROR).asObject<FSMErrorObject>()) return error->error.code;
    return 0;
}

// The name in the group-space questions, between double quotation marks.
std::string handOffQuoted(const std::string& prefix, const std::string& name, const std::string& suffix) {
    // With the prefix 是否取消, the name Docs and the suffix 群空间, the question reads 是否取消"Docs"群空间.
    return prefix + "\"" + name + "\"" + suffix;
}

}  // namespace

// Forwards the sheet and popover calls to the screen, which subclasses may make a sheet delegate
// of their own.
class FileBrowserController::HandOffDelegate : public platform::ui::ActionSheetDelegate,
                                               public platform::ui::PopoverControllerDelegate {
public:
    // The screen keeps this object in handOffDelegate_, so a strong pointer back would form a
    // cycle and neither would be freed. With the weak one, calls that arrive after the screen is
    // gone are dropped.
    explicit HandOffDelegate(std::weak_ptr<FileBrowserController> screen) : screen_(std::move(screen)) {}
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) override {
        if (const auto screen = screen_.lock()) screen->baseSheetClickedButtonAtIndex(sheet, index);
    }
    void popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) override {
        if (const auto screen = screen_.lock()) screen->sharePopoverDidDismiss(popover);
    }

private:
    std::weak_ptr<FileBrowserController> screen_;
};

// Built on first use and then shared by both sheets and the share popover, which is why the click
// handler has to tell the sheets apart by tag.
const std::shared_ptr<FileBrowserController::HandOffDelegate>& FileBrowserController::handOffDelegate() {
    if (!handOffDelegate_) handOffDelegate_ = std::make_shared<HandOffDelegate>(self());
    return handOffDelegate_;
}

// --- Sheets

std::shared_ptr<platform::ui::ActionSheet> FileBrowserController::selectActionSheet() {
    // This table is also what baseSheetClickedButtonAtIndex uses to turn a button index into an
    // action, so it must keep the order of the buttons and not change while the sheet is open.
    actionSheetTitles.clear();
    const auto add = [&](std::int32_t tag, const char* title) { actionSheetTitles.push_back({tag, title}); };
    // Optional entries shift the button indexes but not the tags. With two files selected and
    // nothing to paste, the tags are 0, 2, 4, 6, so index 1 gives tag 2 and cuts. A new entry
    // needs a matching case in the click handler.
    add(0, "复制");
    if (FileSystemManager::instance().canPasteFilesToFolder(currentFolderId, currentSFolderId)) add(1, "粘贴");
    add(2, "剪切");
    // Renaming is offered for exactly one selected row.
    if (selectedIndexPaths.size() == 1) add(3, "重命名");
    add(4, "删除");
    add(6, "新建文件夹");
    return optionActionWithDelegate(handOffDelegate(), view(), actionSheetTitles);
}

// No title table is filled for this sheet; its clicks are read by fixed position, 0 for the
// library and 1 for the camera.
void FileBrowserController::showUploadSheet() { uploadActionWithDelegate(handOffDelegate(), view()); }

void FileBrowserController::baseSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) {
    if (sheet.tag() == kBaseOperationSheetTag) {
        // Checked before the cast below, because a negative index converted to an unsigned size
        // would become a huge subscript.
        if (index == sheet.cancelButtonIndex() || index < 0 ||
            index >= static_cast<std::int64_t>(actionSheetTitles.size()))
            return;
        switch (actionSheetTitles[static_cast<std::size_t>(index)].asTag) {
        case 0: copyFiles(); break;
        case 1: pasteFilesToFolder(); break;
        case 2: cutFiles(); break;
        case 3: renameFile(); break;
        case 4: deleteFiles(); break;
        case 6: createFolder(); break;
        default: break;
        }
    } else if (sheet.tag() == kUploadSheetTag) {
        if (index == 0) pickFromLibrary();
        else if (index == 1) pickFromCamera();
    }
}

// --- Sharing

void FileBrowserController::shareFile(const platform::ui::Event* event) {
    // Stays null on phones and when there is no event. If several touches qualify, the last one
    // wins. Touches of other windows are skipped, unless there is no main window to compare with.
    std::shared_ptr<platform::ui::View> sender;
    if (platform::Device::isTablet() && event) {
        const auto window = Util::mainWindow();
        for (const auto& touch : event->allTouches())
            if (touch && touch->view() && (!window || touch->window() == window)) sender = touch->view();
    }
    shareFileWithSender(sender);
}

// The result holds either a local image name or a remote address with its cache location, not
// both. Files of media type 1 take the first address that is filled in, from large to small;
// without one they fall back to the icon, as other types do.
FileBrowserController::SharePicture FileBrowserController::sharePictureOf(const CARespFile& file) const {
    auto& facade = FileSystemManager::instance();
    if (facade.getFileMediaType(file) == 1) {
        const std::pair<const std::string*, const char*> addresses[] = {
            {&file.iconLargeUrl, "max600"}, {&file.iconMediumUrl, "iconMediumUrl"}, {&file.iconSmallUrl, "smallUrl"}};
        // The suffix travels with its address, so each size gets its own cache name. If the large
        // address is empty and the medium one is set, the result is the medium address cached
        // under "iconMediumUrl".
        for (const auto& [address, suffix] : addresses)
            if (!address->empty()) return {"", *address, Util::iconCacheURLWithFileId(file.fileId, suffix)};
    }
    return {facade.getIconWithFile(file, currentSFolderId), "", ""};
}

// Phones push the share screen for the whole selection, while tablets show a popover for the first
// selected file only. In both cases the picture comes from the first file.
void FileBrowserController::shareFileWithSender(const std::shared_ptr<platform::ui::View>& sender) {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择分享的文件");
        return;
    }
    const auto first = files.front();
    const SharePicture picture = sharePictureOf(*first);
    // The share screen comes from an installed maker. If none is installed, or it returns nothing,
    // the request ends without a message.
    const auto& maker = FileListHandOffs::installed().shareSheet;
    if (!maker) return;
    if (!platform::Device::isTablet()) {
        auto share = maker(files, picture.image, picture.url, picture.cache, fileLists, false);
        if (const auto navigation = navigationController(); navigation && share) navigation->pushViewController(share, true);
        return;
    }
    // Keeps its default value when there is no sender or no toolbar, and the popover is still
    // presented from it.
    platform::Rect rect;
    if (sender && myToolbar) {
        rect = sender->convertRectToView(sender->bounds(), myToolbar.get());
        if (const auto navigation = navigationController())
            rect = myToolbar->convertRectToView(rect, navigation->view().get());
    }
    // The share screen and its popover are both held in members, so they outlive this call. They
    // are also linked to each other, and sharePopoverDidDismiss undoes that.
    cmnShareVct = maker(HandOffFiles{first}, picture.image, picture.url, picture.cache, HandOffFiles{first}, true);
    if (!cmnShareVct) return;
    popvCtl = std::make_shared<platform::ui::PopoverController>(cmnShareVct);
    cmnShareVct->setPopoverCtr(popvCtl);
    popvCtl->setDelegate(handOffDelegate());
    popvCtl->setPopoverContentSize({390, 483});
    popvCtl->presentPopoverFromRect(rect, *view(), platform::ui::PopoverArrowDirectionAny, true);
}

// The argument is left unread because releasing popvCtl may drop the last reference to that very
// popover. A second call is harmless: it finds cmnShareVct empty and returns.
void FileBrowserController::sharePopoverDidDismiss(platform::ui::PopoverController&) {
    popvCtl.reset();
    if (!cmnShareVct) return;
    cmnShareVct->hidePopoverController();
    cmnShareVct->setPopoverCtr(nullptr);
    cmnShareVct.reset();
}

void FileBrowserController::addShareFileController() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择分享文件");
        return;
    }
    // A single folder among the selected items rejects the whole request; the files are not shared
    // without it.
    if (std::any_of(files.begin(), files.end(), [](const FilePtr& file) { return !file->isFile(); })) {
        showPlainAlert("无法分享文件夹");
        return;
    }
    const auto& maker = FileListHandOffs::installed().addContactScreen;
    // The screen passes itself as the delegate, and the outcome comes back through
    // AddContactResult.
    auto contacts = maker ? maker(files, std::static_pointer_cast<AddContactDelegate>(self())) : nullptr;
    if (!contacts) return;
    auto navigation = std::make_shared<platform::ui::NavigationController>(contacts);
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    if (const auto root = Util::rootViewController()) root->presentViewController(navigation, true);
}

void FileBrowserController::AddContactResult(bool shared) {
    // Editing ends only after a successful share, so otherwise this handler leaves the mode as it
    // was. The qualified name runs the base version even if setEditing is overridden.
    if (shared) BaseFileController::setEditing(false, true);
}

// --- Group spaces

void FileBrowserController::createGroupSpace() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // Only the first selected item is used, here and in the two methods that carry out the answer.
    const auto& folder = files.front();
    // The tag is what tells the two questions apart when the answer arrives. These alerts report
    // to the screen itself, not to handOffDelegate.
    const auto ask = [&](const std::string& message, std::int64_t tag) {
        auto alert = std::make_shared<platform::ui::AlertView>("提示", message, "取消");
        alert->addButtonWithTitle("确定");
        alert->setDelegate(self());
        alert->setTag(tag);
        alert->show();
    };
    // A nonzero id means the folder already has a group space, so the same command offers to
    // cancel it. Otherwise tablets open the creation screen at once, and phones ask for
    // confirmation first.
    if (folder->groupSpaceId != 0) {
        ask(handOffQuoted("是否取消", folder->fileName, "群空间"), kCancelGroupSpaceAlertTag);
    } else if (platform::Device::isTablet()) {
        const auto& maker = FileListHandOffs::installed().createGroupSpaceOfFolder;
        const auto create = maker ? maker(folder) : nullptr;
        if (!create) return;
        const auto navigation = CustomBarNavationController::load(self());
        navigation->setViewControllers({create}, false);
        CustomModal::showCustomModal(navigation, true, false);
    } else {
        ask(handOffQuoted("是否使用", folder->fileName, "创建群空间"), kCreateGroupSpaceAlertTag);
    }
}

// The selection is read again rather than carried over from the question, so it may be empty by
// now. The indicator started here is stopped in createGroupSpaceRecode.
void FileBrowserController::createGroupSpaceSure() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    progressInd()->startAnimating();
    GroupSpaceListManager::instance().newCreatGroupSpace(files.front()->fileName, files.front()->fileId, "");
}

void FileBrowserController::cancelGroupSpaceSure() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    progressInd()->startAnimating();
    // The request carries only the space id; the file id is passed beside it.
    CAReqCancelGroupSpace request;
    request.groupSpaceId = files.front()->groupSpaceId;
    GroupSpaceListManager::instance().cancelGroupSpace_Manager(request, files.front()->fileId);
}

// Two error codes have their own messages and any other nonzero code gets the general one. Every
// outcome then ends with setFbState(0).
void FileBrowserController::createGroupSpaceRecode(const Note& note) {
    progressInd()->stopAnimating();
    const std::int64_t code = handOffErrorCode(note);
    const auto space = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
    if (code == 6000) {
        platform::ui::ToastOverlay::makeToast(view(), "创建群空间数目超出限制", 2, "center");
    } else if (code == 6022) {
        // The tip is built once and reused by later failures.
        if (!tipController) {
            tipController = IconTitleTipViewController::initWithIconName("icon_warning", "输入敏感词啦，请更换");
            tipController->setSureBtnTitle("知道了");
        }
        // Shown only when it is not already in a window, so repeated failures do not put it up
        // twice.
        if (!tipController->isViewLoaded() || !tipController->view()->window())
            tipController->popFillInView(Util::mainWindow());
    } else if (code != 0) {
        showBottomToast("创建群空间失败", 2);
    } else if (platform::Device::isTablet()) {
        showBottomToast("创建群空间成功", 2);
        // The settings screen needs the returned space record, which can be absent even when no
        // error was reported. The success toast appears either way.
        if (!selectedIndexPaths.empty() && space) {
            const auto& maker = FileListHandOffs::installed().groupSpaceSettings;
            const auto settings = maker ? maker(space->groupSpaceId, space->folderName.value_or("")) : nullptr;
            const auto navigation = navigationController();
            if (settings && navigation) navigation->pushViewController(settings, false);
        }
    } else if (const auto navigation = navigationController()) {
        // The order matters: the file screen goes on first without animation and the member picker
        // on top of it, so going back from the picker lands in the new space.
        if (const auto& maker = FileListHandOffs::installed().newSpaceFileManage)
            if (auto container = maker(space)) navigation->pushViewController(container, false);
        if (const auto& picker = FileListHandOffs::installed().createSpaceSelectMember)
            if (auto members = picker(space)) navigation->pushViewController(members, true);
    }
    setFbState(0);
}

void FileBrowserController::cancelGroupSpaceRecode(const Note& note) {
    progressInd()->stopAnimating();
    if (handOffErrorCode(note) != 0) {
        showBottomToast("取消群空间失败", 2);
    } else {
        showBottomToast("取消群空间成功", 2);
        if (!selectedIndexPaths.empty()) {
            const auto path = selectedIndexPaths.front();
            // The cast gives null when the row has no cell or one of another type, and then only
            // the icon update is skipped.
            if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(path)))
                cell->iconView->setImage(platform::Image::named("icon_folder.png"));
            // Clearing the id in the list's own record makes createGroupSpace offer creation again
            // instead of cancelling.
            if (const auto file = getLegalFileWithIndex(path.row)) file->groupSpaceId = 0;
        }
    }
    // Unlike after creation, tablets keep their current state here.
    if (!platform::Device::isTablet()) setFbState(0);
}

// --- Casting

void FileBrowserController::pushToDlna() {
    const auto files = getSelectFiles();
    if (files.size() != 1) return;
    const auto& file = files.front();
    // The picker receives only entries of the same media type, so the index must be counted in
    // this narrowed list. For a photo, song A and song B with song B selected, it is 1, not 2.
    const auto list = FileSystemManager::getSpecifyTypeData(file->mediaType, fileLists);
    // Compares pointers, not file ids, so it matches only the same object. If there is no match,
    // the picker starts at 0.
    const auto found = std::find_if(list.begin(), list.end(), [&](const FilePtr& entry) { return entry == file; });
    const std::int64_t index = found == list.end() ? 0 : found - list.begin();
    const auto& maker = FileListHandOffs::installed().dlnaDevicePicker;
    if (!maker) return;
    auto picker = maker(list, index, std::static_pointer_cast<CADlnaDeviceDelegate>(self()));
    if (!picker) return;
    // Held in a member because DlnaDeviceSelectedRes has to close this panel once a device is
    // chosen.
    floatingController = std::make_shared<platform::ui::FloatingPanelController>();
    if (const auto root = Util::rootViewController()) floatingController->showInView(root->view(), picker, true);
}

void FileBrowserController::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    // The panel is closed before the maker is checked, so it goes away even when no control screen
    // can be opened.
    if (floatingController) floatingController->dismissAnimated(false);
    floatingController.reset();
    const auto& maker = FileListHandOffs::installed().dlnaControlScreen;
    if (!maker) return;
    const auto files = getSelectFiles();
    // The flag is true only if the first selected file has media type 1; an empty selection gives
    // false.
    const auto control = maker(result, !files.empty() && files.front()->mediaType == 1);
    if (const auto navigation = navigationController(); navigation && control) navigation->pushViewController(control, true);
}

// --- Upload into the folder

void FileBrowserController::uploadFileAction() {
    if (!platform::Device::isTablet()) {
        showUploadSelect();
        return;
    }
    // An earlier popover is dismissed before the member is overwritten, since afterwards nothing
    // here could reach it.
    if (popController) popController->dismissPopoverAnimated(true);
    if (!fileuploadViewController) return;
    popController = std::make_shared<platform::ui::PopoverController>(fileuploadViewController);
    if (fileUploadMaskView) popController->setPopoverContentSize(fileUploadMaskView->frame().size);
    platform::Rect from;
    // A frame is expressed in the coordinates of the superview, so the conversion starts there and
    // not from the button itself.
    if (uploadBtn && uploadBtn->superview())
        from = uploadBtn->superview()->convertRectToView(uploadBtn->frame(), view().get());
    popController->presentPopoverFromRect(from, *view(), platform::ui::PopoverArrowDirectionDown, true);
}

// Maps the upload menu's tags to its actions; any other tag is ignored.
void FileBrowserController::operationWithTag(std::int64_t tag) {
    if (tag == 1) imageUploadAction();
    else if (tag == 2) cameraUploadAction();
    else if (tag == 3) createUploadAction();
}

// Closes the menu in either form, popover or mask view, and tolerates both being absent.
void FileBrowserController::closeUploadMenu() {
    if (popController) popController->dismissPopoverAnimated(false);
    if (fileUploadMaskView) fileUploadMaskView->setHidden(true);
}

void FileBrowserController::imageUploadAction() {
    closeUploadMenu();
    pickFromLibrary();
}

void FileBrowserController::cameraUploadAction() {
    closeUploadMenu();
    pickFromCamera();
}

void FileBrowserController::createUploadAction() {
    if (popController) popController->dismissPopoverAnimated(false);
    // Phones return to state 0 before the folder is created, a step the library and camera actions
    // do not take.
    if (!platform::Device::isTablet()) setFbState(0);
    if (fileUploadMaskView) fileUploadMaskView->setHidden(true);
    createFolder();
}

void FileBrowserController::pickFromLibrary() {
    auto* picker = UploadStarter::installed();
    if (!picker) return;
    // The destination must be set before the picker starts, because the call that starts it does
    // not name a folder. Without an installed picker nothing happens, whereas the camera path
    // shows an alert.
    picker->setParentFolderId(currentFolderId);
    picker->takeMediaFromPhotoLibrary(nullptr);
}

void FileBrowserController::pickFromCamera() {
    auto* picker = UploadStarter::installed();
    // A missing picker and an unavailable camera are reported with the same message.
    if (!picker || !picker->canTakeMediaFromCamera()) {
        showPlainAlert("照相机不可用");
        return;
    }
    picker->setParentFolderId(currentFolderId);
    picker->takeMediaFromCamera(0);
}

// --- Viewing

void FileBrowserController::openPreviewWithIndexPath(const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    // A row without a file opens nothing. openPreviewWithIndexPathWithGroupSpaceId relies on this
    // check too.
    if (!file) return;
    BrowserTransferHooks::openFileOfList(file, fileLists, navigationController(), currentFolderId, currentSFolderId,
                                         currentSFolderId,
                                         FileSystemManager::instance().getIconWithFile(*file, currentSFolderId));
}

void FileBrowserController::openPreviewWithIndexPathWithGroupSpaceId(const IndexPath& indexPath,
                                                                     std::int64_t groupSpaceId) {
    // The id is written into the list's own record before opening, so it stays there after the
    // preview is closed.
    if (const auto file = getLegalFileWithIndex(indexPath.row)) file->groupSpaceId = groupSpaceId;
    openPreviewWithIndexPath(indexPath);
}
