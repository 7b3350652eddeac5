/*
 * Lays out a transfer list, places its refresh header and turns taps into a selection. A
 * select-button tap (clickSelect) and a row tap (handleTapGesture) both end in clickSelectAtCell,
 * which edits selectedIndexPaths and, when the first row enters or the last one leaves, switches
 * the mode through setFbState. State 1 is selecting and 0 is normal; title, toolbar and refresh
 * header follow it. tableHeight, the height the list reports, is rewritten during layout. Work
 * coming from other threads enters through runOnMain.
 */
#include "transfer/screens/TransferListBaseController.h"

#include <algorithm>
#include <cstdio>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "transfer/screens/TransferControl.h"

CV_REGISTER_CLASS(TransferListBaseController, "TransferListBaseController", "FileBrowserController");

using platform::Rect;

namespace {

// Flexible width and bottom margin: the header follows the list's width (a tablet column is
// narrower than the screen the list was made for).
constexpr unsigned kTransferBaseRefreshResizing = 2 | 32;

}  // namespace

TransferListBaseController::TransferListBaseController() = default;

TransferListBaseController::TransferListBaseController(std::int64_t folderId, std::int64_t systemFolderId)
    : FileBrowserController(folderId, systemFolderId) {}

TransferListBaseController::~TransferListBaseController() = default;

double TransferListBaseController::transferTitleBarHeight() {
    return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44;
}

void TransferListBaseController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    setTitle("传输管理");
    // These lists place their own header.
    if (refreshHeaderView) {
        refreshHeaderView->removeFromSuperview();
        // The pointer has to be cleared as well as the view removed: createRefreshView returns at
        // once while refreshHeaderView is set.
        refreshHeaderView.reset();
    }
    createRefreshView();
    if (refreshHeaderView)
        refreshHeaderView->setDelegate(std::static_pointer_cast<TransferListBaseController>(shared_from_this()));
    // The screen keeps the recognizer in tapGesture_, so a strong capture in the action would be a
    // cycle and the screen would never be freed.
    const std::weak_ptr<TransferListBaseController> weak =
        std::static_pointer_cast<TransferListBaseController>(shared_from_this());
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Touches still reach the cells and their buttons, so one touch can fire both a button and
    // this gesture; handleTapGesture sorts that out.
    tap->setCancelsTouchesInView(false);
    tap->addAction([weak](platform::ui::GestureRecognizer& gesture) {
        const auto screen = weak.lock();
        if (screen && gesture.state() == platform::ui::GestureState::Recognized) screen->handleTapGesture(gesture);
    });
    myTableView->addGestureRecognizer(tap);
    tapGesture_ = tap;
    myToolbar->setHidden(myToolbar->items().empty());
    tableHeight = myTableView->frame().size.height;
}

void TransferListBaseController::viewWillLayoutSubviews() {
    callSuper(typeid(FileBrowserController), "viewWillLayoutSubviews", [&] { FileBrowserController::viewWillLayoutSubviews(); });
    myViewWillLayoutSubviews();
}

void TransferListBaseController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    applyRightBarItems();
    setFileOperMarkViewHiden();
}

// The single item wins over the list. With the defaults of this class both are empty, so the bar
// ends up with an empty list of right items; a subclass overrides one of the two creators.
void TransferListBaseController::applyRightBarItems() {
    if (auto item = createDoubleRightItem()) {
        navigationItem()->setRightBarButtonItem(std::move(item));
        return;
    }
    navigationItem()->setRightBarButtonItems(createRightItems());
}

