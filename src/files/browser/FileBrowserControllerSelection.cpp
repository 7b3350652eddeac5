// The file browser screen: states, selection, the operation and paste bars, the routing of their
// taps, and the editing operations on the selection (copy, cut, paste, move, delete, rename, new
// folder, private space).
#include <algorithm>
#include <cstdio>

#include "files/FileNameRules.h"
#include "platform/foundation/run_loop.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FavoriteAlert.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/MoveFileViewController.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/DownloadAnimationLayerViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/ui/nib.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/color.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/foundation/value.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"
#include "UI/CommonUI/BaseListController/CloudListParts.h"

namespace {

// The selection count text: "已选%lu项" filled with the count.
std::string browserSelectedText(std::size_t count) {
    // Large enough for any count: in UTF-8 the three characters take 9 bytes, a 64-bit number up
    // to 20 digits, and the terminator one more, 30 in all.
    char text[64];
    std::snprintf(text, sizeof text, "已选%lu项", static_cast<unsigned long>(count));
    return text;
}

constexpr const char* kBrowserSelectCountNotification = "SELECTCOUNTNOTIFICATION";

}  // namespace

// --- State

void FileBrowserController::setFbState(std::int32_t state) {
    // The states are 0 for normal, 1 for selecting and 2 for pasting; values other than 1 and 2
    // are handled like 0. The transition work runs only on a real change, while the count at the
    // end is refreshed on every call.
    if (state != fbState_) {
        // Must be stored before setEditing is called. That call reaches setEditingChanged, which
        // turns state 1 into 0; on the way from 1 to 2 it would otherwise act on the old state.
        fbState_ = state;
        const auto leftItem = navigationItem()->leftBarButtonItem();
        if (state == 2) {
            // Ending the editing also empties selectedIndexPaths. Whatever still needs the
            // selection, such as the ids for markCopyCut, must be read before state 2 is set.
            setEditing(false, false);
            setPasting(true);
            if (leftItem) leftItem->setEnabled(true);
        } else if (state == 1) {
            // Pulling to refresh is switched off while rows are chosen, because the selection is
            // kept as row positions, which a reloaded list would no longer match.
            setHideRefreshHeader();
            setEditing(true, true);
            setPasting(false);
            setHeadViewAndNavigtaionBarWithEditing(true);
        } else {
            setDisplayRefreshHeader();
            setEditing(false, true);
            setFileOperMarkViewHiden();
            setPasting(false);
            if (leftItem) leftItem->setEnabled(true);
            setHeadViewAndNavigtaionBarWithEditing(false);
        }
    }
    selectSumCount();
}

void FileBrowserController::setEditing(bool editing, bool animated) {
    BaseFileController::setEditing(editing, animated);
    setEditingChanged(editing);
}

// Covers editing that ends by a route other than setFbState: the selecting state falls back to
// normal and the marks are removed. The paste state is left alone, since it runs with editing off.
void FileBrowserController::setEditingChanged(bool editing) {
    if (editing) return;
    if (fbState_ == 1) fbState_ = 0;
    setEditingChangeCustomSelected();
}

// Unmarks the cells first, while the paths are still known, and then empties the list. Rows
// without a cell at the moment fail the cast and are passed over; the list is emptied even when
// there is no table.
void FileBrowserController::setEditingChangeCustomSelected() {
    if (myTableView)
        for (const auto& path : selectedIndexPaths)
            if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(path)))
                cell->setCustomSelected(false);
    selectedIndexPaths.clear();
}

void FileBrowserController::cancelAllSelect() { setFbState(0); }

// Toggles one row and moves the state along with it. From state 0, the first row chosen leads to
// state 1; removing the last chosen row leads back to 0. In between, only the set of allowed
// operations is worked out again.
void FileBrowserController::clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) {
    const auto found = std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath);
    if (found != selectedIndexPaths.end()) {
        selectedIndexPaths.erase(found);
        cell.setCustomSelected(false);
        setFileOperMarkViewHiden();
        if (!selectedIndexPaths.empty())
            setBarItemEnable();
        else
            setFbState(0);
    } else {
        // Added before the state changes, because setFbState(1) updates the count and may post it:
        // the first row chosen must already be reported as 1 and not 0.
        selectedIndexPaths.push_back(indexPath);
        setFileOperMarkViewHiden();
        if (fbState_ == 0)
            setFbState(1);
        else
            setBarItemEnable();
        cell.setCustomSelected(true);
    }
    if (selectedIndexPaths.empty())
        if (const auto leftItem = navigationItem()->leftBarButtonItem()) leftItem->setEnabled(true);
    selectSumCount();
}

