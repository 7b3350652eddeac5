// The grid list view against a plain table: a three-column grid of 30,000 cells and a table of
// 10,000 rows holding three plain views each, both scrolled from top to bottom one row height at a
// time. The ratio of the two is the grid's cost.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <string>

#include "UI/CommonUI/gridlist/UIListView.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

namespace {

using platform::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

constexpr std::int64_t kColumns = 3;
constexpr std::int64_t kRows = 10000;
// Side of a square cell, in both directions: column width, row height and scroll step all use it,
// so the two sides lay out the same 300-wide content, 10,000 * 100 = 1,000,000 high.
constexpr double kSide = 100;

class BenchGridSource : public UIListViewDataSource {
public:
    std::int64_t numberOfColumnsInListView(UIListView&) override { return kColumns; }
    std::int64_t numberOfRowsInListView(UIListView&) override { return 0; }
    // The grid's size is given here as a cell count, 3 * 10,000 = 30,000, while the row count
    // above stays 0.
    std::int64_t numberOfCellsInListView(UIListView&) override { return kColumns * kRows; }
    std::shared_ptr<UIListViewCell> cellAtIndexPath(UIListView& grid, const ListIndexPath& path) override {
        auto cell = grid.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) cell = std::make_shared<UIListViewCell>(Rect(0, 0, kSide, kSide), 1, "Cell");
        // Set on new and reused cells alike, since a reused one still carries its former tag. The
        // section is the column: row 2, section 1 gives 2 * 3 + 1 = 7.
        cell->setTag(path.row * kColumns + path.section);
        return cell;
    }
    void commitEditingStyle(UIListView&, std::int32_t, const ListIndexPath&) override {}
};

class BenchTableSource : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
public:
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return kRows; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const platform::ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("Row");
        // The three views are added only when a cell is made; a reused cell brings its own along,
        // so scrolling adds none to it.
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
            for (int column = 0; column < kColumns; ++column)
                cell->contentView()->addSubview(std::make_shared<View>(Rect(kSide * column, 0, kSide, kSide)));
        }
        const auto& views = cell->contentView()->subviews();
        // Walks the last three subviews, the ones added above, whatever the content view may hold
        // before them. The subtraction is unsigned, so at least three must be there.
        for (std::size_t i = views.size() - kColumns; i < views.size(); ++i)
            views[i]->setTag(path.row * kColumns + static_cast<std::int64_t>(i));
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const platform::ui::IndexPath&) override { return kSide; }
};

// Lays out after every step, so that each offset has its cells made or reused before the next one.
// The first layout comes before the content size is read. With 1,000,000 of content in a 480 high
// view, end is 999,520 and the last offset 999,500; content shorter than the view gives a negative
// end and no steps.
template <class Scroller>
void scrollRowByRow(Scroller& view) {
    view.layoutIfNeeded();
    const double end = view.contentSize().height - view.bounds().height();
    for (double y = 0; y <= end; y += kSide) {
        view.setContentOffset({0, y});
        view.layoutIfNeeded();
    }
}

void BM_GridListView(benchmark::State& state) {
    platform::RunLoop::main();   // this thread is the main one
    for (auto _ : state) {
        // Building the source and the view is timed too, here and in the table's run. The source
        // is declared first and so outlives the view that uses it.
        auto source = std::make_shared<BenchGridSource>();
        auto grid = UIListView::create(Rect(0, 0, kSide * kColumns, 480));
        grid->setColumnWidth(kSide);
        grid->setRowHeight(kSide);
        grid->setDataSource(source);
        scrollRowByRow(*grid);
        benchmark::DoNotOptimize(grid->visibleCells().size());
    }
}
BENCHMARK(BM_GridListView)->Unit(benchmark::kMillisecond);

void BM_PlainTableOfThreeViews(benchmark::State& state) {
    platform::RunLoop::main();
    for (auto _ : state) {
        auto source = std::make_shared<BenchTableSource>();
        auto table = std::make_shared<TableView>(Rect(0, 0, kSide * kColumns, 480), TableView::Style::Plain);
        table->setDataSource(source);
        table->setDelegate(source);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        // Comes after the data source and delegate are set, as they supply the row count and
        // heights.
        table->reloadData();
        scrollRowByRow(*table);
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}
BENCHMARK(BM_PlainTableOfThreeViews)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // The grid may take up to twice the table's time: 30 ms against 20 ms is 1.5 and within the
    // limit.
    return bench::runChecked({{"BM_GridListView", "BM_PlainTableOfThreeViews", "grid of 30,000 cells / plain table of three views a row", 2}});
}