std::shared_ptr<platform::ui::View> TransferListBaseController::getChangeView() {
    // Tablets switch their transfer lists with the segment control; phones get no title view.
    if (!platform::Device::isTablet()) return nullptr;
    return TransferControl_iPad::instance().getTitleViewWithController(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
}

// Moves the table down by the height of the title view and shortens it by as much, so its bottom
// edge stays put: a table at y 0 with height 700 and a title view of 44 become y 44 and height
// 656. The height comes off the frame as it stands, so the table must have its full height again
// before each call. Without a title view the frame is left alone and just measured.
void TransferListBaseController::myViewWillLayoutSubviews() {
    const auto change = getChangeView();
    if (!change) {
        tableHeight = myTableView->frame().size.height;
        return;
    }
    Rect frame = myTableView->frame();
    const double changeHeight = change->bounds().size.height;
    frame.origin.y = changeHeight;
    frame.size.height -= changeHeight;
    myTableView->setFrame(frame);
    tableHeight = frame.size.height;
    view()->addSubview(change);
}

void TransferListBaseController::setFileOperMarkViewHiden() {
    if (fileOperMaskView) fileOperMaskView->setHidden(true);
}

// Counts the toolbar's space as part of the list while the bar shows: a table of 500 above a bar
// of 44 gives 544, and with the bar hidden the table's own 500 is used.
void TransferListBaseController::updateTableHeight() {
    const double table = myTableView->bounds().size.height;
    tableHeight = myToolbar->isHidden() ? table : myToolbar->frame().size.height + table;
}

// Does nothing when a header exists or there is no scroll view, so callers must still check
// refreshHeaderView afterwards. On phones the header starts below the segment and the title bar:
// with the default segment height that is 44 + 64 = 108 from system 7 on, and 44 + 44 = 88 before.
// Tablets use the first cell's height instead.
void TransferListBaseController::createRefreshView() {
    const auto scroll = refreshableScrollView();
    if (refreshHeaderView || !scroll) return;
    const double y =
        platform::Device::isTablet() ? getFirstCellHeight() : getSegmentHeight() + transferTitleBarHeight();
    const Rect frame = scroll->frame();
    auto header = std::make_shared<DefinePullRefreshHeaderView>(Rect(frame.origin.x, y, frame.size.width, 60));
    header->DrawRectRectangleWithHeight(0);
    header->setAutoresizingMask(kTransferBaseRefreshResizing);
    view()->addSubview(header);
    // The header was just added on top, so the list is raised again to cover it.
    view()->bringSubviewToFront(scroll.get());
    refreshHeaderView = std::move(header);
}

// May be called with no reload running: the header is then left alone, while the spinner is
// stopped either way.
void TransferListBaseController::endReloading() {
    if (reloading) {
        if (refreshHeaderView) {
            if (const auto scroll = refreshableScrollView())
                refreshHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
            refreshHeaderView->refreshLastUpdatedDate();
        }
        reloading = false;
    }
    progressInd()->stopAnimating();
}

// On the main thread the work has finished when this returns; from another thread it has not even
// started, so a caller must not count on its effects. The work should use the screen it is handed
// and not capture a strong pointer of its own, which would defeat the weak hold.
void TransferListBaseController::runOnMain(std::function<void(TransferListBaseController&)> work) {
    if (platform::RunLoop::isMainThread()) {
        work(*this);
        return;
    }
    const std::weak_ptr<TransferListBaseController> weak =
        std::static_pointer_cast<TransferListBaseController>(shared_from_this());
    // The round is read now, on the calling thread, and compared when the work runs: work posted
    // in round 3 is dropped if the screen is in round 4 by then.
    platform::RunLoop::main().post([weak, round = observationRound(), work = std::move(work)] {
        if (const auto self = weak.lock(); self && self->observationRound() == round) work(*self);
    });
}

// --- Selection

std::shared_ptr<ShareFileCell> TransferListBaseController::visibleRowCell(const IndexPath& indexPath) const {
    // Null for a row scrolled out of sight as well as for a cell of another kind, so callers must
    // check. The selection itself lives in selectedIndexPaths, not in the cells.
    return std::dynamic_pointer_cast<ShareFileCell>(myTableView->cellForRowAtIndexPath(indexPath));
}

void TransferListBaseController::wireSelectButton(ShareFileCell& cell) {
    if (!cell.selectButton) return;
    // A cell that is wired again may still carry this action; run twice for one tap, it would
    // select the row and deselect it at once.
    cell.selectButton->removeTarget(this, "clickSelect:", platform::ui::ControlEvents::TouchUpInside);
    const std::weak_ptr<TransferListBaseController> weak =
        std::static_pointer_cast<TransferListBaseController>(shared_from_this());
    cell.selectButton->addTarget(shared_from_this(), "clickSelect:", platform::ui::ControlEvents::TouchUpInside,
                                 [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                     if (const auto self = weak.lock()) self->clickSelect(sender);
                                 });
}

bool TransferListBaseController::isRowSelected(const IndexPath& indexPath) const {
    return std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath) != selectedIndexPaths.end();
}

// The sender is just the button, so the row is found by looking for the visible cell that contains
// it. The index path is asked for at the time of the tap, not stored when the cell was wired, so
// it stays right after rows have moved.
void TransferListBaseController::clickSelect(platform::ui::Control& sender) {
    for (const auto& cell : myTableView->visibleCells()) {
        if (!sender.isDescendantOfView(cell.get())) continue;
        const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell);
        const auto path = myTableView->indexPathForCell(*cell);
        if (row && path) clickSelectAtCell(*row, *path);
        return;
    }
}