// Finds the row from the control that was tapped: the visible cell that contains the sender is its
// row. The search ends at that cell even if it is of another type or has no path.
void FileBrowserController::clickSelect(platform::ui::Control& sender) {
    for (const auto& cell : myTableView->visibleCells()) {
        if (!sender.isDescendantOfView(cell.get())) continue;
        const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell);
        if (const auto path = myTableView->indexPathForCell(*cell); row && path) clickSelectAtCell(*row, *path);
        return;
    }
}

namespace {

// The row tap yields to a tap recognizer of the subclass's own on the same table.
class BrowserRowTapGate : public platform::ui::GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override {
        // A recognizer that is not attached to a view has no rivals to look for, so it may begin.
        if (!recognizer.view()) return true;
        // The comparison by address keeps the recognizer from counting itself; another tap
        // recognizer on the view is enough to hold this one back.
        for (const auto& other : recognizer.view()->gestureRecognizers())
            if (other.get() != &recognizer && dynamic_cast<platform::ui::TapGestureRecognizer*>(other.get()))
                return false;
        return true;
    }
};

}  // namespace

void FileBrowserController::AddTapGestureRecognizer() {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Touches still reach the views inside the row, so the row's own controls keep working beside
    // this recognizer.
    tap->setCancelsTouchesInView(false);
    rowTapGate_ = std::make_shared<BrowserRowTapGate>();
    tap->setDelegate(rowTapGate_);
    // The table belongs to the screen and keeps the recognizer with its action, so a strong
    // pointer here would close a cycle.
    const std::weak_ptr<FileBrowserController> weak = self();
    tap->addAction([weak](platform::ui::GestureRecognizer& gesture) {
        if (const auto screen = weak.lock()) screen->handleTapGesture(gesture);
    });
    myTableView->addGestureRecognizer(tap);
    rowTap_ = tap;
}

void FileBrowserController::handleTapGesture(platform::ui::GestureRecognizer& gesture) {
    // Row taps select only while selecting is already on; in the other states this handler does
    // nothing. The first row is chosen by other means, such as clickSelect.
    if (fbState_ != 1 || gesture.state() != platform::ui::GestureState::Recognized) return;
    const auto path = myTableView->indexPathForRowAtPoint(gesture.locationInView(myTableView.get()));
    if (!path) return;
    const auto file = getLegalFileWithIndex(path->row);
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(*path));
    // Entries whose id is zero or negative cannot be selected, the same rule as in selectAll.
    if (!file || file->fileId <= 0 || !cell) return;
    const platform::Point point = gesture.locationInView(cell.get());
    // A tap on the select button is left to the button. Handling it here too would toggle the row
    // twice and leave it as it was.
    if (cell->selectButton && cell->selectButton->frame().contains(point)) return;
    clickSelectAtCell(*cell, *path);
    // Records that a row tap removed the last chosen row. By now clickSelectAtCell has already put
    // the screen back to state 0.
    if (selectedIndexPaths.empty()) _bTapToNormal = true;
}

// Builds the selection anew, so rows chosen earlier are not entered twice. It changes neither the
// state nor the count label; toolbarItemClicked refreshes the count itself.
void FileBrowserController::selectAll() {
    selectedIndexPaths.clear();
    const std::int64_t rows = myTableView ? myTableView->numberOfRowsInSection(0) : 0;
    for (std::int64_t row = 0; row < rows; ++row) {
        const auto file = getLegalFileWithIndex(row);
        if (!file || file->fileId <= 0) continue;
        const auto path = getIndexPathWithIndex(row);
        // Rows without a cell are skipped for the mark only; their path is still added below, so
        // the selection covers rows that are scrolled out of view.
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(path)))
            cell->setCustomSelected(true);
        selectedIndexPaths.push_back(path);
    }
    setBarItemEnable();
}

