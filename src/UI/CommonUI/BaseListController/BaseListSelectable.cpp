/*
 * Keeps which entries of a list can be ticked and which are ticked, and reports the count to the
 * selection bar. New list data or switching selection on rebuilds the selectable entries in list
 * order, and ticks are then added and removed through a few helpers that also maintain the order
 * flag and the sorted copy used for lookups. The icon variant ticks single icons within items and
 * indexes them by section; the single variant clears the old tick before setting another. Ticks
 * are positions, not items, so they follow the place in the list.
 */
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/foundation/interceptors.h"

// Each registration names its parent, and the three together form the chain from the icon classes
// up to the base.
CV_REGISTER_CLASS(BaseListSelectable, "BaseListSelectable", "NSObject");
CV_REGISTER_CLASS(BaseIconListSelectabel, "BaseIconListSelectabel", "BaseListSelectable");
CV_REGISTER_CLASS(BaseIconListSingleSelectabel, "BaseIconListSingleSelectabel", "BaseIconListSelectabel");

// --- BaseListSelectable ---

void BaseListSelectable::setListWorkerData(const std::shared_ptr<ListWorkerData>& data, bool resetSelect) {
    currentListWokerData_ = data;
    // The data is stored even while selection is off; the lists are built from it when selection
    // is switched on.
    if (!isSelectableState_) return;
    if (resetSelect)
        resetSelectItemData();
    else
        updateSelectItemData();
}

void BaseListSelectable::resetSelectItemData() { rebuild(false); }

void BaseListSelectable::updateSelectItemData() { rebuild(true); }

// Both lists are in list order, so the ticks that stay selectable are kept in one merge. Whether the
// ticks lead the list unchanged is one compare of their bytes (an entry has no padding), where a
// compare field by field costs the rebuild about a fifth of its time.
static_assert(std::has_unique_object_representations_v<SelectIndex>);
void BaseListSelectable::rebuild(bool keep) {
    keptTicks_.clear();
    if (keep) {
        // Swapping hands the ticks over without copying and lets the two vectors reuse their
        // storage from one rebuild to the next.
        keptTicks_.swap(selectedIndexes_);
        // The merge below needs sorted input, and ticks may have been made in any order.
        if (!selectedInListOrder_) std::sort(keptTicks_.begin(), keptTicks_.end());
    }
    clearSelected();
    allSelectableIndexes_.clear();
    const auto data = currentListWokerData();
    // Missing data is passed as an empty list and not skipped, so that an override still clears
    // what it keeps for itself.
    collectSelectable(data ? *data : ListWorkerData{});
    const auto& all = allSelectableIndexes_;
    // The size test keeps the byte compare inside the new list. If A, B, C, D are selectable,
    // ticks A, B pass as they are, while A, C take the merge, which drops C if it is no longer
    // selectable.
    if (keep && keptTicks_.size() <= all.size() &&
        (keptTicks_.empty() || std::memcmp(keptTicks_.data(), all.data(), keptTicks_.size() * sizeof(SelectIndex)) == 0))
        selectedIndexes_.swap(keptTicks_);   // the ticks lead the list unchanged, as after an appended page
    else if (keep)
        std::set_intersection(all.begin(), all.end(), keptTicks_.begin(), keptTicks_.end(),
                              std::back_inserter(selectedIndexes_));
    keptTicks_.clear();
    if (isSelectableState_) updateSelectUI();
}

void BaseListSelectable::collectSelectable(const ListWorkerData& data) {
    for (std::size_t s = 0; s < data.sectionDataList.size(); ++s) {
        const auto& section = data.sectionDataList[s];
        // Empty places are skipped but still counted, so the stored numbers match the positions in
        // the list. Walking upwards also gives the order that the binary search relies on.
        if (!section) continue;
        for (std::size_t r = 0; r < section->itemDataList.size(); ++r) {
            const auto& item = section->itemDataList[r];
            if (item && isSelectableForItemData(*item))
                addSelectable({static_cast<std::int32_t>(s), SelectIndex::kRow, static_cast<std::int64_t>(r)});
        }
    }
}

void BaseListSelectable::addSelected(SelectIndex entry) {
    // Ticking rows 2 and 5 keeps the order; adding 3 afterwards breaks it, and the flag stays
    // false until the ticks are cleared. Duplicates are not checked here, so callers must rule
    // them out first.
    if (!selectedIndexes_.empty() && !(selectedIndexes_.back() < entry)) selectedInListOrder_ = false;
    selectedIndexes_.push_back(entry);
    sortedSelectedValid_ = false;
}

