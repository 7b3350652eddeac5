// Table views: reuse while scrolling a long table, updates checked against the data source,
// selection and editing by touch, and a rendered table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::UIDriver;

namespace {

// Sections of named rows; counts the cells it makes and logs the delegate's events.
class Rows : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
public:
    // The outer index is the section and the inner one the row. Tests edit this first and tell the
    // table afterwards, because an update is checked against the counts read from here.
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> headers;
    // Goes up when the pool has no cell to give, not when one is reused, so a low count after much
    // scrolling proves the reuse.
    int made = 0;
    std::vector<std::string> events;
    bool commits = true;

    std::int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<std::int64_t>(sections.size()); }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t s) override {
        return static_cast<std::int64_t>(sections[static_cast<std::size_t>(s)].size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        // The identifier must be the one the cell is created with below, or a cell put back in the
        // pool would not be found again.
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "row");
        }
        // Set on new and reused cells alike, since a reused one still carries the text of the row
        // it served before.
        cell->textLabel()->setText(sections[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)]);
        return cell;
    }
    // The list may be shorter than the sections: a section past its end has no title.
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::int64_t s) override {
        if (static_cast<std::size_t>(s) < headers.size()) return headers[static_cast<std::size_t>(s)];
        return std::nullopt;
    }
    bool implementsCommitEditingStyle() const override { return commits; }
    // The order matters: the name is logged while the row still exists, and the row is erased
    // before deleteRows, which throws if the data source does not already have the new count.
    void tableViewCommitEditingStyle(TableView& table, TableViewCell::EditingStyle, const IndexPath& p) override {
        auto& rows = sections[static_cast<std::size_t>(p.section)];
        events.push_back("commit " + rows[static_cast<std::size_t>(p.row)]);
        rows.erase(rows.begin() + p.row);
        table.deleteRows({p}, TableView::RowAnimation::Fade);
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        events.push_back("select " + std::to_string(p.section) + "." + std::to_string(p.row));
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        events.push_back("deselect " + std::to_string(p.section) + "." + std::to_string(p.row));
    }
};

// Rows as a runtime class, so that hooks can be installed on its delegate operations.
class HookedRows : public Rows, public platform::Object {};
// The hook test finds the class by this registered name, so the string there must match this one.
CV_REGISTER_CLASS(HookedRows, "TableTestHookedRows", "NSObject");

// Rows with an accessory, a section index and a log of the rows displayed.
class IndexedRows : public Rows {
public:
    std::vector<IndexPath> displayed;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = Rows::tableViewCellForRowAtIndexPath(table, p);
        // None is set explicitly for the other rows, because a reused cell could still show the
        // button it had as row 2.
        cell->setAccessoryType(p.row == 2 ? TableViewCell::AccessoryType::DetailButton : TableViewCell::AccessoryType::None);
        return cell;
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "B"}; }
    void tableViewWillDisplayCell(TableView&, TableViewCell&, const IndexPath& p) override { displayed.push_back(p); }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
        events.push_back("accessory " + std::to_string(p.row));
    }
};

// Rows of three heights (40, 50, 60 by row number); logs the rows whose height the table asks and
// counts the cells it fills.
class MeasuredRows : public Rows {
public:
    // Rows are logged in the order asked, those with an override included, so a test can compare
    // the whole list with the rows it expects to be measured.
    std::vector<IndexPath> measured;
    // Counts new and reused cells alike, unlike made, so it shows when a row is filled a second
    // time.
    int filled = 0;
    // Looked up by the path asked for. An entry stays with its number and does not follow its row
    // when rows are inserted before it.
    std::map<IndexPath, double> heights;   // overrides

    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        measured.push_back(p);
        const auto found = heights.find(p);
        return found != heights.end() ? found->second : 40.0 + 10.0 * static_cast<double>(p.row % 3);
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        ++filled;
        return Rows::tableViewCellForRowAtIndexPath(table, p);
    }
};

// The sum of the first count rows is also the y of row number count in a first section with no
// header: four rows give 40 + 50 + 60 + 40 = 190. The formula must stay the same as in
// MeasuredRows, and overrides are not counted.
double heightsOfRows(std::int64_t count) {
    double sum = 0;
    for (std::int64_t r = 0; r < count; ++r) sum += 40.0 + 10.0 * static_cast<double>(r % 3);
    return sum;
}

