// The data-type registry, the list worker's forwarding to item workers and the table adapter.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "UI/CommonUI/list_test_support.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace {

using listtest::HeaderData;
using listtest::OrphanData;
using listtest::Record;
using listtest::RowData;
using listtest::TableWorker;
using platform::ui::TableView;

TEST(AutoDataTypeManagerTest, NumbersNamesInTheOrderAskedAndStartsAgainAfterClearing) {
    auto& registry = AutoDataTypeManager::instance();
    // The registry is one shared instance, so names left by earlier tests would shift the numbers
    // expected below.
    registry.clearAllDataType();
    EXPECT_EQ(registry.getDataType("A"), 1);
    EXPECT_EQ(registry.getDataType("B"), 2);
    EXPECT_EQ(registry.getDataType("A"), 1);
    // No name gives 0 and uses up no number: the counter on the next line still stands at 2.
    EXPECT_EQ(registry.getDataType(std::nullopt), 0);
    EXPECT_EQ(registry.dataAutoType(), 2);

    // Eight threads asking one new name at once get one number; the counter rises by one.
    constexpr int kThreads = 8;
    // Holds the threads until all eight have arrived, so that their calls overlap. Without it the
    // first could finish before the last one had started, and the race would go untested.
    std::barrier start(kThreads);
    // Sized before the threads start, and each thread writes only its own element, so the answers
    // need no lock.
    std::vector<std::int64_t> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            answers[static_cast<std::size_t>(i)] = registry.getDataType("Shared");
        });
    // Joining first makes the reads below well ordered with the writes, and a std::thread
    // destroyed while still joinable would end the program.
    for (auto& t : threads) t.join();
    // "A" and "B" hold 1 and 2, so the shared name must get 3 in all the threads.
    for (const auto answer : answers) EXPECT_EQ(answer, 3);
    EXPECT_EQ(registry.dataAutoType(), 3);

    // Clearing drops the names as well as the counter: "B" had 2 and now gets 1. A number stored
    // before a clear must not be compared with one fetched after it.
    registry.clearAllDataType();
    EXPECT_EQ(registry.dataAutoType(), 0);
    EXPECT_EQ(registry.getDataType("B"), 1);   // known before, numbered anew
}

// The number can be asked of an object or of a class through the template. Both must agree, or an
// entry would not find the worker registered for its class.
TEST(AutoDataTypeManagerTest, EachItemDataClassHasItsOwnNumberFromBothOperations) {
    const RowData row;
    const HeaderData header;   // derives from the same shape, still a kind of its own
    EXPECT_EQ(row.getDataType(), BaseAutoTypeItemData::getDataType<RowData>());
    EXPECT_NE(row.getDataType(), header.getDataType());
    // 0 is the answer for a missing name, so a real class must never get it.
    EXPECT_NE(row.getDataType(), 0);

    // An explicit type lives in the same number space as the automatic ones.
    AutoDataTypeManager::instance().clearAllDataType();
    // Asked first after the clear, RowData gets 1. An entry built with an explicit 1 therefore
    // counts as the same kind, and a hand-picked number can meet an automatic one.
    const auto first = BaseAutoTypeItemData::getDataType<RowData>();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(BaseItemData(1, nullptr).getDataType(), first);
}

// Equality goes by value: separately created indexes with 1, 2, 3 are equal, and a difference in
// the third value alone is enough to part them.
TEST(NSIndex3DTest, EqualOnlyToAnIndexWithTheSameThreeValues) {
    const auto index = NSIndex3D::indexForSection(1, 2, 3);
    EXPECT_TRUE(index->isEqual(NSIndex3D::indexForSection(1, 2, 3).get()));
    EXPECT_FALSE(index->isEqual(NSIndex3D::indexForSection(1, 2, 4).get()));
    // An object of another class, and null below, must give false rather than a failed cast.
    const Record other("x");
    EXPECT_FALSE(index->isEqual(&other));
    EXPECT_FALSE(index->isEqual(nullptr));
}

