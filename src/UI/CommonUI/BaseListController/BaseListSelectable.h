// Selection models of lists in multi-select mode. A selectable knows whether the mode is on, which
// entries may be ticked (asked from rule operations that derived classes override), which are
// ticked, and keeps the screen's selection bar up to date. BaseListSelectable ticks rows (entries
// are index paths); BaseIconListSelectabel ticks the icons of grid rows (entries are section, row
// and icon position) and whole sections; BaseIconListSingleSelectabel keeps at most one icon
// ticked. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"

namespace platform::ui {
class View;
}

// The selection bar as the selectables and the screens see it.
class SelectUIInterface {
public:
    virtual ~SelectUIInterface() = default;
    virtual std::shared_ptr<platform::ui::View> getSelectView() = 0;
    virtual void setSelectCount(std::int64_t count) = 0;
    virtual void setAllSelectState(bool allSelected) = 0;
};

// A row view that looks or behaves differently in multi-select mode; the multi-select list workers
// tell every row view that implements it.
class MutilSelectAware {
public:
    virtual ~MutilSelectAware() = default;
    virtual void processEnableMutilSelect(bool enabled) = 0;
};

// A ticked or tickable entry: a row (position kRow) or one icon of a grid row. Sections and icon
// positions are kept in 32 bits so that a list's entries stay compact.
struct SelectIndex {
    static constexpr std::int32_t kRow = -1;
    std::int32_t section = 0;
    std::int32_t position = kRow;
    std::int64_t row = 0;

    static SelectIndex of(const IndexPath& path) { return {static_cast<std::int32_t>(path.section), kRow, path.row}; }
    static SelectIndex icon(std::int64_t section, std::int64_t row, std::int64_t position) {
        return {static_cast<std::int32_t>(section), static_cast<std::int32_t>(position), row};
    }
    IndexPath indexPath() const { return IndexPath::forRow(row, section); }
    friend bool operator==(const SelectIndex&, const SelectIndex&) = default;
    // List order: sections, rows, positions.
    friend bool operator<(const SelectIndex& a, const SelectIndex& b) {
        if (a.section != b.section) return a.section < b.section;
        if (a.row != b.row) return a.row < b.row;
        return a.position < b.position;
    }
};

class Selectable {
public:
    virtual ~Selectable() = default;
    virtual bool isSelectable(const IndexPath& indexPath) = 0;
    virtual bool isAllSelected() = 0;
    virtual void selectItem(const IndexPath& indexPath, bool selected) = 0;
    virtual void selectAllItem(bool selected) = 0;
    virtual std::vector<SelectIndex> getSelectedIndexs() = 0;
    virtual bool isItemSelected(const SelectIndex& entry) = 0;
    virtual bool isSelectedState() = 0;
    virtual void setSelectedState(bool state) = 0;
};

class AbtractBaseListSelectable : public Selectable {
public:
    virtual void setListWorkerData(const std::shared_ptr<ListWorkerData>& data, bool resetSelect) = 0;
};

