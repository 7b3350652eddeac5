/*
 * Turns the file manager into the tablet screen, with a selection mode, an operation bar and
 * popovers for filtering and further operations. The browser state drives it: setFbState stores a
 * new state and applyState brings header, editing and mask into line with it. A change of
 * selection leads to setBarItemEnable, which works out the allowed operation tags, and a tapped
 * item returns its tag to toolbarItemClicked. Deleting and moving read the selected files once and
 * check them before handing them to FileSystemManager.
 */
#include "files/screens/FileManagerViewController_iPad.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/popups/ToolbarMoreViewController.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "files/screens/TabletSelection.h"
#include "files/screens/SortMenuViewController.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace {

// The tag ties an item to the rest of the class: setBarItemEnable lists allowed operations by it,
// and toolbarItemClicked receives it on a tap.
struct ManagerBarItem {
    const char* image;
    const char* highImage;
    std::int64_t tag;
    const char* label;   // for assistive access: the items show images only
};

// The operation bar in bar order.
constexpr ManagerBarItem kManagerBarItems[] = {
    {"iPad_Share", "iPad_Share_click", 13, "分享"},
    {"iPad_Download", "iPad_Download_click", 15, "下载"},
    {"iPad_Star", "iPad_Star_click", 28, "加心标"},
    {"iPad_Stared", "iPad_Stared_click", 29, "取消心标"},
    {"iPad_Encrytp", "iPad_Encrytp_click", 4, "放入私密空间"},
    {"iPad_OutEncrytp", "iPad_OutEncrytp_click.png", 5, "移出私密空间"},
    {"iPad_Move", "iPad_Move_click", 30, "移动"},
    {"iPad_Rename", "iPad_Rename_click", 3, "重命名"},
    {"iPad_CreateGroupSpace", "iPad_CreateGroupSpace_h", 26, "创建群空间"},
    {"iPad_CancelGroupSpace", "iPad_CancelGroupSpace_click", 27, "取消群空间"},
    {"iPad_Delete", "iPad_Delete_click", 0, "删除"},
};

void managerBottomToast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 1.5, "bottom");
}

void managerAlert(const std::string& message) {
    auto alert = std::make_shared<platform::ui::AlertView>("", message, "确定");
    alert->show();
}

// The view a touch of the event began on, among the main window's.
std::shared_ptr<platform::ui::View> managerTouchedView(const platform::ui::Event* event) {
    if (!event) return nullptr;
    const auto mainWindow = Util::mainWindow();
    // Touches in other windows are skipped. If there is no main window, the first touch with a
    // view is taken.
    for (const auto& touch : event->allTouches())
        if (touch && touch->view() && (!mainWindow || touch->view()->window() == mainWindow)) return touch->view();
    return nullptr;
}

}  // namespace

FileManagerViewController_iPad::~FileManagerViewController_iPad() = default;

std::shared_ptr<FileManagerViewController_iPad> FileManagerViewController_iPad::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<FileManagerViewController_iPad>(folderId, systemFolderId);
}

void FileManagerViewController_iPad::viewDidLoad() {
    // Set before the base loads if the table already exists, and again afterwards, so 60 is the
    // height in force whatever the base's load did to the table.
    if (myTableView) myTableView->setRowHeight(60);
    callSuper(typeid(FileManagerController), "viewDidLoad", [&] { FileManagerController::viewDidLoad(); });
    if (myTableView) myTableView->setRowHeight(60);
    if (myToolbar) myToolbar->setHidden(false);
    // A row tap toggles its mark while selecting.
    if (myTableView) myTableView->setAllowsSelectionDuringEditing(true);
    view()->setBackgroundColor(platform::Color::clear());
    ensureSelectionHeader();
}

void FileManagerViewController_iPad::ensureSelectionHeader() {
    tabletselection::prepareHeader(*this);
}