// The two layouts differ at zero: tablets use the button as a cancel button and show 取消, while
// phones show 已选0项.
void FileBrowserController::selectSumCount() {
    const std::size_t count = selectedIndexPaths.size();
    if (platform::Device::isTablet()) {
        if (selectSumBtn) selectSumBtn->setTitle(count > 0 ? browserSelectedText(count) : "取消");
    } else if (selectSumTxt) {
        selectSumTxt->setText(browserSelectedText(count));
    }
}

// Switches a phone between its navigation bar and the selection header. Folders -11 and -30000
// keep their bar and are told the count by a notification; -10002 and -10003 get neither, and
// elsewhere the bar is hidden while editing.
void FileBrowserController::setHeadViewAndNavigtaionBarWithEditing(bool editing) {
    if (platform::Device::isTablet()) return;
    const std::int64_t folder = currentFolderId;
    if (folder == -11 || folder == -30000) {
        platform::NotificationCenter::defaultCenter().post(
            kBrowserSelectCountNotification, nullptr,
            {{"count", platform::Value(static_cast<std::int64_t>(selectedIndexPaths.size()))}});
    } else if (folder != -10002 && folder != -10003) {
        if (const auto nav = navigationController()) nav->setNavigationBarHidden(editing, false);
    }
    if (!bgHeaderView) return;
    bgHeaderView->setHidden(!editing);
    // The list's content moves down by what the header covers below a shown bar, and back after.
    const auto moveList = [this](double inset) {
        // selectionHeaderInset remembers what has been added so far, so only the difference is
        // applied and a repeated call changes nothing. With a top inset of 64, moving to 44 gives
        // 108, and moving back to 0 restores 64, whatever else changed the inset in between.
        if (!myTableView || inset == selectionHeaderInset) return;
        auto insets = myTableView->contentInset();
        const double change = inset - selectionHeaderInset;
        // Judged before the inset changes. A list resting at its top is moved along, from -64 to
        // -108 in the same example, or the header would cover its first row; a list scrolled
        // further down keeps its offset. The 1 allows for rounding.
        const bool atRest = myTableView->contentOffset().y <= -insets.top + 1;
        insets.top += change;
        myTableView->setContentInset(insets);
        if (atRest) myTableView->setContentOffset({myTableView->contentOffset().x, -insets.top});
        selectionHeaderInset = inset;
    };
    if (!editing) {
        // The added inset is taken back before returning; the header itself is already hidden and
        // keeps its last frame.
        moveList(0);
        return;
    }
    bgHeaderView->setBackgroundColor(platform::Color::rgb(43, 132, 206));
    // The header's row (its lower part, as tall as a bar) shows at the top of the screen in place of
    // the hidden bar; where the bar stays shown (the roots) it shows right under the bar.
    double top = 0;
    const auto nav = navigationController();
    const auto parent = bgHeaderView->superview();
    // The bar's position can be converted only if bar and header are in the same window. If they
    // are not, or the bar is hidden, the header stays at the top, y = 0.
    if (nav && !nav->isNavigationBarHidden() && parent && parent->window() &&
        nav->navigationBar()->window() == parent->window()) {
        const auto& bar = nav->navigationBar();
        const double rowTop = bgHeaderView->frame().height() - platform::ui::NavigationBar::kHeight;
        // Lines the header's lower row up with the bottom of the bar. For a header 64 high and a
        // kHeight of 44, rowTop is 20; with the bar ending at 64, the header goes to y = 44 and
        // its row begins at 64.
        top = std::max(0.0, bar->convertRectToView(bar->bounds(), parent.get()).maxY() - rowTop);
    }
    platform::Rect frame = bgHeaderView->frame();
    frame.origin.y = top;
    bgHeaderView->setFrame(frame);
    double covered = 0;
    if (top > 0 && nav) {
        const auto& bar = nav->navigationBar();
        // What the header covers beneath the bar: with the numbers above, 44 + 64 - 64 = 44. A
        // positive `top` means the branch above has run, so `parent` is not null here.
        covered = std::max(0.0, frame.maxY() - bar->convertRectToView(bar->bounds(), parent.get()).maxY());
    }
    moveList(covered);
}

void FileBrowserController::setHideRefreshHeader() {
    // The flag and the hidden control belong together, and setDisplayRefreshHeader undoes both.
    // Entering state 1 and returning to state 0 call the two as a pair.
    reloading = true;
    if (loadViewControl) loadViewControl->setHidden(true);
}

