// The move-target screens: the folder list, the folder rows, opening a folder, move-here and the
// move result.
#include "files/browser/MoveFileViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileNameRules.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"

// Shows one folder's sub-folders at a time and pastes the clipboard into the folder on screen. A
// reload goes through requstFolder to the cloud API, whose answer returns in listFilesResponse and
// is applied on the main thread by applyFolderList. Tapping a row pushes another screen of the
// same kind, unless the clipboard rules that folder out. Move-here starts the paste and puts up a
// progress view; moveFileDidFinishNotification later ends the flow or leaves the screen up. The
// clipboard lives in FileSystemManager, so the levels of the flow share it.
CV_REGISTER_CLASS(MoveFileViewController, "MoveFileViewController", "FileBrowserController");
CV_REGISTER_CLASS(MoveFileViewController_iPad, "MoveFileViewController_iPad", "MoveFileViewController");

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMoveBarHeight = 44;

// Shown in the main window instead of the screen's own view, so the text stays visible when the
// move flow closes right after it, as it does on success.
void moveToast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 1.0, "bottom");
}

// The handler is a pointer to a BaseFileController member, and calling a virtual method through it
// runs the override of the actual screen. The lambda holds the screen weakly: the screen's view
// tree owns the button, so a strong capture would be a cycle. With an owner of another type the
// weak pointer is empty and a tap runs no handler.
std::shared_ptr<platform::ui::Button> moveBarButton(const std::shared_ptr<platform::Object>& owner, const char* title,
                                                    const char* action, const Rect& frame,
                                                    void (BaseFileController::*handler)()) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(43, 132, 206));
    const std::weak_ptr<BaseFileController> weak = std::dynamic_pointer_cast<BaseFileController>(owner);
    button->addTarget(owner, action, platform::ui::ControlEvents::TouchUpInside,
                      [weak, handler](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto screen = weak.lock()) ((*screen).*handler)();
                      });
    return button;
}

}  // namespace

// The browser's layout with the move bar along the bottom: cancel on the left, move-here on the
// right.
CV_REGISTER_NIB(MoveFileViewController::kMoveNibName, [](const std::shared_ptr<platform::Object>& owner) {
    // Loading with the same owner lets the browser's layout connect to this screen. Its first
    // object must be the root view, because the bar is sized from it and added to it.
    auto objects = platform::ui::Nib::load("BaseFileController", owner);
    const auto root = std::dynamic_pointer_cast<platform::ui::View>(objects.front());
    const Rect bounds = root->bounds();
    // With a root 568 high the bar starts at 568 - 44 = 524. The flexible top margin set below
    // keeps it at the bottom edge when the root is resized later.
    auto bar = std::make_shared<platform::ui::View>(
        Rect(0, bounds.size.height - kMoveBarHeight, bounds.size.width, kMoveBarHeight));
    bar->setBackgroundColor(Color::rgb(250, 250, 250));
    bar->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    const double half = bounds.size.width / 2;
    // Each button keeps its half of the bar as the screen takes its panel's width (the tablet's).
    auto cancel = moveBarButton(owner, "取消", "cancelBtn_MoveFile:", Rect(0, 0, half, kMoveBarHeight),
                                &BaseFileController::cancelBtn_MoveFile);
    cancel->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleRightMargin);
    bar->addSubview(cancel);
    auto moveHere = moveBarButton(owner, "移动到此处", "moveToHereBtn_MoveFile:", Rect(half, 0, half, kMoveBarHeight),
                                  &BaseFileController::moveToHereBtn_MoveFile);
    moveHere->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleLeftMargin);
    bar->addSubview(moveHere);
    // The bar starts hidden and is shown by viewWillAppear, which finds it through the screen's
    // fileOperMaskView set here.
    bar->setHidden(true);
    root->addSubview(bar);
    if (const auto screen = std::dynamic_pointer_cast<BaseFileController>(owner)) screen->fileOperMaskView = bar;
    return objects;
});

MoveFileViewController::MoveFileViewController(std::int64_t folderId, std::int64_t systemFolderId)
    : FileBrowserController(kMoveNibName, folderId, systemFolderId) {}

std::shared_ptr<MoveFileViewController> MoveFileViewController::initLoadFolderId(std::int64_t folderId,
                                                                                 std::int64_t systemFolderId) {
    return std::make_shared<MoveFileViewController>(folderId, systemFolderId);
}

