// Rebuilding the timeline's day, month and year lists from a 5,000-day time structure, against
// formatting the same 5,000 dates once with one reused formatter.
#include <benchmark/benchmark.h>

#include <memory>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/TimeStructureManager.h"
#include "platform/foundation/date.h"

namespace {

constexpr int kDays = 5000;

TimeStructureList photosBenchDays() {
    TimeStructureList records;
    const double start = 1.7e9;
    for (int i = 0; i < kDays; ++i) {
        auto record = std::make_shared<CARespTimeStructure>();
        record->shootDate = platform::Date{start - i * 86400.0};   // newest first, one a day
        record->count = 1 + i % 7;
        records.push_back(std::move(record));
    }
    return records;
}

void BM_RebuildDayMonthYearLists(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const TimeStructureList records = photosBenchDays();
    auto manager = TimeStructureManager::create();
    for (auto _ : state) {
        manager->handleDateStructure(records);
        benchmark::DoNotOptimize(manager->dayTimes().size());
    }
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_RebuildDayMonthYearLists)->Unit(benchmark::kMillisecond);

void BM_FormatDatesOnce(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const TimeStructureList records = photosBenchDays();
    const platform::DateFormatter formatter("yyyy-MM-dd");
    for (auto _ : state) {
        std::size_t length = 0;
        for (const auto& record : records) length += formatter.string(*record->shootDate).size();
        benchmark::DoNotOptimize(length);
    }
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_FormatDatesOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