void FileBrowserController::setDisplayRefreshHeader() {
    reloading = false;
    if (loadViewControl) loadViewControl->setHidden(false);
}

// Hides the select buttons of files while pasting and brings them back afterwards; folder rows are
// not touched. Leaving the paste state ends after the buttons, so the toolbar's items are not
// replaced on that path.
void FileBrowserController::setPasting(bool pasting) {
    if (myTableView) {
        const std::int64_t rows = myTableView->numberOfRowsInSection(0);
        for (std::int64_t row = 0; row < rows; ++row) {
            const auto file = getLegalFileWithIndex(row);
            if (!file || !file->isFile()) continue;
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
                myTableView->cellForRowAtIndexPath(getIndexPathWithIndex(row)));
            // Files with an id below 1 keep their button hidden in both cases, as they cannot be
            // selected.
            if (cell && cell->selectButton) cell->selectButton->setHidden(pasting || file->fileId < 1);
        }
    }
    if (!pasting) return;
    // The paste items are put in place before setBarPasteItemEnable decides whether paste can be
    // used, and the bar is shown last, when it is complete.
    if (myToolbar) myToolbar->setItems(baseToolbarEditingItems(pasteOptionItem()), true);
    setBarPasteItemEnable();
    showToolView(true);
}

// --- Bars

BaseFileController::BarItems FileBrowserController::toolbarEditingItems() {
    return toolbarItemsWithLeftImgNameCenterImgName("toolbar_baseoperation.png", "toolbar_insecurity.png",
                                                    std::nullopt);
}

// The order of the table is the order of the items in the bar. Every operation is built here,
// whether or not it fits the selection; setBarItemEnable passes on the tags that are allowed.
BaseFileController::BarItems FileBrowserController::optionToolbarItems() {
    struct OptionItem {
        const char* image;
        std::int64_t tag;
        const char* label;   // for assistive access: the items show images only
    };
    static const OptionItem kItems[] = {
        {"toolbar_share.png", kOpShare, "分享"},
        {"toolbar_download.png", kOpDownload, "下载"},
        {"toolbar_insecurity.png", kOpLock, "放入私密空间"},
        {"toolbar_outsecurity.png", kOpUnlock, "移出私密空间"},
        {"toolbar_move.png", kOpMove, "移动"},
        {"toolbar_rename.png", kOpRename, "重命名"},
        {"groupspace_normal.png", kOpCreateGroupSpace, "创建群空间"},
        {"cancelgroupspace_normal.png", kOpCancelGroupSpace, "取消群空间"},
        {"toolbar_delete.png", kOpDelete, "删除"},
    };
    BarItems items;
    for (const auto& [image, tag, label] : kItems) {
        auto item = optionItemWithImageName(std::string(image), std::nullopt, tag);
        if (const auto& view = item->customView()) view->setAccessibilityLabel(label);
        // Refreshed on each build, so shareItem refers to the item of the latest list and not to
        // one that has been replaced.
        if (tag == kOpShare) shareItem = item;
        items.push_back(std::move(item));
    }
    return items;
}

BaseFileController::BarItems FileBrowserController::pasteOptionItem() {
    // Without a toolbar the buttons fall back to a height of 44. The row takes 2 x 130 for the
    // buttons and 3 x 8 for the spaces, 284 in all.
    const double height = myToolbar ? myToolbar->frame().height() : 44;
    const auto fixed = [] { return platform::ui::BarButtonItem::fixedSpace(8); };
    const auto titled = [&](const char* title, std::int64_t tag) {
        auto item = optionItemWithImageName(std::nullopt, std::string(title), tag);
        if (const auto view = item->customView()) view->setFrame({0, 0, 130, height});
        return item;
    };
    return {fixed(), titled("粘贴", kOpPaste), fixed(), titled("取消", kOpCancelPaste), fixed()};
}

