#include "files/screens/TabletSelection.h"

#include <algorithm>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"

namespace tabletselection {

namespace {

void setSelectAllButton(FileBrowserController& screen, bool allSelected) {
    if (!screen.selectBtn) return;
    screen.selectBtn->setTag(allSelected ? kUnselectAllTag : kSelectAllTag);
    screen.selectBtn->setTitle(allSelected ? "取消全选" : "全选");
}

}  // namespace

void selectAll(FileBrowserController& screen) {
    screen.selectedIndexPaths.clear();
    const auto& table = screen.myTableView;
    for (std::int64_t row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
        const auto file = screen.getLegalFileWithIndex(row);
        if (!file || file->fileId <= 0) continue;
        const auto path = FileBrowserController::getIndexPathWithIndex(row);
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(table->cellForRowAtIndexPath(path)))
            cell->setCustomSelected(true);
        screen.selectedIndexPaths.push_back(path);
    }
    screen.setBarItemEnable();
}

void clearSelection(FileBrowserController& screen) {
    for (const auto& path : screen.selectedIndexPaths)
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen.myTableView->cellForRowAtIndexPath(path)))
            cell->setCustomSelected(false);
    screen.selectedIndexPaths.clear();
}

void selectSumCount(FileBrowserController& screen) {
    if (!screen.selectSumBtn) return;
    const auto count = screen.selectedIndexPaths.size();
    screen.selectSumBtn->setTitle(count == 0 ? std::string("取消") : "已选" + std::to_string(count) + "项");
}

void selectBtn(FileBrowserController& screen) {
    const bool all = screen.selectBtn && screen.selectBtn->tag() == kSelectAllTag;
    if (all)
        selectAll(screen);
    else
        clearSelection(screen);
    selectSumCount(screen);
    setSelectAllButton(screen, all);
    screen.showTView();
}

void clickSelectAtCell(FileBrowserController& screen, const std::shared_ptr<platform::ui::TableViewCell>& cell,
                       const platform::ui::IndexPath* indexPath) {
    const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell);
    if (!row || !indexPath) return;
    if (row->customSelected()) {
        std::erase(screen.selectedIndexPaths, *indexPath);
        row->setCustomSelected(false);
        screen.setBarItemEnable();
    } else {
        screen.selectedIndexPaths.push_back(*indexPath);
        screen.setBarItemEnable();
        row->setCustomSelected(true);
    }
    screen.showTView();
    if (screen.selectedIndexPaths.empty())
        if (const auto left = screen.navigationItem()->leftBarButtonItem()) left->setEnabled(true);
    auto n = static_cast<std::int64_t>(screen.selectedIndexPaths.size());
    if (screen.currentFolderId == FileBrowserController::kRootFolderId && screen.currentSFolderId == 0)
        for (const auto& file : screen.fileLists) {
            if (file->fileId > 0) break;
            ++n;
        }
    setSelectAllButton(screen, n == static_cast<std::int64_t>(screen.fileLists.size()) &&
                                   !screen.selectedIndexPaths.empty());
    selectSumCount(screen);
}

}  // namespace tabletselection
