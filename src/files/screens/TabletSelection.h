// The selection of the table-based file lists as the tablet lists keep it: marks on the rows of
// `selectedIndexPaths`, the header's select-all button (tag 5007 "全选", 5008 "取消全选") and its
// count button. Shared by the tablet file manager and the tablet downloaded list. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/ui/index_path.h"

class FileBrowserController;

namespace platform::ui {
class BarButtonItem;
class TableViewCell;
}

namespace tabletselection {

inline constexpr std::int64_t kSelectAllTag = 5007;
inline constexpr std::int64_t kUnselectAllTag = 5008;

// Every row with a file id above 0 marked and selected, then the screen's bar follows.
void selectAll(FileBrowserController& screen);
// Every mark cleared and the selection emptied; the state stays.
void clearSelection(FileBrowserController& screen);
// The count button: "已选%lu项", or "取消" with nothing selected.
void selectSumCount(FileBrowserController& screen);
// One image button of the navigation bar's right side: images, tag and accessibility label.
struct RightButton {
    const char* image;
    const char* highImage;
    std::int64_t tag;
    const char* label;
};
// The right side of the tablet lists' navigation bar: a clear bar `width` × 30 tinted like the
// navigation bar, holding the buttons (each followed by a fixed space of width 1), as a bordered item.
std::shared_ptr<platform::ui::BarButtonItem> rightBarItem(FileBrowserController& screen, double width,
                                                          std::initializer_list<RightButton> buttons);

// The selection header over the top of the screen, with the select-all button (selectBtn, "全选",
// tag 5007) and the count button (selectSumBtn); made when the layout has none, taking taps, which
// reach the screen's selectBtnAction and selectSumBtnClick.
void prepareHeader(FileBrowserController& screen);
// Shows the header (the navigation bar hidden) or hides it (the bar shown).
void showHeader(FileBrowserController& screen, bool show);
// The select-all button: all rows (tag 5007) or none (else); the operation view follows.
void selectBtn(FileBrowserController& screen);
// The select-all button reads "取消全选" (tag 5008) when every row is selected, else "全选" (5007).
void setSelectAllButton(FileBrowserController& screen, bool allSelected);
// Toggles the row's mark; the select-all button then tells whether every row is selected (at the
// root of the personal space the private-space entry and system folders in front count as
// selected). Nothing without a row cell or a path.
void clickSelectAtCell(FileBrowserController& screen, const std::shared_ptr<platform::ui::TableViewCell>& cell,
                       const platform::ui::IndexPath* indexPath);

}  // namespace tabletselection
