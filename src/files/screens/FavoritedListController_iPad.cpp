#include "files/screens/FavoritedListController_iPad.h"

#include <utility>

#include "files/browser/ShareFileCell.h"
#include "files/screens/TabletSelection.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"

namespace {

constexpr std::int64_t kFavoritedMultiSelectTag = 5001;

}  // namespace

FavoritedListController_iPad::~FavoritedListController_iPad() = default;

void FavoritedListController_iPad::viewDidLoad() {
    if (myTableView) myTableView->setRowHeight(60);
    callSuper(typeid(FavoritedListController_old), "viewDidLoad", [&] { FavoritedListController_old::viewDidLoad(); });
    if (myTableView) myTableView->setRowHeight(60);
    view()->setBackgroundColor(platform::Color::clear());
    navigationItem()->setRightBarButtonItem(createDoubleRightItem());
    setTitle("已下载");
    tabletselection::prepareHeader(*this);
}

BaseFileController::BarItemPtr FavoritedListController_iPad::createDoubleRightItem() {
    return tabletselection::rightBarItem(
        *this, 40, {{"ipad_multi-select_normal", "ipad_multi-select_click", kFavoritedMultiSelectTag, "多选"}});
}

void FavoritedListController_iPad::toolbarItemClicked(std::int64_t tag, const platform::ui::Event*) {
    if (tag == 0) {
        deleteFiles();
        return;
    }
    if (tag != kFavoritedMultiSelectTag) return;
    isDisplaySelectBtn = true;
    tabletselection::showHeader(*this, true);
    selectBtn->setTag(tabletselection::kSelectAllTag);
    selectBtn->setTitle("全选");
    setFbState(1);
    myTableView->reloadData();
}

void FavoritedListController_iPad::selectSumBtnClick() {
    tabletselection::showHeader(*this, false);
    setFbState(0);
    isDisplaySelectBtn = false;
    myTableView->reloadData();
}

void FavoritedListController_iPad::selectBtnAction() { tabletselection::selectBtn(*this); }

void FavoritedListController_iPad::clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) {
    tabletselection::clickSelectAtCell(*this, std::static_pointer_cast<platform::ui::TableViewCell>(cell.shared_from_this()),
                                       &indexPath);
}

void FavoritedListController_iPad::setFbState(std::int32_t state) {
    if (state == fbState()) return;
    // Stored by the browser; the transfer lists' own steps are replaced by the tablet ones.
    FileBrowserController::setFbState(state);
    if (state == 2) {
        setEditing(false, false);
        if (const auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
        return;
    }
    if (state == 1) {
        reloading = true;
        if (!isEditing()) setEditing(true, true);
        if (fileOperMaskView) fileOperMaskView->setHidden(true);
        return;
    }
    reloading = false;
    if (isEditing()) setEditing(false, true);
    if (fileOperMaskView) fileOperMaskView->setHidden(true);
    isDisplaySelectBtn = false;
    tabletselection::showHeader(*this, false);
    if (const auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
    tabletselection::selectSumCount(*this);
}