// The end is left out: rowsOf(0, 100, 130) gives the 30 rows from 100 to 129, and equal bounds
// give an empty list.
std::vector<IndexPath> rowsOf(std::int64_t section, std::int64_t from, std::int64_t to) {
    std::vector<IndexPath> paths;
    for (std::int64_t r = from; r < to; ++r) paths.push_back({section, r});
    return paths;
}

// Numbers start at 0, so a row's text names its first index: numbered(5, "A") gives A0 to A4.
std::vector<std::string> numbered(int count, const std::string& prefix = "Row ") {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
    return rows;
}

class TableViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
        window->addSubview(table);
    }

    // Hands the current rows object to the table as data source and delegate, so a test that wants
    // another kind of rows, or headers, must set them before this call. The layout at the end
    // makes the visible cells at once.
    void show(std::vector<std::vector<std::string>> sections) {
        rows->sections = std::move(sections);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
    }

    std::vector<std::string> visibleTexts() {
        std::vector<std::string> texts;
        for (const auto& cell : table->visibleCells()) texts.push_back(cell->textLabel()->text());
        return texts;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<TableView> table;
    // Tests replace this with a subclass and keep a second pointer of the exact type to read its
    // counters; both point to the same object.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    UIDriver ui;
};

}  // namespace

TEST_F(TableViewTest, TenThousandRowsMakeOnlyTheVisibleCellsAndReuseThem) {
    show({numbered(10000)});
    EXPECT_DOUBLE_EQ(table->contentSize().height, 10000 * 44);
    // 568 / 44 is 12.9, so the thirteenth row is partly in view.
    EXPECT_EQ(rows->made, 13);   // 568 / 44 rows in view
    // A step of 97 points passes more than two rows, so cells leave and enter at each stop. At an
    // uneven offset the view touches at most 14 rows, which leaves the bound of 15 one cell to
    // spare.
    for (double y = 0; y < 10000 * 44 - 568; y += 97) table->setContentOffset({0, y});
    EXPECT_LE(rows->made, 15);
    // And by touch, decelerating.
    ui.drag(*table, {0, -300}, 0.1);
    ui.advance(5);
    EXPECT_LE(rows->made, 15);
    const auto paths = table->indexPathsForVisibleRows();
    ASSERT_FALSE(paths.empty());
    // The text must match the path, which shows that a cell reused during the flick was filled
    // again for its new row.
    EXPECT_EQ(table->visibleCells().front()->textLabel()->text(), "Row " + std::to_string(paths.front().row));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, paths.front().row * 44.0 + 1}), paths.front());
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 5000}), (Rect{0, 5000 * 44, 320, 44}));

    table->scrollToRowAtIndexPath({0, 9999}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(visibleTexts().back(), "Row 9999");
    table->scrollToRowAtIndexPath({0, 500}, TableView::ScrollPosition::Middle, false);
    // The middle of the row, 22000 + 22, is put at the middle of the view, 284 points down, so the
    // offset is 21738.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 500 * 44 + 22 - 284);
    table->scrollToRowAtIndexPath({0, 20}, TableView::ScrollPosition::Top, false);
    EXPECT_EQ(visibleTexts().front(), "Row 20");
    EXPECT_LE(rows->made, 15);
}

TEST_F(TableViewTest, InsertAndDeleteKeepCellsAndSelectionOnTheirRows) {
    show({numbered(5, "A"), numbered(3, "B")});
    table->selectRowAtIndexPath({0, 3}, false, TableView::ScrollPosition::None);
    auto& a = rows->sections[0];
    // A0 A1 A2 A3 A4 becomes A0 A2 A3 A4 here and New A0 A2 A3 A4 after the next line.
    a.erase(a.begin() + 1);              // delete A1
    a.insert(a.begin(), "New");          // insert at 0
    // The two changes must be told together: the data source still has five rows, which matches 5
    // - 1 + 1 but not the deletion alone. The deleted path counts rows as they were before the
    // update, the inserted one as they are after it.
    table->beginUpdates();
    table->deleteRows({{0, 1}}, TableView::RowAnimation::None);
    table->insertRows({{0, 0}}, TableView::RowAnimation::None);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "New");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "A0");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->textLabel()->text(), "A3");
    // The deletion moves A3 up to 2 and the insertion moves it back to 3, so the selection has the
    // same path as before.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));   // A3 stays selected
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    rows->sections.erase(rows->sections.begin());
    table->deleteSections({0}, TableView::RowAnimation::Fade);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"B0", "B1", "B2"}));
    // The selected row went with its section, and the selection does not pass to the row that now
    // has its number.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    ui.advance(1);   // the faded rows go back to the pool
    // Rows that fade stay subviews until the clock passes the fade, so the count is right only
    // after the advance.
    EXPECT_EQ(table->subviews().size(), 3u);
}