class BaseListSelectable : public AbtractBaseListSelectable,
                           public platform::Object,
                           public std::enable_shared_from_this<BaseListSelectable> {
public:
    static constexpr const char* kSetSelectedStateOperation = "BaseListSelectable::setSelectedState";

    // Rule: may the row holding this item data be ticked. None here.
    virtual bool isSelectableForItemData(const ItemBaseData& itemData) { return false; }

    // Stores the list (weakly); in the mode, rebuilds: with resetSelect from scratch, else keeping
    // the ticks that are still selectable.
    void setListWorkerData(const std::shared_ptr<ListWorkerData>& data, bool resetSelect) override;
    virtual void resetSelectItemData();
    virtual void updateSelectItemData();
    // Tells the bar the count and whether all is selected.
    virtual void updateSelectUI();

    bool isSelectable(const IndexPath& indexPath) override;
    bool isAllSelected() override;
    void selectItem(const IndexPath& indexPath, bool selected) override;
    void selectAllItem(bool selected) override;
    std::vector<SelectIndex> getSelectedIndexs() override { return selectedIndexes_; }
    bool isItemSelected(const SelectIndex& entry) override;
    bool isSelectedState() override { return isSelectableState_; }
    // Runs through the interceptors under kSetSelectedStateOperation.
    void setSelectedState(bool state) override;

    std::shared_ptr<SelectUIInterface> selectUi() const { return selectUi_.lock(); }
    void setSelectUi(const std::shared_ptr<SelectUIInterface>& bar) { selectUi_ = bar; }
    std::shared_ptr<ListWorkerData> currentListWokerData() const { return currentListWokerData_.lock(); }
    const std::vector<SelectIndex>& allSelectableIndexes() const { return allSelectableIndexes_; }

protected:
    // The entries of a rebuild, in list order.
    virtual void collectSelectable(const ListWorkerData& data);
    // In list order.
    void addSelectable(SelectIndex entry) { allSelectableIndexes_.push_back(entry); }
    void addSelected(SelectIndex entry);
    void removeSelected(const SelectIndex& entry);
    // Removes the ticked entries found in `sorted` (in list order).
    void removeSelectedAmong(const std::vector<SelectIndex>& sorted);
    void clearSelected();
    // A rebuild; `keep` tells the ticks to keep (none for a reset).
    void rebuild(bool keep);
    // A tick of an entry that passed `selectable`; an untick of any entry.
    void tick(const SelectIndex& entry, bool selected, bool selectable);
    bool isInSelectable(const SelectIndex& entry) const;

private:
    bool isSelectableState_ = false;
    std::weak_ptr<SelectUIInterface> selectUi_;
    std::weak_ptr<ListWorkerData> currentListWokerData_;
    // Ticks in tick order; whether that is also list order (then they are searched in place).
    std::vector<SelectIndex> selectedIndexes_;
    bool selectedInListOrder_ = true;
    // A list-order copy of the ticks for lookups while they are not in list order.
    mutable std::vector<SelectIndex> sortedSelected_;
    mutable bool sortedSelectedValid_ = false;
    // Built in list order.
    std::vector<SelectIndex> allSelectableIndexes_;
    // During a rebuild that keeps ticks: the earlier ticks in list order.
    std::vector<SelectIndex> keptTicks_;
};

class BaseIconListSelectabel : public BaseListSelectable {
public:
    // Rules: a row or a section header (above), one icon of a row, the icons a row shows.
    virtual bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) { return false; }
    virtual std::int64_t iconCountForItemData(const ItemBaseData& itemData) { return 1; }

    // These do not consult the mode; out of range: NO, or 0 icons.
    bool isSelectableForCellIndexPath(const IndexPath& indexPath);
    bool isSelectableForHeaderSection(std::int64_t section);
    std::int64_t iconCountForCellIndexPath(const IndexPath& indexPath);

    // In the mode, the row rule decides.
    bool isSelectable(const IndexPath& indexPath) override;
    bool isIconSelectable(const SelectIndex& icon);
    bool isIconItemSelected(const SelectIndex& icon) { return isItemSelected(icon); }
    virtual void selectIconItemPos(const SelectIndex& icon, bool selected);
    void selectAllItemInSection(bool selected, std::int64_t section);
    bool isAllSelectInSeciont(std::int64_t section);

    // The selectable icons of each section that has some.
    const std::map<std::int64_t, std::vector<SelectIndex>>& sectionIndexDict() const { return sectionIndexDict_; }

protected:
    void collectSelectable(const ListWorkerData& data) override;

private:
    std::map<std::int64_t, std::vector<SelectIndex>> sectionIndexDict_;
};

class BaseIconListSingleSelectabel : public BaseIconListSelectabel {
public:
    // Ticking first unticks everything.
    void selectIconItemPos(const SelectIndex& icon, bool selected) override;
};