bool BaseListSelectable::isInSelectable(const SelectIndex& entry) const {
    return std::binary_search(allSelectableIndexes_.begin(), allSelectableIndexes_.end(), entry);
}

void BaseListSelectable::removeSelected(const SelectIndex& entry) {
    // Erasing leaves the rest in sequence, so the order flag needs no change.
    if (std::erase(selectedIndexes_, entry) > 0) sortedSelectedValid_ = false;
}

// Removes a whole group in one pass over the ticks. The given entries must be sorted, as each tick
// is looked up by binary search.
void BaseListSelectable::removeSelectedAmong(const std::vector<SelectIndex>& sorted) {
    if (std::erase_if(selectedIndexes_, [&sorted](const SelectIndex& entry) {
            return std::binary_search(sorted.begin(), sorted.end(), entry);
        }) > 0)
        sortedSelectedValid_ = false;
}

void BaseListSelectable::clearSelected() {
    selectedIndexes_.clear();
    selectedInListOrder_ = true;
    sortedSelectedValid_ = false;
}

bool BaseListSelectable::isItemSelected(const SelectIndex& entry) {
    // Ticks in list order are searched directly. Otherwise a sorted copy is made at the first
    // lookup after a change and reused, while the ticks themselves keep the order in which they
    // were made.
    if (selectedInListOrder_) return std::binary_search(selectedIndexes_.begin(), selectedIndexes_.end(), entry);
    if (!sortedSelectedValid_) {
        sortedSelected_ = selectedIndexes_;
        std::sort(sortedSelected_.begin(), sortedSelected_.end());
        sortedSelectedValid_ = true;
    }
    return std::binary_search(sortedSelected_.begin(), sortedSelected_.end(), entry);
}

void BaseListSelectable::updateSelectUI() {
    const auto bar = selectUi();
    if (!bar) return;
    bar->setSelectCount(static_cast<std::int64_t>(selectedIndexes_.size()));
    bar->setAllSelectState(isAllSelected());
}

bool BaseListSelectable::isSelectable(const IndexPath& indexPath) {
    return isSelectableState_ && isInSelectable(SelectIndex::of(indexPath));
}

bool BaseListSelectable::isAllSelected() {
    // Comparing counts is enough as long as the ticks are distinct selectable entries. An empty
    // list does not count as fully selected.
    return !allSelectableIndexes_.empty() && selectedIndexes_.size() == allSelectableIndexes_.size();
}

void BaseListSelectable::tick(const SelectIndex& entry, bool selected, bool selectable) {
    if (!isSelectableState_) return;
    if (selected) {
        if (!selectable || isItemSelected(entry)) return;   // refused: the bar hears nothing
        addSelected(entry);
    } else {
        // Unticking does not ask whether the entry is selectable, and the bar is updated even if
        // there was no tick to remove.
        removeSelected(entry);
    }
    updateSelectUI();
}

void BaseListSelectable::selectItem(const IndexPath& indexPath, bool selected) {
    tick(SelectIndex::of(indexPath), selected, isSelectable(indexPath));
}

void BaseListSelectable::selectAllItem(bool selected) {
    if (!isSelectableState_) return;
    // Clearing first rules out duplicates, and adding in list order keeps lookups on the direct
    // path.
    clearSelected();
    if (selected)
        for (const auto& entry : allSelectableIndexes_) addSelected(entry);
    updateSelectUI();
}

void BaseListSelectable::setSelectedState(bool state) {
    // A selectable class left unregistered is still seen as one.
    const std::string_view name = isKindOf("BaseListSelectable") ? className() : "BaseListSelectable";
    // The lambda is the default behaviour, run through the interceptors registered for the class
    // name.
    platform::Interceptors::run<void(BaseListSelectable&, bool)>(
        name, kSetSelectedStateOperation,
        [](BaseListSelectable& self, bool on) {
            if (on == self.isSelectableState_) return;
            // Set before the reset, because the rebuild updates the bar only while selection is
            // on. Switching off leaves the old ticks stored; the next switch on drops them.
            self.isSelectableState_ = on;
            if (on) self.resetSelectItemData();
        },
        *this, state);
}

// --- BaseIconListSelectabel ---