TEST_F(TableViewTest, AnUpdateThatDoesNotMatchTheDataSourceThrowsAndChangesNothing) {
    show({numbered(4)});
    rows->sections[0].push_back("extra");   // one more row, but told of none
    // Reloading changes no count, so the table expects four rows and finds five.
    EXPECT_THROW(table->reloadRows({{0, 0}}, TableView::RowAnimation::None), std::logic_error);
    EXPECT_THROW(table->deleteRows({{0, 1}}, TableView::RowAnimation::None), std::logic_error);
    // The count would be right here, 4 + 1, but row 9 lies beyond the end of the new section.
    EXPECT_THROW(table->insertRows({{0, 9}}, TableView::RowAnimation::None), std::logic_error);
    // The table would expect two sections, and the data source still has one.
    EXPECT_THROW(table->insertSections({1}, TableView::RowAnimation::None), std::logic_error);
    // The table answers from the counts it took before the failed updates, not from the five rows
    // the data source has now.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(visibleTexts().size(), 4u);
    table->insertRows({{0, 4}}, TableView::RowAnimation::None);   // the right update
    EXPECT_EQ(visibleTexts().back(), "extra");
    // The form with an index path throws for an identifier it does not know, where the plain form
    // gives null and leaves the making to the caller.
    EXPECT_THROW(table->dequeueReusableCell("unknown", IndexPath{0, 0}), std::logic_error);
    // No update is open at this point, so there is nothing to end.
    EXPECT_THROW(table->endUpdates(), std::logic_error);
}

TEST_F(TableViewTest, TapsSelectSingleAndMultipleRows) {
    show({numbered(5)});
    ui.tap("Row 1");
    ui.tap("Row 3");
    // With single selection the old row is told of its deselection before the new row is told of
    // its selection.
    EXPECT_EQ(rows->events, (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 0.3"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    rows->events.clear();
    // The change keeps the present selection: row 3 is still selected, which is why the tap on it
    // below deselects it.
    table->setAllowsMultipleSelection(true);
    ui.tap("Row 0");
    ui.tap("Row 3");   // again: deselects
    EXPECT_EQ(rows->events, (std::vector<std::string>{"select 0.0", "deselect 0.3"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 0}}));

    // A drag selects nothing; editing refuses selection unless allowed.
    rows->events.clear();
    ui.drag("Row 4", {0, -60}, 0.3);
    EXPECT_TRUE(rows->events.empty());
    table->setEditing(true);
    ui.tap("Row 2");
    EXPECT_TRUE(rows->events.empty());
    table->setAllowsMultipleSelectionDuringEditing(true);
    ui.tap("Row 2");
    ui.tap("Row 4");
    // Row 0 was selected before editing began and is not in this list, so the selection made
    // earlier does not mix with the rows picked while editing.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}, {0, 4}}));
}

TEST_F(TableViewTest, EditingControlAndSwipeAskForDeleteConfirmation) {
    show({numbered(4)});
    table->setEditing(true);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell->isEditing());
    cell->layoutIfNeeded();
    // The content moves right to make room for the editing control on its left.
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().x(), TableViewCell::kEditingControlWidth);
    // The other rows have a control with the same label, so the search also asks that the view sit
    // directly in this cell.
    ui.tap(*ui.findAll([&](const platform::ui::View& v) {
        return v.accessibilityLabel() == "Delete" && v.superview().get() == cell.get();
    }).front());
    // The control deletes nothing by itself: it brings up the confirmation, and the tap on that
    // commits.
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    ui.tap("Delete");
    EXPECT_EQ(rows->events, std::vector<std::string>{"commit Row 1"});
    ui.advance(1);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Row 0", "Row 2", "Row 3"}));

    table->setEditing(false);
    ui.swipe("Row 3", UIDriver::Direction::Left);
    // Row 3 is at index 2 now that Row 1 is gone.
    ASSERT_TRUE(table->cellForRowAtIndexPath({0, 2})->showingDeleteConfirmation());
    ui.tap("Row 0");   // a tap elsewhere puts it away and selects nothing
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->showingDeleteConfirmation());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, RendersASmallTableWithHeaderSeparatorsAndSelection) {
    // The fixture's table is taken out so that the new one alone fills the screenshot.
    table->removeFromSuperview();
    table = std::make_shared<TableView>(Rect{0, 0, 320, 568}, TableView::Style::Plain);
    window->addSubview(table);
    rows->headers = {"FRUIT"};
    table->setSeparatorColor(Color::rgb(255, 0, 0));
    show({{"Apple", "Pear", "Plum"}});
    table->selectRowAtIndexPath({0, 1}, false, TableView::ScrollPosition::None);
    const platform::Image screen = ui.screenshot();
    // The header, then rows of 44 points from y 22; separators in red from x 15.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {300, 11}), Color::rgb(247, 247, 247)));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {300, 30}), Color::white()));
    // A row's separator lies at its very bottom: 65.75 is a quarter of a point above the end of
    // the first row at 66. The wider tolerance allows for the thin line being blended.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {100, 22 + 44 - 0.25}), Color::rgb(255, 0, 0), 0.3));
    // The same height but left of x 15, where the separator does not reach.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {5, 22 + 44 - 0.25}), Color::white()));
    // y 76 is ten points into the second row, the selected one.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {300, 22 + 44 + 10}), Color::rgb(217, 217, 217)));   // selected
    // The box ends at y 65, just above the separator, so the red line does not count as ink of the
    // text.
    const Rect ink = uitest::inkBox(screen, {0, 22, 320, 43}, Color::white());
    ASSERT_FALSE(ink.isNull());   // "Apple"
    EXPECT_GE(ink.minX(), 15);
    EXPECT_LT(ink.maxX(), 100);
}