// Asks one rule per operation about the current selection and collects the tags that pass, in the
// order of the calls. It must run after selectedIndexPaths has been changed, or the bar would
// describe the previous selection.
std::vector<std::int64_t> FileBrowserController::allowedOperationTags() const {
    const auto files = getSelectFiles();
    std::vector<std::int64_t> allowed;
    const auto rule = [&](bool pass, std::int64_t tag) {
        if (pass) allowed.push_back(tag);
    };
    rule(FileSystemManager::canShareFiles(&files), kOpShare);
    rule(FileSystemManager::canDownload(&files), kOpDownload);
    if (platform::Device::isTablet()) {
        // One answer serves two operations: 1 allows adding the star, 2 allows removing it, and
        // other values allow neither. The group space rule further down works the same way.
        const std::int32_t star = FileSystemManager::canStarLabel(&files);
        rule(star == 1, kOpStar);
        rule(star == 2, kOpUnstar);
    }
    rule(FileSystemManager::canEncryptFiles(&files, currentFolderId), kOpLock);
    rule(!selectedIndexPaths.empty(), kOpMove);
    rule(FileSystemManager::canRenameFile(&files), kOpRename);
    const std::int32_t group = FileSystemManager::canCreateGroupSpace(&files);
    rule(group == 1, kOpCreateGroupSpace);
    rule(group == 2, kOpCancelGroupSpace);
    rule(FileSystemManager::canDeleteFiles(&files), kOpDelete);
    rule(FileSystemManager::canDlnaFiles(&files), kOpDlna);
    rule(FileSystemManager::canCutFiles(&files), kOpCut);
    rule(FileSystemManager::canCopyFiles(&files), kOpCopy);
    // Depends on the folder being shown and not on the selected files, so paste can be allowed
    // with nothing selected.
    rule(FileSystemManager::instance().canPasteFilesToFolder(currentFolderId, currentSFolderId), kOpPaste);
    return allowed;
}

void FileBrowserController::setBarItemEnable() { addOptionItems(allowedOperationTags()); }

// Spaces and items without a tagged view are left out, so the result can be shorter than
// optionItems.
std::vector<std::int64_t> FileBrowserController::shownOptionTags() const {
    std::vector<std::int64_t> tags;
    for (const auto& item : optionItems)
        if (const auto tag = item ? customViewTag(*item) : std::nullopt) tags.push_back(*tag);
    return tags;
}

void FileBrowserController::setBarPasteItemEnable() {
    enableOptionItems({kOpPaste}, FileSystemManager::instance().canPasteFilesToFolder(currentFolderId, currentSFolderId));
}

void FileBrowserController::dismissPopoverWithAnimate(bool animated) {
    if (platform::Device::isTablet() && popController) popController->dismissPopoverAnimated(animated);
}

// Sends the tap on a bar item or tool to its operation by tag. Tags without a case are ignored.
void FileBrowserController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    switch (tag) {
    case kOpDelete:
        // The popover is closed first, because deleteFiles waits for an answer to its question and
        // the popover would stay open meanwhile.
        dismissPopoverWithAnimate(true);
        deleteFiles();
        break;
    case kOpRename:
        dismissPopoverWithAnimate(true);
        renameFile();
        break;
    case kOpLock:
        dismissPopoverWithAnimate(true);
        processFileLock();
        break;
    case kOpCancelSelect:
    case kOpCancelSelect2:
        cancelAllSelect();
        break;
    case kOpSelectAll:
        selectAll();
        selectSumCount();   // the header's count follows the selection
        break;
    case kOpCopy:
        copyFiles();
        break;
    case kOpCut:
        cutFiles();
        break;
    case kOpPaste:
        pasteFilesToFolder();
        break;
    case kOpCancelPaste:
        cancelPaste();
        break;
    case kOpNewFolder:
        createFolder();
        break;
    case kOpMove:
        moveFiles();
        break;
    case kOpDownload:
        downloadFiles();
        break;
    case kOpUpload:
        uploadFileAction();
        break;
    case kOpDlna:
        pushToDlna();
        break;
    case kOpShare:
        shareFile(event);
        break;
    case kOpCreateGroupSpace:
    // Creating and cancelling a group space enter through the same method.
    case kOpCancelGroupSpace:
        createGroupSpace();
        break;
    case kOpRightMenu:
        showRightMaskView();
        break;
    default:
        break;
    }
}

// --- Operations

void FileBrowserController::showPlainAlert(const std::string& message) {
    std::make_shared<platform::ui::AlertView>("", message, "确定")->show();
}