std::shared_ptr<MoveFileViewController> MoveFileViewController::makeMoveScreen(std::int64_t folderId,
                                                                              std::int64_t systemFolderId) {
    return std::make_shared<MoveFileViewController>(folderId, systemFolderId);
}

std::shared_ptr<MoveFileViewController> MoveFileViewController::moveSelf() {
    return std::static_pointer_cast<MoveFileViewController>(self());
}

std::string MoveFileViewController::cellIdentifierAndNibName() {
    return platform::Device::isTablet() ? "FileListCell_iPad" : FileBrowserController::cellIdentifierAndNibName();
}

// Both edges are compared in the coordinates of the table's superview, since the table's frame is
// expressed there. A bar bottom at 64 over a table starting at 0 gives 64; a table that already
// starts at 64 gives 0, and one starting lower is held at 0. The conversion means something only
// when table and bar are in the same window, hence the fixed title height until then or while the
// bar is hidden.
double MoveFileViewController::getFirstCellHeight() {
    const auto navigation = navigationController();
    const std::shared_ptr<platform::ui::NavigationBar> bar = navigation ? navigation->navigationBar() : nullptr;
    const auto table = myTableView;
    if (!bar || bar->isHidden() || !table || !table->superview() || !table->window() || table->window() != bar->window())
        return getTitleHeight();
    const auto list = table->superview();
    const double barBottom = bar->convertRectToView(bar->bounds(), list.get()).maxY();
    return std::max(0.0, barBottom - table->frame().minY());
}

// --- Life cycle

void MoveFileViewController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    const bool tablet = platform::Device::isTablet();
    navigationItem()->setTitle(titleStr);
    if (tablet) setTitle(titleStr);
    // The root folder has no level above it to go back to, so its left button closes the whole
    // flow. Deeper folders don't get this button.
    if (currentFolderId == kRootFolderId) {
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 40, 30));
        if (tablet) {
            button->setTitle("返回");
            button->setTitleColor(Color::black());
        } else {
            button->setImage(platform::Image::named("clickd.png"));
        }
        // The screen owns its navigation item, and through it this button, so the action must not
        // hold the screen strongly.
        const std::weak_ptr<MoveFileViewController> weak = moveSelf();
        button->addTarget(moveSelf(), "navBackPoppverViewController", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto screen = weak.lock()) screen->navBackPoppverViewController();
                          });
        navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(button));
    }
    if (tablet) styleTabletBar();
}

// The tablet panel's bar: white with the blue title. The app's custom bar takes the colours and
// the back image; the plain bar of the panel's navigation takes them as its tint and title colour.
void MoveFileViewController::styleTabletBar() {
    const auto navigation = navigationController();
    const auto bar = navigation ? navigation->navigationBar() : nullptr;
    // Without a navigation controller there is no bar to colour yet; viewWillAppear calls this
    // again on a tablet.
    if (!bar) return;
    const Color title = Color::rgb(43, 132, 206);
    if (const auto custom = std::dynamic_pointer_cast<UserCustomNavigationBar>(bar)) {
        custom->setTitleColor(title);
        custom->setBackgroundColor(Color::white());
        custom->setLeftItemImage(platform::Image::named("ipad_filebkNav.png"));
    }
    bar->setBarTintColor(Color::white());
    // The attributes are read, changed and written back, so that the title's other attributes keep
    // their values.
    auto attributes = bar->titleTextAttributes();
    attributes.color = title;
    bar->setTitleTextAttributes(attributes);
}

void MoveFileViewController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    if (fileOperMaskView) fileOperMaskView->setHidden(false);
    setTableviewRect();
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(self(), true, platform::Image(),
                                                                   Util::defaultNavigationBarImage());
    // This has to follow the bar set-up above, which is handed the default bar image and would
    // otherwise have the last word on the bar's look.
    if (platform::Device::isTablet()) styleTabletBar();
}

void MoveFileViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewDidDisappear", [&](bool a) { FileBrowserController::viewDidDisappear(a); }, animated);
    // The progress view is a child of the main window, so it doesn't go away with this screen's
    // view. After a successful move this is the place that takes it down.
    if (waitProgHub) waitProgHub->removeFromSuperview();
}

// --- The folder list

void MoveFileViewController::reloadFolder(bool) {
    // The force flag makes no difference here: a reload sends a new request either way.
    reloading = true;
    requstFolder();
}

void MoveFileViewController::refreshTableViewDataSource() {
    reloading = true;
    requstFolder();
}

