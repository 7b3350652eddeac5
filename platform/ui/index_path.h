// The place of a row (table views) or an item (collection views): a section and an index in it;
// and the batch updates of both views, which are checked against the data source's new counts
// and move index paths to where they will be.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

struct IndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;   // the item, in collection views

    std::int64_t item() const { return row; }
    static IndexPath forRow(std::int64_t row, std::int64_t section) { return {section, row}; }
    static IndexPath forItem(std::int64_t item, std::int64_t section) { return {section, item}; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// Deletions and reloads name sections and rows as they were, insertions as they will be.
struct BatchUpdate {
    std::set<std::int64_t> insertedSections, deletedSections, reloadedSections;
    std::set<IndexPath> insertedRows, deletedRows, reloadedRows;
    bool animated = false;

    // Throws std::logic_error (its message starting with `owner`, naming rows by `rowWord`) unless
    // the update leads from the old counts of rows per section to the new ones.
    void check(const std::vector<std::int64_t>& oldRows, std::int64_t newSections,
               const std::function<std::int64_t(std::int64_t section)>& newRows, const std::string& owner,
               const std::string& rowWord) const;
    // Where a section or row that was there is afterwards; none when deleted or reloaded.
    std::optional<std::int64_t> mapSection(std::int64_t section) const;
    std::optional<IndexPath> map(const IndexPath& indexPath) const;
};

}  // namespace platform::ui