// Row 1 is an OrphanData, whose type has no entry in the worker map. The queries must answer with
// their empty values, and the tap must go nowhere.
TEST(BaseListWorkerTest, AnUnregisteredRowHasNoHeightNoIdentifierNoViewAndNoAction) {
    auto worker = std::make_shared<TableWorker>();
    // Nothing has been built yet, so the count must cope with missing list data.
    EXPECT_EQ(worker->getSectionCount(), 0);   // before the first update
    worker->show({"a,orphan"});
    const auto orphan = IndexPath::forRow(1, 0);
    EXPECT_EQ(worker->heightForItem(orphan), 0);
    EXPECT_EQ(worker->getItemId(orphan), std::nullopt);
    EXPECT_EQ(worker->newItemView(orphan), nullptr);
    // The null cell is fine here because no item worker is found to receive it. The empty log
    // below shows that the tap did not fall to the row worker either.
    worker->didSelectItem(nullptr, orphan);
    EXPECT_TRUE(worker->rows->log.empty());

    // Out of range: no rows, no entries.
    EXPECT_EQ(worker->getCountInSection(-1), 0);
    EXPECT_EQ(worker->getCountInSection(1), 0);
    EXPECT_EQ(worker->itemDataForIndex(IndexPath::forRow(2, 0)), nullptr);
    // The ordinary row in the same section still has its identifier, so the empty answers above
    // belong to the orphan and the bad indexes, not to a broken list.
    EXPECT_EQ(worker->getItemId(IndexPath::forRow(0, 0)), "Row");
}

// Pins two differences in how entries are handed on. Headers are measured with the list entry
// while rows are measured with its payload, and a footer's fill call arrives at updateHeaderItem.
TEST(BaseListWorkerTest, HeadersAreMeasuredWithTheirItemDataAndFootersFilledAsHeaders) {
    auto worker = std::make_shared<TableWorker>();
    worker->show({"h:a", "b"});
    // 22 is the height given to the header worker of TableWorker; the rows would answer 30.
    EXPECT_EQ(worker->heightForHeaderInSection(0), 22);
    ASSERT_EQ(worker->headers->measured.size(), 1u);
    EXPECT_EQ(worker->headers->measured[0], worker->headerItemDataForSection(0));   // the entry, not its payload
    // Called only for its effect on the measured list; the height itself is checked elsewhere.
    worker->heightForItem(IndexPath::forRow(0, 0));
    EXPECT_EQ(worker->rows->measured.back(), worker->getItem(IndexPath::forRow(0, 0)));   // rows: the payload

    // The null view does no harm, since LoggingWorker ignores the view of a header. The log reads
    // "updateHeader foot": the footer's data, but through the header operation. A worker with its
    // own updateFooterItem is not asked here.
    worker->updateSectionFooterView(0, nullptr);
    EXPECT_EQ(worker->headers->log, std::vector<std::string>{"updateHeader foot"});

    // A section without header or footer entries.
    EXPECT_EQ(worker->heightForHeaderInSection(1), 0);
    EXPECT_EQ(worker->getHeaderIdInSection(1), std::nullopt);
    EXPECT_EQ(worker->getFooterIdInSection(1), std::nullopt);
}

TEST(BaseListWorkerTest, UpdateSourceListKeepsItsOwnCopyAndTellsTheDelegate) {
    // Counts the notices only. It is held by a local pointer for the whole test, so it outlives
    // each update.
    struct Counter : ListWorkerDataSourceDelegate {
        int updates = 0;
        void dataSourceUpdated() override { ++updates; }
    };
    auto worker = std::make_shared<TableWorker>();
    auto counter = std::make_shared<Counter>();
    worker->setDataSourceDelegate(counter);
    BaseListWorker::SourceList list{std::make_shared<Record>("a")};
    worker->updateSourceList(list);
    // Changes the caller's list after the update. The size of 1 below shows that the worker does
    // not share that list.
    list.push_back(std::make_shared<Record>("b"));
    EXPECT_EQ(worker->sourceList().size(), 1u);
    // An empty list is an update like any other: it brings the second notice and takes the section
    // count back to 0.
    worker->updateSourceList({});
    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(worker->getSectionCount(), 0);
}

// Gives the adapter tests a controlled clock; advanceAndRun carries scroll animations to their end
// without real waiting.
class AdapterTest : public testsupport::ClockFixture {};

