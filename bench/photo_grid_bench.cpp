// Building the photo grid (days, headers, rows of four) for 10,000 photos over 1,000 days,
// against formatting each record's day key once and grouping with a hash map; and the build at
// 2,500, 5,000 and 10,000 photos, which should grow linearly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/foundation/date.h"

namespace {

constexpr int kGridBenchDays = 1000;

BaseListWorker::SourceList gridBenchRecords(int count) {
    BaseListWorker::SourceList records;
    const double start = 1.7e9;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = i + 1;
        file->fileName = "p" + std::to_string(i) + ".jpg";
        file->md5 = "m";
        // Newest first, spread evenly over the days.
        const int day = static_cast<int>(static_cast<long long>(i) * kGridBenchDays / count);
        file->setLastOpTime(platform::Date{start - day * 86400.0 - (i % 60) * 60.0});
        records.push_back(std::move(file));
    }
    return records;
}

void gridBenchBuild(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const auto records = gridBenchRecords(static_cast<int>(state.range(0)));
    auto worker = std::make_shared<DateImageListWorker>();
    for (auto _ : state) {
        worker->updateSourceList(records);
        benchmark::DoNotOptimize(worker->dateImagesList.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    platform::setDefaultTimeZone("");
}

void BM_BuildPhotoGrid(benchmark::State& state) { gridBenchBuild(state); }
BENCHMARK(BM_BuildPhotoGrid)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_FormatDayKeyAndHashGroup(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const auto records = gridBenchRecords(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const platform::DateFormatter format("yyyy-MM-dd", "en_US");
        std::unordered_map<std::string, std::vector<ObjectPtr>> days;
        for (const auto& record : records) {
            const auto file = std::static_pointer_cast<CARespFile>(record);
            days[format.string(*file->lastOpTime())].push_back(record);
        }
        benchmark::DoNotOptimize(days.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_FormatDayKeyAndHashGroup)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_BuildPhotoGridScaling(benchmark::State& state) { gridBenchBuild(state); }
BENCHMARK(BM_BuildPhotoGridScaling)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    bench::MedianRatioReporter reporter("BM_BuildPhotoGrid", "BM_FormatDayKeyAndHashGroup",
                                        "photo grid build / day key and hash grouping (10,000 photos, 1,000 days)", 2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
