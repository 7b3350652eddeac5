/*
 * Keeps three things in step while rows are picked in a table list: the paths in
 * `selectedIndexPaths`, the marks on the ShareFileCell rows and the two header buttons. The state
 * lives in the screen passed in, and the functions here keep none of their own. prepareHeader has
 * to come before showHeader, which expects bgHeaderView to exist. selectBtn and clickSelectAtCell
 * change the paths first and derive the button texts from them afterwards. The select-all button's
 * tag is more than a label, since selectBtn reads it to choose between selecting and clearing.
 */
#include "files/screens/TabletSelection.h"

#include <algorithm>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileBrowserController.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "files/browser/ShareFileCell.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"

namespace tabletselection {

namespace {

const platform::Color kHeaderColour = platform::Color::rgb(244, 245, 247);
// The header buttons start at y 20 and are 44 high, so they end at 20 + 44 = 64, the header's
// lower edge.
constexpr double kHeaderHeight = 64;

}  // namespace

// Tag and title change together because selectBtn decides by the tag while the user goes by the
// title. A screen without the button is left alone.
void setSelectAllButton(FileBrowserController& screen, bool allSelected) {
    if (!screen.selectBtn) return;
    screen.selectBtn->setTag(allSelected ? kUnselectAllTag : kSelectAllTag);
    screen.selectBtn->setTitle(allSelected ? "取消全选" : "全选");
}

std::shared_ptr<platform::ui::BarButtonItem> rightBarItem(FileBrowserController& screen, double width,
                                                          std::initializer_list<RightButton> buttons) {
    auto bar = std::make_shared<TransparentToolbar>(platform::Rect{0, 0, width, 30});
    // Outside a navigation controller there is no bar to copy from, and the toolbar keeps its own
    // tint.
    if (const auto navigation = screen.navigationController()) bar->setTintColor(navigation->navigationBar()->tintColor());
    BaseFileController::BarItems items;
    for (const auto& button : buttons) {
        auto item = screen.barButtonItemWithImgNameWithHighImg(button.image, button.highImage, button.tag);
        if (const auto& view = item->customView()) view->setAccessibilityLabel(button.label);
        items.push_back(std::move(item));
        // The spacer also follows the last button, so two buttons make four items.
        items.push_back(platform::ui::BarButtonItem::fixedSpace(1));
    }
    bar->setItems(std::move(items));
    // The whole toolbar is wrapped as the custom view of one item, which lets several buttons take
    // a single place in the navigation bar.
    auto item = std::make_shared<platform::ui::BarButtonItem>(bar);
    item->setStyle(platform::ui::BarButtonItemStyle::Bordered);
    return item;
}

// Can be called again: the header and each button are made only where they are missing, so parts
// supplied by a layout are kept. The screen must be owned by a shared_ptr, since shared_from_this
// is used below.
void prepareHeader(FileBrowserController& screen) {
    const double width = screen.view()->bounds().width();
    if (!screen.bgHeaderView) {
        screen.bgHeaderView = std::make_shared<platform::ui::View>(platform::Rect{0, 0, width, kHeaderHeight});
        screen.bgHeaderView->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        screen.bgHeaderView->setHidden(true);
    }
    if (!screen.bgHeaderView->superview()) screen.view()->addSubview(screen.bgHeaderView);
    screen.bgHeaderView->setUserInteractionEnabled(true);
    // The screen owns the buttons and the buttons own their handlers, so a strong pointer in a
    // handler would form a cycle and keep the screen alive.
    const std::weak_ptr<BaseFileController> weak = std::static_pointer_cast<BaseFileController>(screen.shared_from_this());
    const auto makeButton = [&](const platform::Rect& frame, const char* title, unsigned margin,
                                void (BaseFileController::*action)()) {
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
        button->setTitle(title);
        button->setTitleColor(platform::Color::rgb(59, 143, 229));
        button->setAutoresizingMask(margin);
        screen.bgHeaderView->addSubview(button);
        button->addAction("headerButton:", platform::ui::ControlEvents::TouchUpInside,
                          [weak, action](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto owner = weak.lock()) ((*owner).*action)();
                          });
        return button;
    };
    if (!screen.selectBtn)
        screen.selectBtn = makeButton({10, 20, 100, 44}, "全选", platform::ui::View::FlexibleRightMargin,
                                      &BaseFileController::selectBtnAction);
    // The right edge sits 10 from the header's: at width 768 the button runs from 638 to 758. The
    // flexible left margin keeps that distance when the width changes.
    if (!screen.selectSumBtn)
        screen.selectSumBtn = makeButton({width - 130, 20, 120, 44}, "取消", platform::ui::View::FlexibleLeftMargin,
                                         &BaseFileController::selectSumBtnClick);
    // Also runs for a button that came from a layout. selectBtn takes any tag other than
    // kSelectAllTag as a request to clear, so without this the first press could select nothing.
    screen.selectBtn->setTag(kSelectAllTag);
}