void FileManagerViewController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(FileManagerController), "viewWillAppear", [&](bool a) { FileManagerController::viewWillAppear(a); }, animated);
    // Calls applyState and not setFbState, which returns early for an unchanged state; on each
    // appearance the views have to be matched to the state again.
    applyState(fbState());
    if (fbState() == 0) {
        if (fileOperMaskView) fileOperMaskView->setHidden(false);
        setTableviewRect();
    }
    // Registered only while the token is empty, so appearing twice in a row does not lead to two
    // reloads for one change of order.
    if (!orderObserver_) {
        const std::weak_ptr<FileManagerViewController_iPad> weak =
            std::static_pointer_cast<FileManagerViewController_iPad>(shared_from_this());
        orderObserver_ = platform::NotificationCenter::defaultCenter().observe(
            kModifyOrderByChangedNofication, nullptr, [weak](const platform::Notification&) {
                if (const auto screen = weak.lock()) screen->modifyOrderByType();
            });
    }
}

void FileManagerViewController_iPad::viewWillDisappear(bool animated) {
    callSuper(typeid(FileManagerController), "viewWillDisappear", [&](bool a) { FileManagerController::viewWillDisappear(a); }, animated);
    // An empty token also lets the next viewWillAppear register again.
    orderObserver_.reset();
}

