// Keeping the ticks of a list in multi-select mode: a 10,000-row list with every row ticked gets a
// further page appended and its selection rebuilt without a reset, against one plain pass that
// asks the rule for every row and builds the index list. The ratio of the two is the cost of
// keeping the ticks: the median of fifteen rounds' own, each round one repetition of each side of at
// least 0.2 s in a random order.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"

namespace {

constexpr int kRows = 10000;
constexpr int kPage = 30;

class Row : public BaseAutoTypeItemData {
public:
    explicit Row(bool file) : file(file) {}
    bool file;
};

class FileSelectable : public BaseListSelectable {
public:
    bool isSelectableForItemData(const ItemBaseData& item) override { return static_cast<const Row&>(item).file; }
};

std::shared_ptr<ListWorkerData> listOf(std::vector<std::shared_ptr<ItemBaseData>> rows) {
    auto data = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    section->itemDataList = std::move(rows);
    data->sectionDataList.push_back(std::move(section));
    return data;
}

// The rows both sides go through, made once: the same objects at the same places in memory, where
// rows made anew for each repetition land wherever the other side's frees left room.
const std::shared_ptr<ListWorkerData>& sharedList() {
    static const auto list = [] {
        std::vector<std::shared_ptr<ItemBaseData>> rows;
        rows.reserve(kRows + kPage);
        for (int i = 0; i < kRows + kPage; ++i) rows.push_back(std::make_shared<Row>(true));
        return listOf(std::move(rows));
    }();
    return list;
}

void BM_RebuildKeepingTicks(benchmark::State& state) {
    auto selectable = std::make_shared<FileSelectable>();
    const auto& rows = sharedList()->sectionDataList[0]->itemDataList;
    const auto firstPage = listOf({rows.begin(), rows.end() - kPage});   // the list before the page
    selectable->setListWorkerData(firstPage, true);
    selectable->setSelectedState(true);
    selectable->selectAllItem(true);
    const auto data = sharedList();
    for (auto _ : state) {
        selectable->setListWorkerData(data, false);   // the same ticks survive each round
        benchmark::DoNotOptimize(selectable->allSelectableIndexes().data());
    }
    if (selectable->getSelectedIndexs().size() != kRows) state.SkipWithError("ticks were lost");
}
BENCHMARK(BM_RebuildKeepingTicks)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

void BM_PlainPass(benchmark::State& state) {
    // Asked as the rebuild asks it: through the selectable's interface.
    const std::shared_ptr<BaseListSelectable> selectable = std::make_shared<FileSelectable>();
    benchmark::DoNotOptimize(selectable.get());
    const auto data = sharedList();
    std::vector<IndexPath> indexes;   // its storage kept between rounds, as the selectable keeps its own
    for (auto _ : state) {
        indexes.clear();
        const auto& section = *data->sectionDataList[0];
        for (std::size_t r = 0; r < section.itemDataList.size(); ++r)
            if (selectable->isSelectableForItemData(*section.itemDataList[r]))
                indexes.push_back(IndexPath::forRow(static_cast<std::int64_t>(r), 0));
        benchmark::DoNotOptimize(indexes.data());
    }
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv, bench::Runs::Rounds)) return 1;
    return bench::runInRounds({{"BM_RebuildKeepingTicks", "BM_PlainPass", "keeping the ticks / one plain pass (10,000 rows)", 2}});
}