TEST_F(TableViewTest, PlainHeadersFloatOverTheirSectionAndTitleViewsAreReused) {
    rows->headers = numbered(30, "S");
    show(std::vector<std::vector<std::string>>(30, numbered(10)));   // sections of 22 + 440 points
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 462, 320, 22}));
    // Gives null for a section whose header is not a title view, so the first use is asserted
    // before its text is read.
    auto header = [&](std::int64_t s) { return std::dynamic_pointer_cast<platform::ui::TableViewHeaderFooterView>(table->headerViewForSection(s)); };
    ASSERT_TRUE(header(0));
    EXPECT_EQ(header(0)->textLabel()->text(), "S0");
    table->setContentOffset({0, 100});
    EXPECT_DOUBLE_EQ(header(0)->frame().y(), 100);   // floats at the top
    table->setContentOffset({0, 450});
    // The section ends at 462 and the header is 22 high, so it can go no lower than 440 although
    // the offset is 450.
    EXPECT_DOUBLE_EQ(header(0)->frame().y(), 440);   // pushed up by the end of its section
    EXPECT_DOUBLE_EQ(header(1)->frame().y(), 462);
    // Collects the distinct header views seen on the way down. A view of 568 points touches at
    // most three sections of 462, so three views are enough for all 30 if they are reused.
    std::set<const platform::ui::View*> made;
    for (double y = 0; y < 30 * 462 - 568; y += 50) {
        table->setContentOffset({0, y});
        for (const auto& view : table->subviews())
            if (dynamic_cast<const platform::ui::TableViewHeaderFooterView*>(view.get())) made.insert(view.get());
    }
    EXPECT_LE(made.size(), 3u);
    EXPECT_EQ(header(29)->textLabel()->text(), "S29");

    // Grouped sections keep their gaps without titles.
    auto grouped = std::make_shared<TableView>(Rect{0, 0, 320, 568}, TableView::Style::Grouped);
    rows->headers.clear();
    grouped->setDataSource(rows);
    // A gap of 18, ten rows of 44, the gap of 18 after them and the next section's gap of 18 put
    // this row at 494.
    EXPECT_EQ(grouped->rectForRowAtIndexPath({1, 0}), (Rect{0, 18 + 440 + 18 + 18, 320, 44}));
}