void FileManagerViewController_iPad::viewDidDisappear(bool animated) {
    callSuper(typeid(FileManagerController), "viewDidDisappear", [&](bool a) { FileManagerController::viewDidDisappear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setDelegate(nullptr);
}

void FileManagerViewController_iPad::modifyOrderByType() {
    // Selected rows are kept as index paths, so a reload in a new order during selection could
    // leave them pointing at other files. The change is therefore acted on only in state 0.
    if (fbState() == 0) reloadTableViewDataSource(true);
}

// --- Answers

BaseFileController::BarItems FileManagerViewController_iPad::toolbarNormalItems() {
    return toolbarItemsWithLeftImgNameCenterTitles(std::string(), {"种类", "大小", "日期"}, std::nullopt);
}

std::vector<platform::Value> FileManagerViewController_iPad::getMoreAction() {
    // The tablet menu has one row; its tag 5 is the only one the override of moreActionWithTag
    // answers.
    return {platform::Dictionary{{"textKey", "新建文件夹"},
                                 {"imageKey", std::make_shared<PopoverRowImage>(platform::Image::named("filemore_createFile"))},
                                 {"tagKey", 5}}};
}

void FileManagerViewController_iPad::moreActionWithTag(int tag) {
    if (tag == 5) createFolder();
}

std::shared_ptr<platform::ui::BarButtonItem> FileManagerViewController_iPad::createDoubleRightItem() {
    // Reached from the base's viewDidLoad through the virtual call. The two tags come back to
    // toolbarItemClicked, where one starts selection and the other opens the filter panel.
    return tabletselection::rightBarItem(
        *this, 80,
        {{"ipad_multi-select_normal", "ipad_multi-select_click", kMultiSelectTag, "多选"},
         {"ipad_multi-filter_normal", "ipad_multi-filter_click", kFilterTag, "筛选"}});
}

void FileManagerViewController_iPad::clickScreen(const std::shared_ptr<platform::ui::BarButtonItem>&) {
    // Anchored to screenItem, whatever item was passed in. The inherited click handler turns the
    // index into a media type, so the titles must stay in the same order as its own.
    filterSheet = screenActionWithDelegate(std::static_pointer_cast<platform::ui::ActionSheetDelegate>(selfManager()),
                                           view(), {"全部", "图片", "音乐", "视频", "文档"}, screenItem);
}

BaseFileController::BarItems FileManagerViewController_iPad::optionToolbarItems() {
    BarItems items;
    for (const auto& entry : kManagerBarItems) {
        auto item = barButtonItemWithImgNameWithHighImg(entry.image, entry.highImage, entry.tag);
        if (const auto& button = item->customView()) button->setAccessibilityLabel(entry.label);
        // New items are made on every call, so shareItem has to follow the latest share button.
        if (entry.tag == 13) shareItem = item;
        items.push_back(std::move(item));
    }
    return items;
}

BaseFileController::BarItemPtr FileManagerViewController_iPad::getiPadMoreBarItemButtom() {
    auto item = barButtonItemWithImgNameWithHighImg("iPad_More", "iPad_More_click", kToolbarMoreTag);
    if (const auto& button = item->customView()) button->setAccessibilityLabel("更多");
    return item;
}

void FileManagerViewController_iPad::setBarItemEnable() {
    const auto files = getSelectFiles();
    std::vector<std::int64_t> allowed;
    // An empty selection skips the checks, so none of them sees an empty list, and ends with no
    // allowed operation.
    if (!files.empty()) {
        using FSM = FileSystemManager;
        if (FSM::canShareFiles(&files)) allowed.push_back(13);
        if (FSM::canDownload(&files)) allowed.push_back(15);
        // The answer is 1 for adding the star, 2 for removing it and anything else for neither, so
        // at most one of the two buttons is offered. The group space check below works the same
        // way.
        switch (FSM::canStarLabel(&files)) {
        case 1: allowed.push_back(kStarTag); break;
        case 2: allowed.push_back(kUnstarTag); break;
        default: break;
        }
        if (FSM::canEncryptFiles(&files, currentFolderId)) allowed.push_back(4);
        // Moving is offered for any selection; its limits are checked in moveFiles when the button
        // is used.
        allowed.push_back(30);
        if (FSM::canRenameFile(&files)) allowed.push_back(3);
        switch (FSM::canCreateGroupSpace(&files)) {
        case 1: allowed.push_back(26); break;
        case 2: allowed.push_back(27); break;
        default: break;
        }
        if (FSM::canDeleteFiles(&files)) allowed.push_back(0);
    }
    // Also called with an empty list, so that the bar follows when the last row is unmarked.
    addOptionItems(allowed);
}

void FileManagerViewController_iPad::setFileOperMarkViewHiden() {
    // The mask is away as long as at least one row is selected and returns with the last one
    // unmarked.
    if (fileOperMaskView) fileOperMaskView->setHidden(!selectedIndexPaths.empty());
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> FileManagerViewController_iPad::moreBarButtons() {
    // Spaces stand before, between and after the items to spread them evenly: two items give five
    // entries, and no items give a single space.
    BarItems items{platform::ui::BarButtonItem::flexibleSpace()};
    for (const auto& item : suffix_OptItems) {
        items.push_back(item);
        items.push_back(platform::ui::BarButtonItem::flexibleSpace());
    }
    return items;
}

// --- State and selection

void FileManagerViewController_iPad::setFbState(std::int32_t state) {
    if (state == fbState()) return;
    // The base stores the state first, so code called from applyState that asks fbState() gets the
    // new value.
    FileManagerController::setFbState(state);
    applyState(state);
}

void FileManagerViewController_iPad::applyState(std::int32_t state) {
    // Comes first because the code below uses the header's button unchecked, and a state can be
    // set by more than one path.
    ensureSelectionHeader();
    // State 2 only ends editing and enables the left button; it returns before the header, the
    // mask or the rows are touched.
    if (state == 2) {
        setEditing(false, false);
        if (const auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
        return;
    }
    if (state == 1) {
        setHideRefreshHeader();
        // applyState runs again on every appearance, so the test avoids animating into a mode that
        // is already on.
        if (!isEditing()) setEditing(true, true);
        if (fileOperMaskView) fileOperMaskView->setHidden(true);
        tabletselection::showHeader(*this, true);
        // Tag and title are set together, so the button always starts as "select all" when the
        // mode is applied.
        selectBtn->setTag(kSelectAllTag);
        selectBtn->setTitle("全选");
        isDisplaySelectBtn = true;
        selectSumCount();
        showTView();
        // Rows already on screen have to be built again to match the mode.
        myTableView->reloadData();
        return;
    }
    // Reached for every state other than 1 and 2. It takes back what state 1 set up: loading,
    // editing, mask and header.
    setDisplayRefreshHeader();
    if (isEditing()) setEditing(false, true);
    if (fileOperMaskView) fileOperMaskView->setHidden(false);
    isDisplaySelectBtn = false;
    tabletselection::showHeader(*this, false);
    if (const auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
    selectSumCount();
    myTableView->reloadData();
}

void FileManagerViewController_iPad::selectSumBtnClick() {
    // Does nothing if the state is already 0, so the layout and the rows are refreshed separately
    // below.
    setFbState(0);
    setTableviewRect();
    myTableView->reloadData();
}

void FileManagerViewController_iPad::selectBtnAction() { tabletselection::selectBtn(*this); }

void FileManagerViewController_iPad::clickSelectAtCell(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                                       const IndexPath* indexPath) {
    tabletselection::clickSelectAtCell(*this, cell, indexPath);
}

void FileManagerViewController_iPad::clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    // Rows without a record, or with a file id of 0 or less, cannot be marked. The others go on to
    // the table-cell version above.
    if (!file || file->fileId <= 0) return;
    clickSelectAtCell(std::static_pointer_cast<platform::ui::TableViewCell>(cell.shared_from_this()), &indexPath);
}

void FileManagerViewController_iPad::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                      const IndexPath& indexPath) {
    if (fbState() != 1) {
        FileManagerController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
        return;
    }
    // The table's row tap recognizer has toggled the mark already (handleTapGesture); toggling again
    // here would undo it, leaving the row unmarked and the operation bar away.
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void FileManagerViewController_iPad::tableViewDidDeselectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                        const IndexPath& indexPath) {
    // During selection a deselect has no effect on the marks, which matters because the row tap
    // handler above deselects the row itself.
    if (fbState() != 1) FileManagerController::tableViewDidDeselectRowAtIndexPath(tableView, indexPath);
}

// --- Tool bar

void FileManagerViewController_iPad::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    // Whatever was tapped, an open popover is closed first, so two are not left on screen.
    if (popController) popController->dismissPopoverAnimated(true);
    switch (tag) {
    case kStarTag:
    // Both star buttons share one method, which reads the direction from the file and not from the
    // tag.
    case kUnstarTag:
        starFileClick();
        return;
    case kMultiSelectTag:
        setFbState(1);
        return;
    case kNoActionTag:
        return;
    case kFilterTag: {
        const auto touched = managerTouchedView(event);
        const auto navigation = navigationController();
        if (!touched || !navigation) return;
        const auto right = navigationItem()->rightBarButtonItem();
        // A view's frame is given in its parent's coordinates, so the conversion starts from the
        // bar item's container, which holds the tapped button.
        const auto from = right && right->customView() ? right->customView() : touched;
        const platform::Rect anchor = from->convertRectToView(touched->frame(), navigation->view().get());
        // The file-type filter panel, in the size of its mask, shown by the filter button's action.
        if (!fileFilterViewController || !fileFilterMaskView) return;
        filterFileAction();
        popController = std::make_shared<platform::ui::PopoverController>(fileFilterViewController);
        popController->setPopoverContentSize(fileFilterMaskView->frame().size);
        popController->presentPopoverFromRect(anchor, *view(), platform::ui::PopoverArrowDirectionAny, true);
        return;
    }
    case kToolbarMoreTag: {
        const auto touched = managerTouchedView(event);
        const auto navigation = navigationController();
        if (!touched || !navigation || !myToolbar) return;
        platform::Rect anchor = myToolbar->convertRectToView(touched->frame(), navigation->view().get());
        // The fallback has twice the content height because the height is halved below, which
        // brings it back to exactly kContentSize.height. With a filter mask, the menu gets half
        // the mask's height.
        platform::Rect frame = fileFilterMaskView ? fileFilterMaskView->frame()
                                                  : platform::Rect{0, 0, ToolbarMoreViewController::kContentSize.width,
                                                                   ToolbarMoreViewController::kContentSize.height * 2};
        frame.size.height /= 2;
        toolbarMore = std::make_shared<ToolbarMoreViewController>("ToolbarMoreViewController", moreBarButtons(), frame);
        popController = std::make_shared<platform::ui::PopoverController>(toolbarMore);
        // Asking for the view makes it load, so that the tool bar tested on the next line can
        // exist by then.
        toolbarMore->view();
        if (toolbarMore->moreActionTlb) toolbarMore->moreActionTlb->setTintColor(platform::Color::white());
        // Lifts the anchor by 10 points, so the popover points slightly above the touched button.
        anchor.origin.y -= 10;
        popController->presentPopoverFromRect(anchor, *view(), platform::ui::PopoverArrowDirectionAny, true);
        return;
    }
    // The browser's operations this screen carries out itself.
    case 0:
        deleteFiles();
        return;
    case 30:
        moveFiles();
        return;
    case 7:
    case 9:
        cancelAllSelect();
        return;
    case 8:
        selectAll();
        return;
    case 19:
        createFolder();
        return;
    default:
        // Tags not handled above go to FileManagerController, which opens its own menus or passes
        // them on to the browser.
        FileManagerController::toolbarItemClicked(tag, event);
        return;
    }
}

// --- Operations

void FileManagerViewController_iPad::starFileClick() {
    // Only the first selected row counts, and its starLabel decides: 0 adds the star, 1 removes
    // it, other values change nothing. It has to be read before cancelAllSelect below.
    if (!selectedIndexPaths.empty())
        if (const auto file = getLegalFileWithIndex(selectedIndexPaths.front().row)) {
            if (file->starLabel == 0)
                FileSystemManager::instance().setStarFile(file->fileId);
            else if (file->starLabel == 1)
                FileSystemManager::instance().cancelStarFile(file->fileId);
        }
    cancelAllSelect();
    // The count is refreshed after the selection is cancelled, so that it does not show the old
    // number.
    selectSumCount();
    showTView();
}

void FileManagerViewController_iPad::deleteFiles() {
    const auto files = getSelectFiles();
    // The checks run from cheap to specific, and each ends with its own message: nothing selected,
    // too many, not deletable. A selection of exactly kMaxBatch files still passes.
    if (files.empty()) {
        managerAlert("请选择删除的文件或文件夹");
        return;
    }
    if (files.size() > kMaxBatch) {
        managerBottomToast("单次最多只能删除200个文件哦~");
        return;
    }
    if (!FileSystemManager::canDeleteFiles(&files)) {
        managerAlert("所选文件夹无法删除");
        return;
    }
    auto confirm = std::make_shared<platform::ui::AlertView>("", "是否确定删除所选文件", nullptr, "取消",
                                                            std::vector<std::string>{"确定"});
    // showModal returns the chosen button, so the code below waits for the answer; anything but 确定
    // leaves files and selection as they were.
    if (confirm->showModal() != confirm->firstOtherButtonIndex()) return;
    // Uses the list read before the question was asked, so the files deleted are the ones that
    // passed the checks.
    FileSystemManager::instance().deleteFiles(files, currentFolderId);
    indexPaths_copy.clear();
    // Despite its name, the member receives file ids here, not index paths.
    for (const auto& file : files) indexPaths_copy.push_back(file->fileId);
}

void FileManagerViewController_iPad::moveFiles() {
    const auto files = getSelectFiles();
    if (files.size() > kMaxBatch) {
        managerBottomToast("单次最多只能移动200个文件哦~");
        return;
    }
    // An empty selection ends silently, whereas deleteFiles shows an alert.
    if (files.empty()) return;
    // If the files cannot be cut, the method stops before any row is marked or the move screen
    // opens.
    if (!FileSystemManager::instance().cutFiles(&files, currentFolderId, currentSFolderId)) return;
    // The lambda is called on the spot to build the id list for the argument, so capturing `files`
    // by reference is fine.
    markCopyCut([&] {
        std::vector<std::int64_t> ids;
        for (const auto& file : files) ids.push_back(file->fileId);
        return ids;
    }());
    presentMoveScreen();
}

// The tablet row: the phone row, whose parts take the tablet's widths themselves.
CV_REGISTER_NIB("FileListCell_iPad", [](const std::shared_ptr<platform::Object>& owner) {
    // Loads the phone layout under the tablet's name with the same owner, so a change to
    // FileListCell shows in both.
    return platform::ui::Nib::load("FileListCell", owner);
});
