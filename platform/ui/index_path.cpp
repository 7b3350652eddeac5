/*
 * Validates a batch of section and row changes against the counts before and after it, and
 * computes where surviving sections and rows end up. Old positions are shifted in two steps, first
 * down past deletions and then up past insertions, because deletions use old numbering and
 * insertions new. The check uses the same section mapping to pair each surviving old section with
 * its new count. Mapping does no range checks of its own, so it gives meaningful results only for
 * positions that existed before the update.
 */
#include "platform/ui/index_path.h"

#include <iterator>
#include <stdexcept>

namespace platform::ui {
namespace {

// Where an index that survives deletions and insertions ends up: less the deleted ones before it,
// then past each inserted one at or before it.
std::int64_t shifted(std::int64_t index, const std::set<std::int64_t>& deleted, const std::set<std::int64_t>& inserted) {
    // Index 5 with 1 and 3 deleted drops to 3; with 0 and 4 inserted it then rises to 4 and to 5.
    // The set's ascending order matters, since each insertion is compared with the index as
    // already moved by the earlier ones.
    index -= static_cast<std::int64_t>(std::distance(deleted.begin(), deleted.lower_bound(index)));
    for (const std::int64_t at : inserted)
        if (at <= index) ++index;
    return index;
}

std::set<std::int64_t> rowsOf(const std::set<IndexPath>& paths, std::int64_t section) {
    std::set<std::int64_t> rows;
    // Paths sort by section and then row, so one section's rows are contiguous and the loop can
    // stop at the next section.
    for (auto it = paths.lower_bound({section, 0}); it != paths.end() && it->section == section; ++it) rows.insert(it->row);
    return rows;
}

}  // namespace

void BatchUpdate::check(const std::vector<std::int64_t>& oldRows, std::int64_t newSections,
                        const std::function<std::int64_t(std::int64_t)>& newRows, const std::string& owner,
                        const std::string& rowWord) const {
    // Throws, so the first broken rule ends the check and later steps can rely on the earlier
    // ones.
    const auto fail = [&](const std::string& what) { throw std::logic_error(owner + ": invalid update: " + what); };
    const auto n = [](auto v) { return std::to_string(v); };
    const auto oldSections = static_cast<std::int64_t>(oldRows.size());
    for (const auto* sections : {&deletedSections, &reloadedSections})
        for (const std::int64_t s : *sections)
            if (s < 0 || s >= oldSections)
                fail("section " + n(s) + " is named as it was, but there were " + n(oldSections) + " sections");
    for (const std::int64_t s : insertedSections)
        if (s < 0 || s >= newSections)
            fail("inserting section " + n(s) + ", but there will be " + n(newSections) + " sections");
    // Reloads do not change the count: 3 sections with 1 deleted and 2 inserted must become 4.
    const std::int64_t expected = oldSections - static_cast<std::int64_t>(deletedSections.size()) +
                                  static_cast<std::int64_t>(insertedSections.size());
    if (newSections != expected)
        fail("the number of sections after the update (" + n(newSections) + ") must be the number before it (" +
             n(oldSections) + ") plus those inserted (" + n(insertedSections.size()) + ") less those deleted (" +
             n(deletedSections.size()) + ")");
    // The section range is tested before oldRows is indexed; the short-circuiting || depends on
    // that order.
    for (const auto* paths : {&deletedRows, &reloadedRows})
        for (const auto& p : *paths)
            if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldRows[static_cast<std::size_t>(p.section)])
                fail(rowWord + " " + n(p.row) + " of section " + n(p.section) + " is named as it was, but was not there");
    for (std::int64_t s = 0; s < oldSections; ++s) {
        const auto to = mapSection(s);
        // Deleted and reloaded sections have no place to map to, so their row counts are not
        // compared. Inserted sections are not visited either, as the loop runs over old ones.
        if (!to) continue;
        const std::int64_t before = oldRows[static_cast<std::size_t>(s)];
        const auto deleted = static_cast<std::int64_t>(rowsOf(deletedRows, s).size());
        const auto inserted = rowsOf(insertedRows, *to);
        const std::int64_t after = newRows(*to);
        // A section of 5 rows with 2 deleted and 1 inserted must end with 4. Reloaded rows count
        // as unchanged.
        if (after != before - deleted + static_cast<std::int64_t>(inserted.size()))
            fail("invalid number of " + rowWord + "s in section " + n(*to) + ": the number after the update (" + n(after) +
                 ") must be the number before it (" + n(before) + ") plus those inserted (" + n(inserted.size()) +
                 ") less those deleted (" + n(deleted) + ")");
        for (const std::int64_t r : inserted)
            if (r < 0 || r >= after)
                fail("inserting " + rowWord + " " + n(r) + " into section " + n(*to) + ", which will have " + n(after));
    }
}

std::optional<std::int64_t> BatchUpdate::mapSection(std::int64_t section) const {
    // A reloaded section maps to none itself but does not move its neighbours, so only deletions
    // and insertions go into the shift.
    if (deletedSections.contains(section) || reloadedSections.contains(section)) return std::nullopt;
    return shifted(section, deletedSections, insertedSections);
}

std::optional<IndexPath> BatchUpdate::map(const IndexPath& p) const {
    const auto to = mapSection(p.section);
    if (!to || deletedRows.contains(p) || reloadedRows.contains(p)) return std::nullopt;
    // Deleted rows are looked up under the old section and inserted ones under the new. With
    // section 0 deleted, row 4 of section 2 lands in section 1; deleting old row 1 moves it to 3,
    // and inserting new row 0 puts it back at 4.
    return IndexPath{*to, shifted(p.row, rowsOf(deletedRows, p.section), rowsOf(insertedRows, *to))};
}

}  // namespace platform::ui