TEST_F(TableViewTest, ReloadedRowsFadeOnTheClockAndCellsTellOfAccessoriesAndDisplay) {
    auto indexed = std::make_shared<IndexedRows>();
    rows = indexed;
    auto banner = std::make_shared<platform::ui::View>(Rect{0, 0, 0, 100});
    table->setTableHeaderView(banner);
    show({numbered(5), numbered(20, "B")});
    // The banner was given no width: the table stretches it to its own and keeps the height of
    // 100.
    EXPECT_EQ(banner->frame(), (Rect{0, 0, 320, 100}));
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 100);
    // The delegate is told of one display for each visible cell, with none told twice.
    EXPECT_EQ(indexed->displayed.size(), table->visibleCells().size());
    EXPECT_EQ(indexed->displayed.front(), (IndexPath{0, 0}));

    const auto old = table->cellForRowAtIndexPath({0, 1});
    rows->sections[0][1] = "Changed";
    table->reloadRows({{0, 1}}, TableView::RowAnimation::Fade);
    const auto now = table->cellForRowAtIndexPath({0, 1});
    // The old cell is still on screen for its fade and cannot be reused yet, so the row gets
    // another one.
    EXPECT_NE(now, old);
    EXPECT_EQ(now->textLabel()->text(), "Changed");
    EXPECT_EQ(old->superview(), table);   // fading out
    ui.advance(TableView::kFadeDuration / 2);
    // The value in mid-animation is read from the presentation side of the layer, halfway through
    // the fade.
    const double fading = std::get<double>(old->layer()->presentationValue("opacity"));
    EXPECT_GT(fading, 0.1);
    EXPECT_LT(fading, 0.9);
    ui.advance(TableView::kFadeDuration);
    EXPECT_EQ(old->superview(), nullptr);   // back in the pool
    // The opacity has to be restored, or the cell would be invisible when it next serves a row.
    EXPECT_DOUBLE_EQ(old->alpha(), 1);

    ui.tap("More Info");
    // Row 2 of either section has the button and the log keeps the row number alone, so this holds
    // for both.
    EXPECT_EQ(rows->events, std::vector<std::string>{"accessory 2"});
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());

    EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"A", "B"}));
    table->selectSectionIndexTitle(1);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForSection(1).y());
}

TEST_F(TableViewTest, AppendedRowsAreMeasuredAloneAndTheRowsBeforeKeepTheirPlaces) {
    const auto measuredRows = std::make_shared<MeasuredRows>();
    rows = measuredRows;
    show({numbered(100), numbered(2, "B")});
    table->selectRowAtIndexPath({0, 5}, false, TableView::ScrollPosition::None);
    const auto footer = std::make_shared<platform::ui::View>(Rect{0, 0, 0, 30});
    table->setTableFooterView(footer);
    table->layoutIfNeeded();
    // Forgets the rows measured for the first layout, so that the next list shows the work of the
    // insertion alone.
    measuredRows->measured.clear();

    // A page at the end of the first section: only its rows are measured; the second section moves.
    auto& first = rows->sections[0];
    const auto page = numbered(30, "Page ");
    first.insert(first.end(), page.begin(), page.end());
    table->insertRows(rowsOf(0, 100, 130), TableView::RowAnimation::None);
    EXPECT_EQ(measuredRows->measured, rowsOf(0, 100, 130));
    EXPECT_EQ(table->numberOfRowsInSection(0), 130);
    // 129 rows are 43 rounds of 40 + 50 + 60, so the row starts at 6450, and 129 % 3 is 0, which
    // gives it 40.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 129}), (Rect{0, heightsOfRows(129), 320, 40}));
    // The second section starts where the 130 rows end, at 6490, and its second row comes after
    // one of 40.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 1}).y(), heightsOfRows(130) + 40);
    const double bottom = heightsOfRows(130) + heightsOfRows(2);
    EXPECT_EQ(footer->frame(), (Rect{0, bottom, 320, 30}));
    EXPECT_DOUBLE_EQ(table->contentSize().height, bottom + 30);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    table->scrollToRowAtIndexPath({0, 129}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 129})->textLabel()->text(), "Page 29");

    // A row reloaded with the next page: it and the page are measured, the rows after it move.
    measuredRows->measured.clear();
    // The new height has no effect until the row is measured again, which the reload below brings
    // about.
    measuredRows->heights[{0, 129}] = 100;
    first.push_back("Last");
    table->beginUpdates();
    table->reloadRows({{0, 129}}, TableView::RowAnimation::None);
    table->insertRows({{0, 130}}, TableView::RowAnimation::None);
    table->endUpdates();
    EXPECT_EQ(measuredRows->measured, (std::vector<IndexPath>{{0, 129}, {0, 130}}));
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 130}).y(), heightsOfRows(129) + 100);
    // 6450 for the rows before, 100 for the reloaded one, 50 for row 130, 90 for the second
    // section and 30 for the footer make 6720.
    EXPECT_DOUBLE_EQ(table->contentSize().height, heightsOfRows(129) + 100 + 50 + heightsOfRows(2) + 30);

    // The same footer set again, or taken away, measures nothing and moves no row.
    measuredRows->measured.clear();
    const Rect lastRow = table->rectForRowAtIndexPath({1, 1});
    table->setTableFooterView(footer);
    table->layoutIfNeeded();
    table->setTableFooterView(nullptr);
    table->layoutIfNeeded();
    EXPECT_TRUE(measuredRows->measured.empty());
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}), lastRow);
    // With the footer gone the content ends at the bottom of the last row.
    EXPECT_DOUBLE_EQ(table->contentSize().height, lastRow.maxY());
    EXPECT_EQ(footer->superview(), nullptr);

    // An insertion that is not at the end measures every row again.
    first.insert(first.begin(), "Top");
    table->insertRows({{0, 0}}, TableView::RowAnimation::None);
    // The first section has 100 + 30 rows, "Last" and "Top", and the second has two.
    EXPECT_EQ(measuredRows->measured.size(), 132u + 2u);
}

