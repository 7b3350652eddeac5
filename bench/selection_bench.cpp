// Keeping the ticks of a list in multi-select mode: a 10,000-row list with every row ticked gets a
// further page appended and its selection rebuilt without a reset, against one plain pass that
// asks the rule for every row and builds the index list. The ratio of the two is the cost of
// keeping the ticks.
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

std::shared_ptr<ListWorkerData> makeList(int rows) {
    auto data = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    section->itemDataList.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) section->itemDataList.push_back(std::make_shared<Row>(true));
    data->sectionDataList.push_back(std::move(section));
    return data;
}

void BM_RebuildKeepingTicks(benchmark::State& state) {
    auto selectable = std::make_shared<FileSelectable>();
    auto data = makeList(kRows);
    selectable->setListWorkerData(data, true);
    selectable->setSelectedState(true);
    selectable->selectAllItem(true);
    for (int i = 0; i < kPage; ++i) data->sectionDataList[0]->itemDataList.push_back(std::make_shared<Row>(true));
    for (auto _ : state) {
        selectable->setListWorkerData(data, false);   // the same ticks survive each round
        benchmark::DoNotOptimize(selectable->allSelectableIndexes().data());
    }
    if (selectable->getSelectedIndexs().size() != kRows) state.SkipWithError("ticks were lost");
}
BENCHMARK(BM_RebuildKeepingTicks)->Unit(benchmark::kMicrosecond);


void BM_PlainPass(benchmark::State& state) {
    // Asked as the rebuild asks it: through the selectable's interface.
    const std::shared_ptr<BaseListSelectable> selectable = std::make_shared<FileSelectable>();
    benchmark::DoNotOptimize(selectable.get());
    auto data = makeList(kRows + kPage);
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
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    return bench::runChecked({{"BM_RebuildKeepingTicks", "BM_PlainPass", "keeping the ticks / one plain pass (10,000 rows)", 2}});
}