// Toggles one row and keeps list, cell and mode in step. From an empty selection, a tap on row 3
// stores the path and enters state 1; a second tap on it removes the path and returns to state 0.
// Taps in between change no mode and just refresh the bar items.
void TransferListBaseController::clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) {
    if (isRowSelected(indexPath)) {
        std::erase(selectedIndexPaths, indexPath);
        cell.setCustomSelected(false);
        if (cell.selectButton) cell.selectButton->setSelected(false);
        if (selectedIndexPaths.empty())
            setFbState(0);
        else
            setBarItemEnable();
    } else {
        // Stored before the state changes, so whatever setFbState(1) sets off already finds the
        // row in the selection.
        selectedIndexPaths.push_back(indexPath);
        cell.setCustomSelected(true);
        if (cell.selectButton) cell.selectButton->setSelected(true);
        if (fbState() == 0)
            setFbState(1);
        else
            setBarItemEnable();
    }
    // Read after the branches above, since they may have changed the state.
    setTitle(fbState() == 1 ? selectSumCount() : "传输管理");
}

std::string TransferListBaseController::selectSumCount() const {
    // Room enough for the largest count: in UTF-8 the three characters take 9 bytes, a 64-bit
    // number at most 20 digits, and the terminator 1, which makes 30 of 48.
    char text[48];
    std::snprintf(text, sizeof text, "已选%lu项", static_cast<unsigned long>(selectedIndexPaths.size()));
    return text;
}

void TransferListBaseController::handleTapGesture(platform::ui::GestureRecognizer& gesture) {
    const auto path = myTableView->indexPathForRowAtPoint(gesture.locationInView(myTableView.get()));
    // Row 0 takes no part in the selection; selectAll starts at row 1 for the same reason.
    if (!path || path->row == 0) return;
    const auto cell = visibleRowCell(*path);
    if (!cell) return;
    if (cell->selectButton && !cell->selectButton->isHidden()) {
        const auto point = gesture.locationInView(cell->selectButton.get());
        // Without this return the tap would toggle the row twice, here and in clickSelect.
        if (cell->selectButton->pointInside(point, nullptr)) return;   // the button's own action runs
    }
    if (fbState() == 1) {
        clickSelectAtCell(*cell, *path);
        // Removing the last row has already put the screen back into state 0. The branch below
        // must therefore stay an else: as a separate test it would see state 0 and also pass this
        // same tap to operateSelectIndexPath.
        if (selectedIndexPaths.empty()) _bTapToNormal = true;
    } else if (fbState() == 0) {
        operateSelectIndexPath(*path);
    }
}

void TransferListBaseController::selectAll() {
    // Starting from an empty list avoids duplicate paths, which would inflate the count in the
    // title.
    selectedIndexPaths.clear();
    const std::int64_t rows = myTableView->numberOfRowsInSection(0);
    // With 5 rows in the section, rows 1 to 4 are selected and the title counts 4. Rows out of
    // sight are recorded by path alone, as they have no cell to mark.
    for (std::int64_t row = 1; row < rows; ++row) {
        const auto path = IndexPath::forRow(row, 0);
        selectedIndexPaths.push_back(path);
        if (const auto cell = visibleRowCell(path)) {
            cell->setCustomSelected(true);
            if (cell->selectButton) cell->selectButton->setSelected(true);
        }
    }
    if (fbState() == 0 && !selectedIndexPaths.empty()) setFbState(1);
    setBarItemEnable();
    setTitle(selectSumCount());
}

void TransferListBaseController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event*) {
    switch (tag) {
    case kTagDelete:
        deleteFiles();
        break;
    case kTagSelectAll:
        selectAll();
        break;
    case 7:
    case kTagCancel:
        setFbState(0);
        break;
    default:
        break;
    }
}

// State 1 enters selecting; any other value takes the path back to normal, which unmarks the
// visible rows, leaves editing and restores toolbar and title. The base class runs first, so the
// settings made here have the last word.
void TransferListBaseController::setFbState(std::int32_t state) {
    FileBrowserController::setFbState(state);
    if (refreshHeaderView) refreshHeaderView->setHidden(state == 1);
    if (state == 1) {
        if (!isEditing()) setEditing(true, true);
        // createRefreshView raised the scroll view above its siblings, so the toolbar has to be
        // raised over it to be seen.
        view()->bringSubviewToFront(myToolbar.get());
        return;
    }
    for (const auto& cell : myTableView->visibleCells()) {
        if (const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell)) {
            row->setCustomSelected(false);
            if (row->selectButton) row->selectButton->setSelected(false);
        }
    }
    if (isEditing()) setEditing(false, true);
    // Items first: the next line hides the bar according to what it now holds.
    myToolbar->setItems(toolbarNormalItems());
    myToolbar->setHidden(myToolbar->items().empty());
    setFileOperMarkViewHiden();
    if (const auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
    setTitle("传输管理");
}

// --- Option items

BaseFileController::BarItemPtr TransferListBaseController::optionItem(const std::string& imageName, std::int64_t tag) {
    auto item = optionItemWithImageName(imageName, std::nullopt, tag);
    // The item has no title, so the image name is the label that accessibility gets.
    if (item->customView()) item->customView()->setAccessibilityLabel(imageName);
    return item;
}

