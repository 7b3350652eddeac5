// The selection models of multi-select mode: which rows and icons may be ticked, ticking,
// select-all, rebuilds that keep or drop ticks, and what the selection bar hears.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/list_test_support.h"

namespace {

using Log = std::vector<std::string>;
using Entries = std::vector<SelectIndex>;

// Logs what the selectable tells it: "<count> <all selected>".
class BarSpy : public SelectUIInterface {
public:
    // Each update arrives as two calls and becomes one entry: a count of 2 followed by true reads
    // "2 all".
    Log log;
    std::shared_ptr<platform::ui::View> getSelectView() override { return nullptr; }
    void setSelectCount(std::int64_t count) override { log.push_back(std::to_string(count)); }
    // Extends the newest entry, so a setSelectCount has to come first; the log must not be empty
    // here.
    void setAllSelectState(bool all) override { log.back() += all ? " all" : " some"; }
};

// Gives the rules below the name the row was built with, so that a test can state a row's
// behaviour in its name.
std::string itemName(const ItemBaseData& item) { return listtest::LoggingWorker::nameOf(item.getItemData()); }

// Rows named "s..." may be ticked; others not.
class RuleRowSelectable : public BaseListSelectable {
public:
    bool isSelectableForItemData(const ItemBaseData& item) override { return itemName(item).starts_with("s"); }
};

// Grid rows "g<n>[x<p>]": n icons, the icon at p may not be ticked; a header "h" selects its section.
class GridRules {
public:
    // Headers pass the row rule too, which is what makes their section selectable as a whole.
    static bool row(const ItemBaseData& item) { return itemName(item).starts_with("g") || itemName(item) == "h"; }
    static bool icon(const ItemBaseData& item, std::int64_t p) {
        const auto name = itemName(item);
        const auto x = name.find('x');
        // For "g2x1" the text after the x gives 1, so position 1 is refused and position 0
        // allowed. A name without an x allows every position.
        return x == std::string::npos || std::stoll(name.substr(x + 1)) != p;
    }
    static std::int64_t count(const ItemBaseData& item) {
        const auto name = itemName(item);
        // Number parsing stops at the x, so "g2x1" counts 2 icons; headers and plain rows count 0.
        return name.starts_with("g") ? std::stoll(name.substr(1)) : 0;
    }
};

// Takes the base as a parameter so that the multi-select and the single-select grid run under the
// same three rules.
template <class Base>
class Grid : public Base {
public:
    bool isSelectableForItemData(const ItemBaseData& item) override { return GridRules::row(item); }
    bool isSelectableForItemDataIconPos(const ItemBaseData& item, std::int64_t p) override { return GridRules::icon(item, p); }
    std::int64_t iconCountForItemData(const ItemBaseData& item) override { return GridRules::count(item); }
};

// Sections of rows by name; a section may start with header "h".
std::shared_ptr<ListWorkerData> listOf(const std::vector<std::vector<std::string>>& sections) {
    auto data = std::make_shared<ListWorkerData>();
    for (const auto& rows : sections) {
        auto section = std::make_shared<SectionWorkerData>();
        for (const auto& name : rows) {
            auto item = std::make_shared<listtest::RowData>(std::make_shared<listtest::Record>(name));
            // A header does not take a row number: in {"h", "g3", "g2x1"} the row g3 is row 0 and
            // g2x1 is row 1.
            if (name == "h")
                section->headerData = item;
            else
                section->itemDataList.push_back(item);
        }
        data->sectionDataList.push_back(section);
    }
    return data;
}

// Section first, the way the lists are written; forRow takes the row first, so the two are swapped
// here.
IndexPath at(std::int64_t section, std::int64_t row) { return IndexPath::forRow(row, section); }
SelectIndex rowAt(std::int64_t section, std::int64_t row) { return SelectIndex::of(at(section, row)); }

struct RowCase {
    const char* name;
    std::vector<std::vector<std::string>> list;
    // Gets the list as well, so that a case can change its rows and hand it over again.
    std::function<void(RuleRowSelectable&, const std::shared_ptr<ListWorkerData>&)> steps;
    Entries selected;
    Log bar;   // after entering the mode
    bool allSelected;
};

// Each case runs its steps on a fresh selectable, then compares the ticks, the bar's log and the
// all-selected answer. An empty list does not count as all selected.
TEST(ListSelection, RowRules) {
    const RowCase cases[] = {
        {"select-all on an empty list", {},
         [](auto& s, auto&) { s.selectAllItem(true); }, {}, {"0 some"}, false},
        {"a tick, then the same tick again and a refused tick send nothing more", {{"s0", "n1", "s2"}},
         [](auto& s, auto&) {
             s.selectItem(at(0, 2), true);
             // Of these four calls only the first changes anything: this one repeats it, the next
             // names n1, which the rule refuses, and the last a section that does not exist.
             s.selectItem(at(0, 2), true);
             s.selectItem(at(0, 1), true);
             s.selectItem(at(5, 0), true);
         },
         {rowAt(0, 2)}, {"1 some"}, false},
        {"unticking an unticked row still updates the bar", {{"s0", "s1"}},
         [](auto& s, auto&) { s.selectItem(at(0, 0), false); }, {}, {"0 some"}, false},
        {"select-all ticks every selectable row in list order; all selected", {{"s0", "n1"}, {"s0"}},
         [](auto& s, auto&) {
             // Ticks the later section first, so the expected order shows that select-all sorts by
             // list position and not by time of ticking.
             s.selectItem(at(1, 0), true);
             s.selectAllItem(true);
         },
         {rowAt(0, 0), rowAt(1, 0)}, {"1 some", "2 all"}, true},
        {"a page appended without reset keeps the ticks in list order", {{"s0", "s1"}},
         [](auto& s, auto& data) {
             // Ticked bottom row first, yet expected top row first.
             s.selectItem(at(0, 1), true);
             s.selectItem(at(0, 0), true);
             data->sectionDataList[0]->itemDataList.push_back(
                 std::make_shared<listtest::RowData>(std::make_shared<listtest::Record>("s2")));
             // Passing false keeps both ticks, but the new s2 is selectable and unticked, so "2
             // all" turns into "2 some".
             s.setListWorkerData(data, false);
         },
         {rowAt(0, 0), rowAt(0, 1)}, {"1 some", "2 all", "2 some"}, false},
        {"a fresh load with reset drops the ticks", {{"s0", "s1"}},
         [](auto& s, auto& data) {
             s.selectItem(at(0, 1), true);
             // Passing true empties the selection even though the list itself is unchanged, and
             // the bar hears the new count of 0.
             s.setListWorkerData(data, true);
         },
         {}, {"1 some", "0 some"}, false},
        {"a rebuild keeps ticked positions that stay selectable only", {{"s0", "s1"}},
         [](auto& s, auto& data) {
             s.selectAllItem(true);
             // Row 1 stays in place but may no longer be ticked, so its tick is dropped. One of
             // one selectable row remains, hence "1 all".
             data->sectionDataList[0]->itemDataList[1] =
                 std::make_shared<listtest::RowData>(std::make_shared<listtest::Record>("n1"));
             s.setListWorkerData(data, false);
         },
         {rowAt(0, 0)}, {"2 all", "1 all"}, true},
        {"mode off then on empties the selection", {{"s0"}},
         [](auto& s, auto&) {
             s.selectItem(at(0, 0), true);
             // Switching off sends nothing to the bar; the "0 some" in the expected log comes from
             // switching on again, which starts with no ticks.
             s.setSelectedState(false);
             s.selectItem(at(0, 0), true);   // ignored while off
             s.setSelectedState(true);
         },
         {}, {"1 all", "0 some"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = std::make_shared<BarSpy>();
        auto selectable = std::make_shared<RuleRowSelectable>();
        // This pointer keeps the list alive while the steps run.
        const auto data = listOf(c.list);
        selectable->setSelectUi(bar);
        selectable->setListWorkerData(data, true);
        selectable->setSelectedState(true);
        // Entering the mode always reports an empty selection first; it is checked once here and
        // cleared, so the cases list only what their own steps cause.
        ASSERT_EQ(bar->log, Log{"0 some"});
        bar->log.clear();
        c.steps(*selectable, data);
        EXPECT_EQ(selectable->getSelectedIndexs(), c.selected);
        const Log expected = c.bar;
        EXPECT_EQ(bar->log, expected);
        EXPECT_EQ(selectable->isAllSelected(), c.allSelected);
        // Leaves the mode so that the process-wide record of the list in multi-select mode does
        // not carry over into the next case.
        selectable->setSelectedState(false);
    }
}

// isSelectable depends on the mode, while the ticks and isItemSelected do not: after switching
// off, the last selection can still be read.
TEST(ListSelection, OutsideTheModeNothingIsSelectableAndSwitchingOffKeepsTheTicks) {
    auto selectable = std::make_shared<RuleRowSelectable>();
    auto bar = std::make_shared<BarSpy>();
    selectable->setSelectUi(bar);
    const auto data = listOf({{"s0", "s1"}});
    selectable->setListWorkerData(data, true);
    EXPECT_FALSE(selectable->isSelectable(at(0, 0)));
    EXPECT_TRUE(selectable->allSelectableIndexes().empty());   // not rebuilt while off
    selectable->setSelectedState(true);
    // The list was set while the mode was off, so entering the mode has to work out what is
    // selectable from it.
    EXPECT_TRUE(selectable->isSelectable(at(0, 0)));
    selectable->selectItem(at(0, 0), true);
    bar->log.clear();
    selectable->setSelectedState(false);
    EXPECT_TRUE(bar->log.empty());
    EXPECT_EQ(selectable->getSelectedIndexs(), Entries{rowAt(0, 0)});
    EXPECT_TRUE(selectable->isItemSelected(rowAt(0, 0)));   // asks no mode
    EXPECT_FALSE(selectable->isSelectable(at(0, 0)));
}

TEST(ListSelection, GridRules) {
    auto bar = std::make_shared<BarSpy>();
    auto grid = std::make_shared<Grid<BaseIconListSelectabel>>();
    // Six icons may be ticked: three in g3, one in g2x1 and two in the last section's g2. The
    // middle section has none.
    const auto data = listOf({{"h", "g3", "g2x1"}, {"n"}, {"h", "g2"}});
    grid->setSelectUi(bar);
    grid->setListWorkerData(data, true);
    grid->setSelectedState(true);

    // Rows by the row rule, icons by the icon rule; headers by the row rule; out of range: no.
    EXPECT_TRUE(grid->isSelectable(at(0, 1)));   // g2x1: a selectable row ...
    EXPECT_FALSE(grid->isIconSelectable(SelectIndex::icon(0, 1, 1)));   // ... whose second icon is not
    EXPECT_FALSE(grid->isSelectable(at(1, 0)));
    EXPECT_EQ(grid->iconCountForCellIndexPath(at(0, 0)), 3);
    // A section that does not exist gives 0 icons instead of failing.
    EXPECT_EQ(grid->iconCountForCellIndexPath(at(7, 0)), 0);
    EXPECT_TRUE(grid->isSelectableForHeaderSection(2));
    // Section 1 has no header and section 3 does not exist; both answer no.
    EXPECT_FALSE(grid->isSelectableForHeaderSection(1));
    EXPECT_FALSE(grid->isSelectableForHeaderSection(3));
    // Only sections 0 and 2 have an entry, since section 1 has nothing to tick. Section 0 holds 3
    // + 1 = 4 icons.
    ASSERT_EQ(grid->sectionIndexDict().size(), 2u);
    EXPECT_EQ(grid->sectionIndexDict().at(0).size(), 4u);

    // A section select-all touches only that section.
    grid->selectIconItemPos(SelectIndex::icon(2, 0, 1), true);
    bar->log.clear();
    // Adds the 4 icons of section 0 to the 1 already ticked, so the bar hears 5 of 6, "5 some".
    grid->selectAllItemInSection(true, 0);
    EXPECT_TRUE(grid->isAllSelectInSeciont(0));
    EXPECT_FALSE(grid->isAllSelectInSeciont(2));
    EXPECT_TRUE(grid->isIconItemSelected(SelectIndex::icon(2, 0, 1)));
    grid->selectAllItemInSection(false, 0);
    EXPECT_EQ(grid->getSelectedIndexs(), Entries{SelectIndex::icon(2, 0, 1)});
    grid->selectAllItemInSection(true, 1);   // nothing selectable there: the bar still hears
    EXPECT_EQ(bar->log, (Log{"5 some", "1 some", "1 some"}));
    // A section with nothing to tick does not count as fully selected, just like the empty list.
    EXPECT_FALSE(grid->isAllSelectInSeciont(1));

    // Select-all over the whole grid counts icons.
    grid->selectAllItem(true);
    // 4 icons in section 0 and 2 in section 2; headers and the refused icon are not counted.
    EXPECT_EQ(grid->getSelectedIndexs().size(), 6u);
    EXPECT_TRUE(grid->isAllSelected());
}

// A new tick first clears the old one and reports that, so the bar hears "0 some" and then "1
// some" for a single call.
TEST(ListSelection, TheSingleSelectGridKeepsOnlyTheLastTick) {
    auto bar = std::make_shared<BarSpy>();
    auto grid = std::make_shared<Grid<BaseIconListSingleSelectabel>>();
    grid->setSelectUi(bar);
    const auto data = listOf({{"g4"}});   // held by the screen; the selectable keeps it weakly
    grid->setListWorkerData(data, true);
    grid->setSelectedState(true);
    grid->selectIconItemPos(SelectIndex::icon(0, 0, 0), true);
    // Drops what entering the mode and the first tick sent, leaving only the reports of the
    // replacement.
    bar->log.clear();
    grid->selectIconItemPos(SelectIndex::icon(0, 0, 2), true);
    EXPECT_EQ(grid->getSelectedIndexs(), Entries{SelectIndex::icon(0, 0, 2)});
    EXPECT_EQ(bar->log, (Log{"0 some", "1 some"}));
}

}  // namespace