// The table is made on the first request and kept, so later calls give the same one. It must be
// usable before a list worker is set, answering with no sections.
TEST_F(AdapterTest, AnUnloadedAdapterMakesOnePlainTableWithoutSeparators) {
    auto adapter = std::make_shared<BaseListWorkerAdapter>();
    const auto table = adapter->getDataTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->frame(), platform::Rect(0, 0, 320, 480));
    EXPECT_EQ(table->style(), TableView::Style::Plain);
    EXPECT_EQ(table->separatorStyle(), TableView::SeparatorStyle::None);
    // The cast gives the address of the adapter's data source base, which is the pointer type the
    // table holds.
    EXPECT_EQ(table->dataSource().get(), static_cast<platform::ui::TableViewDataSource*>(adapter.get()));
    EXPECT_EQ(adapter->getDataTableView(), table);
    EXPECT_EQ(table->numberOfSections(), 0);   // no list worker yet
}

// Follows the whole path from a list update to cells on screen, then a tap back to the item
// worker. The logs of the two workers give the exact order of calls.
TEST_F(AdapterTest, CellsComeFromTheItemWorkersAndTapsAreDeselectedFirst) {
    auto worker = std::make_shared<TableWorker>();
    auto adapter = std::make_shared<BaseListWorkerAdapter>();
    adapter->setOrignalListWorker(worker);
    auto window = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 320, 480));
    window->setHidden(false);
    const auto table = adapter->getDataTableView();
    window->addSubview(table);
    worker->show({"h:a,b", "c"});
    // This adapter does not follow updates, so the table has to be told to reload after show; the
    // layout then builds the cells that the log check expects.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 30);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 22);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0);
    // All three rows fit in the table, so no cell is reused: each is made and filled before the
    // next one is made.
    const std::vector<std::string> made{"new", "update a", "new", "update b", "new", "update c"};
    EXPECT_EQ(worker->rows->log, made);
    // The footer view comes from newFooterItemView but is filled through updateHeaderItem, as in
    // the worker test above.
    EXPECT_EQ(worker->headers->log, (std::vector<std::string>{"newHeader", "updateHeader head", "newFooter", "updateHeader foot"}));

    // The display callback takes the separator to the left edge.
    const auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->separatorInset(), (platform::EdgeInsets{0.1, 0, 0, 0}));
    EXPECT_EQ(cell->layoutMargins(), (platform::EdgeInsets{0.1, 0, 0, 0}));

    // Drops the entries from building the rows, so that only what the tap causes is compared.
    worker->rows->log.clear();
    // Selecting from code sets the selection but sends no tap: the log below holds a single click.
    // The delegate call is therefore made by hand on the next line.
    table->selectRowAtIndexPath(IndexPath::forRow(1, 0), false, TableView::ScrollPosition::None);
    adapter->tableViewDidSelectRowAtIndexPath(*table, IndexPath::forRow(1, 0));
    // LoggingWorker would have added " selected" if the cell were still selected, so the adapter
    // must deselect before it forwards the tap.
    EXPECT_EQ(worker->rows->log, std::vector<std::string>{"click 1"});   // not selected any more
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Takes the window off the screen, so that it does not stay visible into the next test.
    window->setHidden(true);
}