TEST_F(TableViewTest, ANewWidthFillsTheVisibleRowsAgainAtIt) {
    const auto measuredRows = std::make_shared<MeasuredRows>();
    rows = measuredRows;
    show({numbered(50)});
    const auto shown = table->visibleCells().size();
    const int filled = measuredRows->filled;
    table->layoutIfNeeded();
    EXPECT_EQ(measuredRows->filled, filled);   // the same width fills nothing again

    table->setFrame({0, 0, 500, 568});
    table->layoutIfNeeded();
    // The rows in view are filled once more each, and those out of view are not.
    EXPECT_EQ(measuredRows->filled, filled + static_cast<int>(shown));
    for (const auto& cell : table->visibleCells()) {
        EXPECT_DOUBLE_EQ(cell->frame().width(), 500);
        EXPECT_DOUBLE_EQ(cell->contentView()->frame().width(), 500);
    }
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (Rect{0, 0, 500, 40}));
}

// A table wider than a cell starts: each new cell is made at the table's width and its row filled
// once, so a row's thumbnail is asked for once.
class WidthRecordingRows : public MeasuredRows {
public:
    std::vector<double> widthsMade;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        // made goes up inside the call below when a cell is created, so comparing it tells a new
        // cell from a reused one. The width is read before the cell goes back to the table.
        const int before = made;
        auto cell = MeasuredRows::tableViewCellForRowAtIndexPath(table, p);
        if (made != before) widthsMade.push_back(cell->frame().width());
        return cell;
    }
};

TEST_F(TableViewTest, ATableWiderThanANewCellFillsEachRowOnce) {
    const auto recording = std::make_shared<WidthRecordingRows>();
    rows = recording;
    // The width is set before the first layout, so no cell is made at the fixture's 320 points.
    table->setFrame({0, 0, 768, 568});
    show({numbered(50)});
    const auto shown = table->visibleCells().size();
    // Without any cells the equalities below would hold for nothing.
    ASSERT_GT(shown, 5u);
    EXPECT_EQ(recording->filled, static_cast<int>(shown));
    EXPECT_EQ(recording->made, static_cast<int>(shown));
    EXPECT_EQ(recording->widthsMade, std::vector<double>(shown, 768));
    for (const auto& cell : table->visibleCells()) EXPECT_DOUBLE_EQ(cell->contentView()->frame().width(), 768);
    // Outside a table's ask a cell starts at its own width.
    EXPECT_DOUBLE_EQ(TableViewCell(TableViewCell::Style::Default, "row").frame().width(), 320);
}

// A data source that keeps the first row's cell and hands it over every time, not dequeued.
class KeptFirstCellRows : public Rows {
public:
    // It has the same identifier as the pooled cells, so if the table put it in the pool, another
    // row could be given it.
    std::shared_ptr<TableViewCell> kept = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "row");
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        if (p.row != 0) return Rows::tableViewCellForRowAtIndexPath(table, p);
        kept->textLabel()->setText("Kept");
        return kept;
    }
};