// Asks for page 1 with room for 5000 entries. That page is the whole list, because the load-more
// hook is empty on this screen. The answer comes back to listFilesResponse, as the screen passes
// itself as the delegate.
void MoveFileViewController::requstFolder() {
    CAReqListFile request;
    request.folderId = currentFolderId;
    request.recursive = loadListRecursive() ? 1 : 0;
    request.iconOption = 15;
    request.pageNum = 1;
    request.pageSize = kListPageSize;
    request.mediaAttr = 1;
    request.fileType = 2;
    request.mediaType = 0;
    FileSystemManager::orderByWithFileLoadMore(currentFolderId, request);
    CloudAPI::instance().listFiles(request, moveSelf());
}

void MoveFileViewController::listFilesResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespListFiles> listFiles,
                                               const platform::Value&, const CloudAPIError& error) {
    // A missing list becomes an empty one and the error travels with it. The entries are copied
    // out of the response, so the work posted below doesn't depend on the response object.
    FileList list;
    if (listFiles && listFiles->fileList) list = *listFiles->fileList;
    // An answer that arrives after the screen has gone is dropped, because the weak pointer no
    // longer locks.
    const std::weak_ptr<MoveFileViewController> weak = moveSelf();
    auto apply = [weak, list = std::move(list), error] {
        if (const auto screen = weak.lock()) screen->applyFolderList(list, error);
    };
    // The lists and cells may be touched on the main thread only. An answer already there is
    // applied at once; one from another thread is queued.
    if (platform::RunLoop::isMainThread())
        apply();
    else
        platform::RunLoop::main().post(std::move(apply));
}

void MoveFileViewController::applyFolderList(const FileList& list, const CloudAPIError& error) {
    // A list that could not be read says so instead of calling the folder empty.
    noteListError(error);
    // The order matters: setDataArray fills fileLists, which the copy, the count and the cell
    // update then read. After a failed request without a list this clears the earlier rows too.
    setDataArray(list);
    allFileList = fileLists;
    // Counts the entries whose id is below 1: ids -3, 0 and 25 give 2.
    _nVirtual = std::count_if(fileLists.begin(), fileLists.end(), [](const FilePtr& file) { return file->fileId < 1; });
    upDateCells(fileLists);
}

void MoveFileViewController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    if (!cell || !file || file->isFile()) return;
    const bool tablet = platform::Device::isTablet();
    cell->nameLabel->setText(file->fileName);
    // Table cells are reused and this cell type also serves file rows, so visibility, accessory
    // and the file flag are set afresh each time instead of being taken as defaults.
    cell->prepTimeLabel->setHidden(false);
    cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
    cell->isFile = false;
    cell->fileId = file->fileId;
    cell->selectButton->setHidden(true);
    cell->fileSizeLabel->setHidden(true);
    cell->startFavorite->setHidden(true);
    // Unlike the other controls used here, this one may be absent from the cell, so it is tested
    // first.
    if (cell->downButton) cell->downButton->setHidden(true);
    if (tablet) {
        cell->prepTimeLabel->setText(APIUtil::stringFromDateShort(file->lastOpTime()).value_or(""));
        cell->nameLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    } else {
        cell->prepTimeLabel->setText(APIUtil::stringFromDate(file->lastOpTime()).value_or(""));
    }
    Rect frame = cell->prepTimeLabel->frame();
    frame.size.width = 200;
    cell->prepTimeLabel->setFrame(frame);
    cell->iconView->setImage(platform::Image::named(file->groupSpaceId != 0 ? "icon_folder_group.png" : "icon_folder.png"));
}

// --- Opening a folder

bool MoveFileViewController::isCannotPushVC(const CARespFile& folder) {
    // Suppose the clipboard holds folder 7 and a group space. Folder 7 is refused by its id,
    // another group space is refused whatever its id, and plain folder 9 opens. Refusing folder 7
    // itself also bars the way by taps to the folders inside it, which is why their ids need no
    // check.
    for (const auto& entry : FileSystemManager::instance().getMoveSrcFileId()) {
        if (!entry) continue;
        if (entry->fileId == folder.fileId) return true;
        if (folder.groupSpaceId != 0 && entry->groupSpaceId != 0) return true;
    }
    return false;
}

bool MoveFileViewController::isSelfFolder() const {
    // Row taps can't lead into a clipboard folder, but a screen can also be created directly for
    // one. This check covers that case when move-here is tapped.
    const auto clipboard = FileSystemManager::instance().getMoveSrcFileId();
    return std::any_of(clipboard.begin(), clipboard.end(),
                       [this](const FilePtr& entry) { return entry && entry->fileId == currentFolderId; });
}

void MoveFileViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                              const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto file = getLegalFileWithIndex(getIndexPathRow(indexPath));
    // Some rows have no file behind them, such as row 0, the spacer under the navigation bar;
    // tapping one ends here.
    if (!file) return;
    const bool tablet = platform::Device::isTablet();
    // makeMoveScreen is virtual, so a tablet screen pushes another tablet screen. The system
    // folder id is handed down unchanged, so deeper levels paste with the id the flow started
    // with.
    auto next = makeMoveScreen(file->fileId, currentSFolderId);
    next->setTitleStr(file->fileName);
    if (!tablet) next->currentFolder = file;
    if (isCannotPushVC(*file)) {
        moveToast(tablet ? "不能移动到文件目录或者子目录" : "不能移动到文件目录、子目录或群空间");
        return;
    }
    if (const auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- Moving

void MoveFileViewController::moveToHereBtn_MoveFile() {
    // The folder check comes first, so a paste onto a clipboard folder is never started. A false
    // result from the paste gets the same text. The progress view goes up only once the paste was
    // accepted, and the outcome is reported later through moveFileDidFinishNotification.
    if (isSelfFolder() || !FileSystemManager::instance().pasteFilesToFolder(currentFolderId, currentSFolderId)) {
        moveToast("不能移动到文件目录或者子目录");
        return;
    }
    showWaitProgressWithTip("正在移动文件");
}

void MoveFileViewController::showWaitProgressWithTip(const std::string& tip) {
    const auto window = Util::mainWindow();
    auto hud = std::make_shared<platform::ui::ProgressHUD>(window ? window->bounds() : Rect{});
    if (platform::Device::isTablet()) {
        const Rect bounds = window ? window->bounds() : Rect{};
        // Centres a 450 by 450 square: in a 1024 by 768 window its origin is (287, 159).
        hud->setFrame({(bounds.size.width - 450) / 2, (bounds.size.height - 450) / 2, 450, 450});
    } else {
        // On a phone the view starts below the title area: in a window 568 high it begins at 64
        // and is 504 high, leaving the navigation bar uncovered.
        Rect frame = hud->frame();
        frame.origin.y += getTitleHeight();
        frame.size.height -= getTitleHeight();
        hud->setFrame(frame);
    }
    hud->setLabelText(tip);
    hud->setDelegate(self());
    if (window) window->addSubview(hud);
    hud->show(true);
    // Kept so that a failed move or the screen's disappearance can remove the view from the
    // window.
    waitProgHub = hud;
}

void MoveFileViewController::moveFileDidFinishNotification(const Note& note) {
    CloudAPIError failure;
    if (const auto error = note.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>()) failure = error->error;
    const std::int64_t code = failure.code;
    // Codes 0 and 1000 both end the flow and differ only in the text shown. The progress view
    // isn't removed in this branch; viewDidDisappear does that as the screen closes.
    if (code == 0 || code == 1000) {
        moveToast(code == 0 ? "移动文件成功" : "移动文件已存在");
        navBackPoppverViewController();
        return;
    }
    moveToast(file_names::moveFailure(failure));
    // After a failure the screen stays open, so the progress view has to be removed here, as
    // viewDidDisappear won't run.
    FileSystemManager::instance().resetCutOperation();
    if (waitProgHub) waitProgHub->removeFromSuperview();
}

void MoveFileViewController::navBackPoppverViewController() {
    const auto navigation = navigationController();
    // Dismissing the presented navigation controller takes all the pushed folder levels with it,
    // so this works from any depth. Without a presenter the flow is shown in the custom modal,
    // which is closed instead.
    if (navigation && navigation->presentingViewController()) {
        navigation->dismissViewController(false);
        return;
    }
    CustomModal::dismissCustomModal();
}

// --- Tablet

MoveFileViewController_iPad::MoveFileViewController_iPad(std::int64_t folderId, std::int64_t systemFolderId)
    : MoveFileViewController(folderId, systemFolderId) {
    // Set in the constructor, so the size is known before the view loads and before a popover
    // shows the screen.
    setPreferredContentSize({kPopoverWidth, kPopoverHeight});
}

std::shared_ptr<MoveFileViewController> MoveFileViewController_iPad::makeMoveScreen(std::int64_t folderId,
                                                                                   std::int64_t systemFolderId) {
    // Without this override a tapped folder would open as the base class, which sets no preferred
    // popover size.
    return std::make_shared<MoveFileViewController_iPad>(folderId, systemFolderId);
}