void showHeader(FileBrowserController& screen, bool show) {
    if (const auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(show, false);
    screen.bgHeaderView->setHidden(!show);
    if (!show) return;
    screen.bgHeaderView->setBackgroundColor(kHeaderColour);
    // Views added to the same parent after the header would otherwise cover it.
    if (const auto parent = screen.bgHeaderView->superview()) parent->bringSubviewToFront(screen.bgHeaderView.get());
}

void selectAll(FileBrowserController& screen) {
    // Starting from an empty list keeps rows that were already selected from being entered twice.
    screen.selectedIndexPaths.clear();
    const auto& table = screen.myTableView;
    for (std::int64_t row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
        const auto file = screen.getLegalFileWithIndex(row);
        // Rows that yield no file, and entries with an id of 0 or below, can't be selected.
        if (!file || file->fileId <= 0) continue;
        const auto path = FileBrowserController::getIndexPathWithIndex(row);
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(table->cellForRowAtIndexPath(path)))
            cell->setCustomSelected(true);
        // The path is recorded even when the table gives no ShareFileCell for the row, so the
        // selection doesn't depend on which rows have a cell at the moment.
        screen.selectedIndexPaths.push_back(path);
    }
    screen.setBarItemEnable();
}

// The marks go first, because the paths are what leads to the marked cells. Unlike selectAll, this
// doesn't call setBarItemEnable.
void clearSelection(FileBrowserController& screen) {
    for (const auto& path : screen.selectedIndexPaths)
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen.myTableView->cellForRowAtIndexPath(path)))
            cell->setCustomSelected(false);
    screen.selectedIndexPaths.clear();
}

// Works from the list as it stands, so it must run after the list has changed: three paths give
// "已选3项".
void selectSumCount(FileBrowserController& screen) {
    if (!screen.selectSumBtn) return;
    const auto count = screen.selectedIndexPaths.size();
    screen.selectSumBtn->setTitle(count == 0 ? std::string("取消") : "已选" + std::to_string(count) + "项");
}

void selectBtn(FileBrowserController& screen) {
    // Read once before anything changes, as setSelectAllButton rewrites the tag below. With tag
    // 5007 the rows are selected and the tag becomes 5008; the next press then clears them and
    // brings 5007 back.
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
        // The list changes before setBarItemEnable in both branches, so the bar is set from the
        // new selection.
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
    // The entries in front with ids of 0 or below can't be selected, yet they are part of
    // fileLists. With 3 of them and 5 files, selecting all files gives 5 + 3 = 8, which equals the
    // list's size. Counting stops at the first id above 0, so only the leading entries are added.
    auto n = static_cast<std::int64_t>(screen.selectedIndexPaths.size());
    if (screen.currentFolderId == FileBrowserController::kRootFolderId && screen.currentSFolderId == 0)
        for (const auto& file : screen.fileLists) {
            if (file->fileId > 0) break;
            ++n;
        }
    // The check for an empty selection matters in a root list holding just those leading entries:
    // 3 == 3 would otherwise count as everything selected.
    setSelectAllButton(screen, n == static_cast<std::int64_t>(screen.fileLists.size()) &&
                                   !screen.selectedIndexPaths.empty());
    selectSumCount(screen);
}

}  // namespace tabletselection