namespace {

// Gives null for a missing list, section or item and for numbers out of range. Negative numbers
// are refused before the cast, which would turn them into huge indexes. The pointer does not own
// the item, so it is good only while the list data lives.
ItemBaseData* itemAt(const std::shared_ptr<ListWorkerData>& data, std::int64_t section, std::int64_t row) {
    if (!data || section < 0 || section >= static_cast<std::int64_t>(data->sectionDataList.size())) return nullptr;
    const auto& sec = data->sectionDataList[static_cast<std::size_t>(section)];
    if (!sec || row < 0 || row >= static_cast<std::int64_t>(sec->itemDataList.size())) return nullptr;
    return sec->itemDataList[static_cast<std::size_t>(row)].get();
}

}  // namespace

bool BaseIconListSelectabel::isSelectableForCellIndexPath(const IndexPath& indexPath) {
    const auto* item = itemAt(currentListWokerData(), indexPath.section, indexPath.row);
    return item && isSelectableForItemData(*item);
}

bool BaseIconListSelectabel::isSelectableForHeaderSection(std::int64_t section) {
    const auto data = currentListWokerData();
    if (!data || section < 0 || section >= static_cast<std::int64_t>(data->sectionDataList.size())) return false;
    const auto& sec = data->sectionDataList[static_cast<std::size_t>(section)];
    return sec && sec->headerData && isSelectableForItemData(*sec->headerData);
}

std::int64_t BaseIconListSelectabel::iconCountForCellIndexPath(const IndexPath& indexPath) {
    const auto* item = itemAt(currentListWokerData(), indexPath.section, indexPath.row);
    return item ? iconCountForItemData(*item) : 0;
}

bool BaseIconListSelectabel::isSelectable(const IndexPath& indexPath) {
    // Asks about the item as a whole, unlike the base, because the selectable list here holds
    // icons and not rows.
    return isSelectedState() && isSelectableForCellIndexPath(indexPath);
}

bool BaseIconListSelectabel::isIconSelectable(const SelectIndex& icon) { return isSelectedState() && isInSelectable(icon); }

void BaseIconListSelectabel::selectIconItemPos(const SelectIndex& icon, bool selected) {
    tick(icon, selected, isIconSelectable(icon));
}

void BaseIconListSelectabel::selectAllItemInSection(bool selected, std::int64_t section) {
    if (!isSelectedState()) return;
    if (const auto found = sectionIndexDict_.find(section); found != sectionIndexDict_.end()) {
        // Removing the section's ticks before adding them all prevents duplicates: with b ticked
        // out of a, b, c, the result holds each once. Ticks of other sections stay.
        removeSelectedAmong(found->second);
        if (selected)
            for (const auto& icon : found->second) addSelected(icon);
    }
    updateSelectUI();
}

bool BaseIconListSelectabel::isAllSelectInSeciont(std::int64_t section) {
    const auto found = sectionIndexDict_.find(section);
    // A section without selectable icons is not indexed and counts as not fully selected.
    if (found == sectionIndexDict_.end() || found->second.empty()) return false;
    return std::ranges::all_of(found->second, [this](const SelectIndex& icon) { return isItemSelected(icon); });
}

void BaseIconListSelectabel::collectSelectable(const ListWorkerData& data) {
    sectionIndexDict_.clear();
    for (std::size_t s = 0; s < data.sectionDataList.size(); ++s) {
        const auto& section = data.sectionDataList[s];
        if (!section) continue;
        std::vector<SelectIndex> icons;
        for (std::size_t r = 0; r < section->itemDataList.size(); ++r) {
            const auto& item = section->itemDataList[r];
            if (!item) continue;
            const std::int64_t count = iconCountForItemData(*item);
            for (std::int64_t p = 0; p < count; ++p) {
                // A refused icon is passed over but keeps its number: with three icons and the
                // middle one refused, positions 0 and 2 are stored.
                if (!isSelectableForItemDataIconPos(*item, p)) continue;
                const auto icon = SelectIndex::icon(static_cast<std::int64_t>(s), static_cast<std::int64_t>(r), p);
                addSelectable(icon);
                icons.push_back(icon);
            }
        }
        // Filled in the same order as the full list, which gives the group removal its sorted
        // input.
        if (!icons.empty()) sectionIndexDict_[static_cast<std::int64_t>(s)] = std::move(icons);
    }
}

// --- BaseIconListSingleSelectabel ---

void BaseIconListSingleSelectabel::selectIconItemPos(const SelectIndex& icon, bool selected) {
    // Ticking an icon that is already ticked works too, as its old tick is gone by the time the
    // base method checks. The bar is updated by the clearing and again by the new tick.
    if (selected) selectAllItem(false);
    BaseIconListSelectabel::selectIconItemPos(icon, selected);
}
