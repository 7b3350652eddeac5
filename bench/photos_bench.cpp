// Rebuilding the timeline's day, month and year lists from a 5,000-day time structure, against a
// plain loop over the same records that groups them into plain day, month and year rows. Reports the
// ratio of the medians (limit 2).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"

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
BENCHMARK(BM_RebuildDayMonthYearLists)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);

// The plain loop a careful engineer writes over the same records: one calendar reading a day with one
// reused calendar, and the day, month and year rows as plain structs, grouped as the days come
// (newest first).
struct PlainDay {
    double date;
    std::int64_t count;
};
struct PlainMonth {
    std::int64_t year, month, count;
};
struct PlainYear {
    std::int64_t year;
    std::vector<std::size_t> months;
};

void BM_PlainLoopOverTheDays(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const TimeStructureList records = photosBenchDays();
    for (auto _ : state) {
        const platform::Calendar calendar;
        std::vector<PlainDay> days;
        std::vector<PlainMonth> months;
        std::vector<PlainYear> years;
        for (const auto& record : records) {
            if (!record || record->count == 0 || !record->shootDate) continue;
            days.push_back({record->shootDate->secondsSince1970, record->count});
            const platform::DateComponents parts = calendar.components(*record->shootDate);
            if (months.empty() || months.back().year != parts.year || months.back().month != parts.month) {
                months.push_back({parts.year, parts.month, 0});
                if (years.empty() || years.back().year != parts.year) years.push_back({parts.year, {}});
                years.back().months.push_back(months.size() - 1);
            }
            months.back().count += record->count;
        }
        benchmark::DoNotOptimize(days.size() + months.size() + years.size());
    }
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_PlainLoopOverTheDays)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_RebuildDayMonthYearLists", "BM_PlainLoopOverTheDays",
                                        "day, month and year lists / a plain loop over the days", 2}});
    return status;
}