TEST_F(TableViewTest, AKeptCellFilledAgainAtItsWidthServesNoOtherRow) {
    const auto keeping = std::make_shared<KeptFirstCellRows>();
    rows = keeping;
    show({numbered(20)});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), keeping->kept);
    EXPECT_DOUBLE_EQ(keeping->kept->frame().width(), 320);
    const auto cells = table->visibleCells();
    // A set drops repeats, so equal sizes mean that no cell stands for two rows.
    EXPECT_EQ(std::set<std::shared_ptr<TableViewCell>>(cells.begin(), cells.end()).size(), cells.size());
    EXPECT_EQ(visibleTexts().at(1), "Row 1");
}

TEST_F(TableViewTest, DidSelectRunsThroughItsHookOnTheDelegatesClass) {
    rows = std::make_shared<HookedRows>();
    std::vector<std::string> hooked;
    // The signature spells out the operation's own arguments, with the delegate first; the hook
    // also receives next.
    const auto id = platform::Interceptors::install<void(platform::ui::TableViewDelegate&, TableView&, const IndexPath&)>(
        "TableTestHookedRows", "UITableViewDelegate::tableViewDidSelectRowAtIndexPath",
        platform::Interceptors::Scope::ClassAndSubclasses,
        [&](platform::ui::TableViewDelegate& d, TableView& t, const IndexPath& p, const auto& next) {
            hooked.push_back("row " + std::to_string(p.row));
            // Passes the call on to the delegate's own method. Without it the hook would be logged
            // but the selection event expected below would be missing.
            next(d, t, p);
        });
    show({numbered(3)});
    ui.tap("Row 2");
    // The hook holds a reference to the local list, so it must be gone before the test returns.
    platform::Interceptors::remove(id);
    EXPECT_EQ(hooked, std::vector<std::string>{"row 2"});
    EXPECT_EQ(rows->events, std::vector<std::string>{"select 0.2"});
}

TEST(TableViewCellTest, StylesPlaceTheirPartsBesideAccessoryAndEditingControl) {
    using Style = TableViewCell::Style;
    const auto subtitle = std::make_shared<TableViewCell>(Style::Subtitle);
    subtitle->setFrame({0, 0, 320, 60});
    subtitle->textLabel()->setText("Name");
    subtitle->detailTextLabel()->setText("Detail");
    subtitle->layoutIfNeeded();
    EXPECT_LE(subtitle->textLabel()->frame().maxY(), subtitle->detailTextLabel()->frame().minY());
    EXPECT_DOUBLE_EQ(subtitle->textLabel()->frame().x(), 15);

    const auto value1 = std::make_shared<TableViewCell>(Style::Value1);
    value1->setFrame({0, 0, 320, 44});
    value1->textLabel()->setText("Quota");
    value1->detailTextLabel()->setText("15 GB");
    value1->imageView()->setImage(platform::Image::fromColor(Color::rgb(0, 0, 255), {20, 20}));
    value1->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    value1->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(value1->contentView()->frame().width(), 320 - TableViewCell::kAccessoryWidth);
    // The value ends 15 points before the right edge of the content, which the accessory has
    // already made narrower.
    EXPECT_DOUBLE_EQ(value1->detailTextLabel()->frame().maxX(), 320 - TableViewCell::kAccessoryWidth - 15);
    EXPECT_DOUBLE_EQ(value1->textLabel()->frame().x(), 15 + 20 + 15);   // after the image
    EXPECT_LE(value1->textLabel()->frame().maxX(), value1->detailTextLabel()->frame().minX());
    EXPECT_FALSE(std::make_shared<TableViewCell>(Style::Default)->detailTextLabel());
    EXPECT_FALSE(std::make_shared<TableViewCell>(Style::Value2)->imageView());

    value1->setSelected(true);
    ASSERT_TRUE(value1->selectedBackgroundView());
    EXPECT_EQ(value1->selectedBackgroundView()->superview(), value1);
    value1->prepareForReuse();
    EXPECT_FALSE(value1->isSelected());
    // The background view is kept by the cell but taken out of it, ready for the next selection.
    EXPECT_EQ(value1->selectedBackgroundView()->superview(), nullptr);
}