// Null entries are skipped, so there may be fewer ids than selected rows.
std::vector<std::int64_t> FileBrowserController::selectedFileIds() const {
    std::vector<std::int64_t> ids;
    for (const auto& file : getSelectFiles())
        if (file) ids.push_back(file->fileId);
    return ids;
}

// Holds file ids, despite the name of the member, and replaces the previous set instead of adding
// to it.
void FileBrowserController::markCopyCut(const std::vector<std::int64_t>& fileIds) { indexPaths_copy = fileIds; }

void FileBrowserController::copyFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择需要拷贝的文件");
        return;
    }
    if (!FileSystemManager::canCopyFiles(&files)) {
        showPlainAlert("暂不支持文件夹的复制");
        return;
    }
    FileSystemManager::instance().copyFiles(&files, currentFolderId, currentSFolderId);
    // The ids are taken from the selection, which setFbState(2) empties, so these two lines cannot
    // change places.
    markCopyCut(selectedFileIds());
    setFbState(2);
}

void FileBrowserController::cutFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择需要剪切的文件");
        return;
    }
    FileSystemManager::instance().cutFiles(&files, currentFolderId, currentSFolderId);
    // As in copyFiles, the ids are noted while the selection still exists.
    markCopyCut(selectedFileIds());
    setFbState(2);
}

void FileBrowserController::pasteFilesToFolder() {
    auto& facade = FileSystemManager::instance();
    // Asked again at the moment of the tap, since the bar's paste item reflects the answer from
    // when it was last updated.
    if (!facade.canPasteFilesToFolder(currentFolderId, currentSFolderId)) {
        showPlainAlert("请选择需要粘贴的文件");
        return;
    }
    facade.pasteFilesToFolder(currentFolderId, currentSFolderId);
    setFbState(0);
}

void FileBrowserController::cancelPaste() { setFbState(0); }

void FileBrowserController::moveFiles() {
    // The comparison is strict: a selection of exactly kBatchLimit files still goes through. The
    // delete and lock operations use the same bound.
    if (selectedIndexPaths.size() > kBatchLimit) {
        showBottomToast("单次最多只能移动200个文件哦~", 1.5);
        return;
    }
    saveMoveFiles(getSelectFiles());
    presentMoveScreen();
}

// The choice of a destination starts at the root folder of the current system folder, not at the
// folder being shown.
void FileBrowserController::presentMoveScreen() {
    const bool tablet = platform::Device::isTablet();
    std::shared_ptr<MoveFileViewController> move;
    if (tablet)
        move = std::make_shared<MoveFileViewController_iPad>(kRootFolderId, currentSFolderId);
    else
        move = MoveFileViewController::initLoadFolderId(kRootFolderId, currentSFolderId);
    move->setTitleStr("Aurin云");
    const auto navigation = CustomBarNavationController::load(self());
    navigation->setViewControllers({move}, false);
    // Tablets show the flow as a custom modal centred at the screen's popover size.
    if (tablet) {
        navigation->setPreferredContentSize(move->preferredContentSize());
        CustomModal::showCustomModal(navigation, true, false);
    } else if (const auto root = Util::rootViewController()) {
        // Without a root view controller the move screen is not presented on phones.
        root->presentViewController(navigation, true);
    }
}

// A move starts as a cut: the files are handed to the store and noted here. The screen's state is
// not changed, so the selection remains while the move screen is open.
void FileBrowserController::saveMoveFiles(const FileList& files) {
    FileSystemManager::instance().cutFiles(&files, currentFolderId, currentSFolderId);
    markCopyCut(selectedFileIds());
}

// The checks run from the simplest to the most specific, and each one that fails ends the method
// with its own message and leaves the selection as it was. The question is put only when all have
// passed.
void FileBrowserController::deleteFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择删除的文件或文件夹");
        return;
    }
    if (files.size() > kBatchLimit) {
        showBottomToast("单次最多只能删除200个文件哦~", 1.5);
        return;
    }
    if (!FileSystemManager::canDeleteFiles(&files)) {
        showPlainAlert("所选文件夹无法删除");
        return;
    }
    // The rows are kept by id before the wait: the list may change while the question is shown.
    const auto ids = selectedFileIds();
    // Keeps the screen alive while showModal waits, since the members are used again after the
    // answer.
    const auto keep = self();
    auto alert = std::make_shared<platform::ui::AlertView>("", "是否确定删除所选文件", "取消");
    alert->addButtonWithTitle("确定");
    // Index 0 is the cancel button given to the constructor and 1 is the button added after it, so
    // other answers delete nothing.
    if (alert->showModal() == 1) {
        FileSystemManager::instance().deleteFiles(files, currentFolderId);
        markCopyCut(ids);
    }
    // The selection is dropped after either answer, which is why the ids were taken before.
    setFbState(0);
}