// AUListWorkerAdapter reloads by itself when its worker's list changes, hence no reloadData here.
// BaseListWorkerAdapter leaves that to its user.
TEST_F(AdapterTest, ARowWithoutAnIdentifierIsReportedAndOnlyTheReloadingAdapterFollowsUpdates) {
    auto worker = std::make_shared<TableWorker>();
    auto adapter = std::make_shared<AUListWorkerAdapter>();
    adapter->setOrignalListWorker(worker);
    const auto table = adapter->getDataTableView();
    worker->show({"a,b,c"});   // reloads through the adapter
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // A shorter list checks that the old count of three is really replaced.
    worker->show({"a"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);

    // The update itself passes; the error comes only when the cell for the row is asked for.
    worker->show({"orphan"});
    try {
        adapter->tableViewCellForRowAtIndexPath(*table, IndexPath::forRow(0, 0));
        // FAIL leaves the test function, so the checks further down run only when the exception
        // came.
        FAIL() << "a row without an item worker must not give a cell";
    } catch (const std::logic_error& e) {
        // Looks for the word in the message, because another std::logic_error from the same call
        // would otherwise pass for the expected one.
        EXPECT_NE(std::string(e.what()).find("reuseID"), std::string::npos);
    }

    // The plain adapter does not register as the worker's delegate.
    auto other = std::make_shared<TableWorker>();
    auto plain = std::make_shared<BaseListWorkerAdapter>();
    plain->setOrignalListWorker(other);
    // With no delegate set, an update reaches the table only when somebody calls reloadData.
    EXPECT_EQ(other->dataSourceDelegate(), nullptr);
}

TEST_F(AdapterTest, StatusBarAndZoomEventsReachTheOuterDelegateAndWithoutOneTheTableStillGoesToTheTop) {
    // Stands for the object outside the adapter that wants the scroll events. It logs them in
    // order and can refuse the scroll to the top.
    struct Outer : platform::ui::ScrollViewDelegate {
        std::vector<std::string> log;
        bool allowTop = true;
        std::shared_ptr<platform::ui::View> zoomed = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 480));
        std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override { return zoomed; }
        void scrollViewWillBeginZooming(platform::ui::ScrollView&, platform::ui::View* view) override {
            // Compares addresses, so the log shows whether the adapter passed on the very view
            // that was supplied for zooming.
            log.push_back(view == zoomed.get() ? "willBeginZooming" : "willBeginZooming(other)");
        }
        void scrollViewDidEndZooming(platform::ui::ScrollView&, platform::ui::View*, double scale) override {
            // The cast cuts the fraction, so a scale of 2.0 is logged as "2" and not as
            // "2.000000".
            log.push_back("didEndZooming " + std::to_string(static_cast<int>(scale)));
        }
        bool scrollViewShouldScrollToTop(platform::ui::ScrollView&) override {
            log.push_back("shouldScrollToTop");
            return allowTop;
        }
        void scrollViewDidScrollToTop(platform::ui::ScrollView&) override { log.push_back("didScrollToTop"); }
    };
    auto worker = std::make_shared<TableWorker>();
    auto adapter = std::make_shared<BaseListWorkerAdapter>();
    adapter->setOrignalListWorker(worker);
    auto window = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    const auto table = adapter->getDataTableView();
    window->addSubview(table);
    std::vector<std::string> rows;
    // Sixty rows of 30 make 1800 points against a table 480 high. The offset of 600 used below
    // thus lies well within the scroll range, which ends at 1320.
    for (int i = 0; i < 60; ++i) rows.push_back("r" + std::to_string(i));
    std::string joined;
    for (const auto& row : rows) joined += (joined.empty() ? "" : ",") + row;
    worker->show({joined});
    table->reloadData();
    table->layoutIfNeeded();

    // No outer delegate: the table goes to its top.
    table->setContentOffset({0, 600});
    // tapStatusBar returns the scroll view that took the tap, here the table. Without an outer
    // delegate the adapter must allow the scroll by itself.
    EXPECT_EQ(platform::ui::ScrollView::tapStatusBar(), table);
    // The scroll is animated, so the offset is read only after the clock has passed its end.
    advanceAndRun(1);
    EXPECT_EQ(table->contentOffset().y, 0);

    auto outer = std::make_shared<Outer>();
    adapter->setOutScrollViewDelegate(outer);
    table->setContentOffset({0, 600});
    outer->allowTop = false;
    platform::ui::ScrollView::tapStatusBar();
    // Waits as long as for a scroll that does happen; otherwise an unchanged offset would prove
    // nothing.
    advanceAndRun(1);
    EXPECT_EQ(table->contentOffset().y, 600);   // the outer delegate declined
    outer->allowTop = true;
    platform::ui::ScrollView::tapStatusBar();
    advanceAndRun(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    // The limit is raised first so that the scale of 2 lies within it.
    table->setMaximumZoomScale(2);
    table->setZoomScale(2, true);
    // The first entry is the refused tap, which brings no didScrollToTop. The second tap gives the
    // pair, and the zoom the last two. The tap made before the delegate was set has left no entry.
    EXPECT_EQ(outer->log, (std::vector<std::string>{"shouldScrollToTop", "shouldScrollToTop", "didScrollToTop",
                                                    "willBeginZooming", "didEndZooming 2"}));
    window->setHidden(true);
}

}  // namespace
