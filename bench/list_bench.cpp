// The list framework against a plain data source: 10,000 records handed to a list worker
// (updateSourceList) and scrolled through from top to bottom via the adapter, and the same table
// answered directly from a vector. The ratio of the two is the framework's cost.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

namespace {

using platform::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// Times two ways of filling and scrolling a table of 10,000 rows. Both benchmarks make their
// records before the timed loop, and each iteration sets up a table, hands over the records,
// scrolls through and reads the visible cells. In the framework run the worker wraps the records
// as row items and a row worker fills the cells; in the plain run a data source indexes the
// vector. The cell, fill, row height and scroll code are shared, so the two runs differ in how
// rows reach the table.
constexpr int kRecords = 10000;
constexpr double kRowHeight = 44;

// Derives from platform::Object so that the lists can hold it as an ObjectPtr.
struct Record : platform::Object {
    explicit Record(std::string name) : name(std::move(name)) {}
    std::string name;
};

std::vector<ObjectPtr> makeRecords() {
    std::vector<ObjectPtr> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) records.push_back(std::make_shared<Record>("file " + std::to_string(i)));
    return records;
}

std::shared_ptr<TableViewCell> makeCell() {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
}

// The cast is unchecked: data must be the Record itself, neither null nor a wrapper around one.
void fill(TableViewCell& cell, const ObjectPtr& data) {
    cell.textLabel()->setText(static_cast<const Record&>(*data).name);
}

// Scrolls a 320 × 480 table from top to bottom a screen at a time.
void scrollThrough(TableView& table) {
    table.layoutIfNeeded();
    const double end = table.contentSize().height - table.bounds().height();
    // Each step is half the table's height, so neighbouring stops overlap. With 440,000 points of
    // rows in a table 480 high, end is 439,520 and y runs 0, 240, 480 up to 439,440, which makes
    // 1,832 stops. When the content is shorter than the table, end is negative and the loop does
    // not run.
    for (double y = 0; y <= end; y += table.bounds().height() / 2) {
        table.setContentOffset({0, y});
        // No run loop turns between two offsets, so the layout is asked for at each stop.
        table.layoutIfNeeded();
    }
}

class RowData : public ModelItemData<Record> {
public:
    using ModelItemData::ModelItemData;
};

class RowWorker : public ItemWorker {
public:
    CellPtr newItemView(const IndexPath&) override { return makeCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override { fill(static_cast<TableViewCell&>(*view), data); }
    ViewPtr newHeaderItemView(std::int64_t) override { return nullptr; }
    void updateHeaderItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    // Must agree with the identifier makeCell gives its cells, or they would not match when looked
    // up for reuse.
    std::optional<std::string> itemIdentify() override { return "Row"; }
    double heightForItemData(const ObjectPtr&) override { return kRowHeight; }
};

class FileListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override {
        // Keyed by the item type that constructItemDataList puts into the section; an item of
        // another type would need its own entry here.
        return {{BaseAutoTypeItemData::getDataType<RowData>(), std::make_shared<RowWorker>()}};
    }
    std::shared_ptr<ListWorkerData> constructItemDataList() override {
        auto data = std::make_shared<ListWorkerData>();
        auto section = std::make_shared<SectionWorkerData>();
        section->itemDataList.reserve(sourceList().size());
        for (const auto& record : sourceList())
            section->itemDataList.push_back(std::make_shared<RowData>(std::static_pointer_cast<Record>(record)));
        data->sectionDataList.push_back(std::move(section));
        return data;
    }
};

class PlainSource : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
public:
    std::vector<ObjectPtr> records;
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(records.size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("Row");
        if (!cell) cell = makeCell();
        fill(*cell, records[static_cast<std::size_t>(path.row)]);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight; }
};

void BM_ListFramework(benchmark::State& state) {
    const auto records = makeRecords();
    for (auto _ : state) {
        // A new worker and adapter for each iteration, so that setting them up is part of the
        // measured time.
        auto worker = std::make_shared<FileListWorker>();
        auto adapter = std::make_shared<AUListWorkerAdapter>();
        adapter->setOrignalListWorker(worker);
        const auto table = adapter->getDataTableView();
        worker->updateSourceList(records);
        scrollThrough(*table);
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}
BENCHMARK(BM_ListFramework)->Unit(benchmark::kMillisecond);

void BM_PlainDataSource(benchmark::State& state) {
    const auto records = makeRecords();
    for (auto _ : state) {
        auto source = std::make_shared<PlainSource>();
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableView::Style::Plain);
        table->setDataSource(source);
        table->setDelegate(source);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        // Copies 10,000 shared pointers inside the timed loop, before reloadData, because the row
        // count is taken from this vector.
        source->records = records;
        table->reloadData();
        scrollThrough(*table);
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}
BENCHMARK(BM_PlainDataSource)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // The 2 is the limit for the first benchmark's time over the second's.
    return bench::runChecked({{"BM_ListFramework", "BM_PlainDataSource", "list framework / plain data source (10,000 records)", 2}});
}
