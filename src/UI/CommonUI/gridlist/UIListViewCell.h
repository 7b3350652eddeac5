// The grid list view's building blocks: cell addressing by row and column, the data-source and
// delegate protocols, the small records the grid keeps while it lays out and updates, and the cell
// base class. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class UIListView;
class UIListViewCell;

// A grid cell is addressed by row and column; the column is stored as the index path's section.
using ListIndexPath = platform::ui::IndexPath;
inline ListIndexPath indexPathForRowInColumn(std::uint64_t row, std::uint64_t column) {
    return ListIndexPath{static_cast<std::int64_t>(column), static_cast<std::int64_t>(row)};
}
inline std::uint64_t listIndexPathColumn(const ListIndexPath& indexPath) {
    return static_cast<std::uint64_t>(indexPath.section);
}

// All operations are required.
class UIListViewDataSource {
public:
    virtual ~UIListViewDataSource() = default;
    virtual std::int64_t numberOfColumnsInListView(UIListView& listView) = 0;
    // Used only when the column count is not positive.
    virtual std::int64_t numberOfRowsInListView(UIListView& listView) = 0;
    virtual std::int64_t numberOfCellsInListView(UIListView& listView) = 0;
    // Null leaves the slot empty.
    virtual std::shared_ptr<UIListViewCell> cellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) = 0;
    // A tap on the delete button of a cell in edit mode; the style is always 1 (delete). Removing
    // the item and its cell is the data source's business.
    virtual void commitEditingStyle(UIListView& listView, std::int32_t editingStyle, const ListIndexPath& indexPath) = 0;
};

// Optional operations: the grid asks implements...() before each one that has no neutral answer.
class UIListViewDelegate {
public:
    virtual ~UIListViewDelegate() = default;
    // Declared for users; never sent by the grid.
    virtual void willDisplayCell(UIListView& listView, UIListViewCell& cell, const ListIndexPath& indexPath) {}
    // Null: every row has the grid's rowHeight (every column its columnWidth).
    virtual std::optional<double> heightForRow(UIListView& listView, std::int64_t row) { return std::nullopt; }
    virtual std::optional<double> widthForColumn(UIListView& listView, std::int64_t column) { return std::nullopt; }
    // The index path to select (deselect) instead; null refuses a selection.
    virtual bool implementsWillSelectCell() const { return false; }
    virtual std::optional<ListIndexPath> willSelectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) {
        return indexPath;
    }
    virtual bool implementsWillDeselectCell() const { return false; }
    virtual std::optional<ListIndexPath> willDeselectCellAtIndexPath(UIListView& listView,
                                                                     const ListIndexPath& indexPath) {
        return indexPath;
    }
    virtual bool implementsDidSelectCell() const { return false; }
    virtual void didSelectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) {}
    virtual bool implementsDidDeselectCell() const { return false; }
    virtual void didDeselectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) {}
    // Declared for users; never sent by the grid.
    virtual std::optional<ListIndexPath> targetIndexPathForMove(UIListView& listView, const ListIndexPath& from,
                                                                const ListIndexPath& proposed) {
        return proposed;
    }
    // A long press is about to switch the whole grid into edit mode (true) or out of it.
    virtual bool implementsWillChangeEditing() const { return false; }
    virtual void willChangeEditing(bool editing, UIListView& listView) {}
};

// A rectangle of cells, all bounds inclusive.
struct CellRange {
    std::uint64_t left = 0, top = 0, right = 0, bottom = 0;

    // Copies the bounds of another range; null is ignored.
    void setRange(const CellRange* other);
    // Null when the other range is null or the two do not overlap.
    std::optional<CellRange> interSectionRangeWithRange(const CellRange* other) const;
    bool containIndexPath(const std::optional<ListIndexPath>& indexPath) const;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// One queued batch change.
struct ItemOperation {
    static constexpr std::int32_t kInsert = 1;
    static constexpr std::int32_t kDelete = 2;
    std::int32_t type = 0;
    std::set<std::uint64_t> indexSet;
    bool animated = false;
};

// One item while a batch is planned.
struct ItemInfo {
    bool newFlag = false;
    std::int64_t step = 0;
    std::uint64_t oriIndex = 0;
};

// Where a moved item came from: its index after the batch, its former slot and former index.
struct ItemPosition {
    std::uint64_t index = 0;
    platform::Rect oriRect;
    std::uint64_t oriIndex = 0;
};

class UIListViewCell : public platform::ui::View {
public:
    static constexpr const char* kDefaultReuseIdentifier = "ListViewCell";
    enum SelectionStyle : std::int32_t { SelectionStyleNone = 0, SelectionStyleBlue = 1, SelectionStyleGray = 2 };

    // Frame (0, 0, 100, 150).
    UIListViewCell(std::int32_t style, const std::string& reuseIdentifier);
    UIListViewCell(const platform::Rect& frame, std::int32_t style, const std::string& reuseIdentifier);
    // For interface descriptions: no reuse identifier until selfInitWithStyle() runs.
    UIListViewCell();

    // Loads the interface description's first top-level object and makes it a bare cell (style 1)
    // under the identifier; null for an empty name or a description without objects.
    static std::shared_ptr<UIListViewCell> listViewCellWithNibName(const std::string& nibName,
                                                                   const std::string& reuseIdentifier);

    // Stores the style and the identifier ("ListViewCell" when empty), clears the autoresizing
    // mask and builds the default style's subviews.
    void selfInitWithStyle(std::int32_t style, const std::string& reuseIdentifier);

    // Sent when the grid hands the cell out of its reuse queue.
    virtual void prepareForReuse() {}
    virtual void setSelected(bool selected, bool animated);
    virtual void setEditing(bool editing, bool animated);
    void setSelected(bool selected) { selected_ = selected; }
    void setEditing(bool editing) { editing_ = editing; }
    bool isSelected() const { return selected_; }
    bool isEditing() const { return editing_; }
    std::int32_t selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(std::int32_t style) { selectionStyle_ = style; }
    std::int32_t editingStyle() const { return 0; }
    bool showingDeleteConfirmation() const { return false; }
    std::int32_t cellStyle() const { return cellStyle_; }
    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

private:
    void initialize();

    std::shared_ptr<platform::ui::ImageView> imageView_;
    std::shared_ptr<platform::ui::Label> textLabel_;
    std::string reuseIdentifier_;
    std::int32_t selectionStyle_ = 0;
    std::int32_t cellStyle_ = 0;
    bool selected_ = false;
    bool editing_ = false;
};