void FileBrowserController::renameFile() {
    const auto files = getSelectFiles();
    if (files.empty()) {
        showPlainAlert("请选择重命名的文件");
    } else if (files.size() > 1) {
        showPlainAlert("仅支持单个文件重命名");
    } else if (!FileSystemManager::canRenameFile(&files)) {
        showPlainAlert("无法给此文件夹重命名");
    } else {
        // Reached with exactly one selected file, so front() exists. Tag 0 marks the input as a
        // rename, and the present name is offered for editing.
        showInputViewWithName(files.front()->fileName, "重新命名", 0);
    }
}

void FileBrowserController::createFolder() { showInputViewWithName("新建文件夹", "文件夹命名", 1); }

void FileBrowserController::showInputViewWithName(const std::string& name, const std::string& title,
                                                  std::int32_t tag) {
    if (!renameviewCtrl) return;
    // The same panel serves renaming and new folders. RenameViewReturn reads this tag to tell them
    // apart, so it is set before the panel is shown.
    renameviewCtrl->actionSheetTag = tag;
    renameviewCtrl->show(name, title, self());
}

// Receives the panel's answer; a cancelled panel changes nothing. A name is checked by the naming
// rules first, and a new folder's name also against the list, before anything is sent to the
// store.
void FileBrowserController::RenameViewReturn(bool confirmed) {
    if (!confirmed || !renameviewCtrl || !renameviewCtrl->textNewName) return;
    const std::string text = renameviewCtrl->textNewName->text();
    auto& facade = FileSystemManager::instance();
    const std::int32_t tag = renameviewCtrl->actionSheetTag;
    if (tag == 0 || tag == 1) {
        if (const auto refused = file_names::refusal(text, tag == 1)) return nameRefused(*refused, text, tag);
    }
    if (renameviewCtrl->actionSheetTag == 0) {
        renameSentName = text;
        // The selection is read again here, not when the panel was opened, so it has to stay in
        // place while the name is being typed.
        facade.renameFile(getSelectFiles(), text, currentFolderId);
    } else if (renameviewCtrl->actionSheetTag == 1) {
        // Only folders count as a clash: a file with the same name does not stop the new folder.
        // The names are compared exactly, so a difference in case makes them different.
        const bool taken = std::any_of(allFileList.begin(), allFileList.end(), [&](const FilePtr& file) {
            return file && !file->isFile() && file->fileName == text;
        });
        if (taken) return nameRefused("此文件名已经存在,请重新输入!", text, 1);
        facade.createFolder(text, std::nullopt, currentFolderId);
        indexPaths_copy.clear();
    }
}

void FileBrowserController::nameRefused(const std::string& reason, const std::string& name, std::int32_t tag) {
    // Says why the name was refused and then opens the panel again with that name in it, so the
    // user can correct it instead of typing it all again.
    showBottomToast(reason, 2);
    // After the closing panel has gone.
    platform::RunLoop::main().post([weak = std::weak_ptr<FileBrowserController>(self()), name, tag] {
        if (const auto screen = weak.lock()) screen->showInputViewWithName(name, tag == 0 ? "重新命名" : "文件夹命名", tag);
    });
}

void FileBrowserController::processFileLock() {
    if (selectedIndexPaths.empty()) {
        showPlainAlert("请选择放入私密空间的文件");
        return;
    }
    lockFiles();
    // Follows lockFiles because leaving the state empties the selection that lockFiles works on.
    setFbState(0);
}

void FileBrowserController::lockFiles() {
    if (selectedIndexPaths.size() > kBatchLimit) {
        showBottomToast("单次最多只能加密200个文件哦~", 1.5);
        return;
    }
    // The flag and the progress display are set before the store is called, so they already stand
    // when the work begins.
    bLockingFiles = true;
    showWaitProgressWithTip("正在把文件放入私密空间");
    const auto files = getSelectFiles();
    auto& facade = FileSystemManager::instance();
    // Putting files in the private space is a cut followed by a paste into kSecurityFileId. If the
    // cut fails, the paste is not tried.
    const bool moved = facade.cutFiles(&files, currentFolderId, currentSFolderId) &&
                       facade.pasteFilesToFolder(kSecurityFileId, currentSFolderId);
    // Only failure is finished off here. After a successful start the flag stays set and the
    // progress display stays up when this method returns.
    if (!moved) {
        bLockingFiles = false;
        hideWaitProgressWithTip("操作失败");
    }
    markCopyCut(selectedFileIds());
}

void FileBrowserController::showWaitProgressWithTip(const std::string& tip) {
    waitProgHub = CloudListParts::showProgress(tip, self());
}

// Only starts the hiding with a final tip; waitProgHub is let go in hudWasHidden, when the display
// has gone.
void FileBrowserController::hideWaitProgressWithTip(const std::string& tip) {
    if (waitProgHub) CloudListParts::hideProgressWithTip(*waitProgHub, tip);
}

void FileBrowserController::hudWasHidden(platform::ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
    // Compares the address so that a newer progress display, shown before the old one had gone,
    // keeps its pointer.
    if (waitProgHub.get() == &hud) waitProgHub.reset();
}

void FileBrowserController::downloadFiles() { FavoriteAlert::instance().showWithFileId(getSelectFiles(), self()); }

// Sorts the answers of several alerts by tag. For tag 0 both outcomes end the selection, and
// button 1 also starts the animation; the other tags react to button 1 alone.
void FileBrowserController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    if (alert.tag() == 0) {
        if (buttonIndex == 1) {
            // Copied first, since setFbState(0) empties the selection and addDownloadAnimation
            // needs the rows.
            downloadSelects = selectedIndexPaths;
            setFbState(0);
            addDownloadAnimation();
        } else {
            setFbState(0);
        }
    } else if (alert.tag() == 4001 && buttonIndex == 1) {
        deleteFiles();
    } else if (alert.tag() == kCreateGroupSpaceAlertTag && buttonIndex == 1) {
        createGroupSpaceSure();
    } else if (alert.tag() == kCancelGroupSpaceAlertTag && buttonIndex == 1) {
        cancelGroupSpaceSure();
    }
}

// The icons of the chosen rows still on screen fly to the transfer entry (phones only).
void FileBrowserController::addDownloadAnimation() {
    if (platform::Device::isTablet()) {
        // Dropped here as well, so the rows do not linger on devices that show no animation.
        downloadSelects.clear();
        return;
    }
    std::vector<std::shared_ptr<platform::ui::View>> icons;
    const auto visible = myTableView ? myTableView->indexPathsForVisibleRows() : std::vector<IndexPath>{};
    for (const auto& path : downloadSelects) {
        // Rows scrolled out of view have no icon to fly from. If ten rows were chosen and four are
        // visible, four icons fly.
        if (std::find(visible.begin(), visible.end(), path) == visible.end()) continue;
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(path)))
            icons.push_back(cell->iconView);
    }
    // Emptied before the early returns below, so rows from this download cannot turn up in the
    // next animation.
    downloadSelects.clear();
    if (icons.empty()) return;
    resetViewsState();
    const auto destination = BrowserTransferHooks::transferEntranceAddedLast();
    const auto root = Util::rootViewController();
    if (!destination || !root) return;
    // The animation layer goes on the root view, not on this screen's own view, so that it covers
    // the whole root area including the transfer entry.
    const auto host = root->view();
    // One icon and several icons use different layer classes, and the second takes the whole list
    // at once. `icons` is not empty here, so front() is valid.
    if (icons.size() == 1) {
        const auto layer =
            platform::ui::Nib::instantiate<SingleDownloadAnimationLayerView>("SingleDownloadAnimationLayerView", self());
        layer->setFrame(host->bounds());
        host->addSubview(layer);
        layer->beginDownloadAnimation(icons.front(), destination);
    } else {
        const auto layer =
            platform::ui::Nib::instantiate<MutilDownloadAnimationLayerView>("MutilDownloadAnimationLayerView", self());
        layer->setFrame(host->bounds());
        host->addSubview(layer);
        layer->beginDownloadsAnimation(icons, destination, true);
    }
}
