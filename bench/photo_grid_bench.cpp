// Building the photo grid (days, headers, rows of four) for 10,000 photos over 1,000 days, against
// plain C: each record's local day from localtime_r in the same zone, the records (newest first)
// grouped as their day changes and each day's rows of four counted; and the build at 2,500, 5,000
// and 10,000 photos, which should grow linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/foundation/date.h"

namespace {

// Times the photo grid worker and a plain grouping loop on the same generated records. The records
// are made before the timed loop and come newest first, which the plain loop relies on to find
// each day in one pass. Both sides work in Asia/Shanghai, set for the run and put back after it,
// because the zone decides where a day ends.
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
        // The start is 06:13:20 in Asia/Shanghai, and at most 59 minutes are taken off, so a photo
        // never slips into the day before. With 10,000 photos, i = 25 gives day 2 and 25 minutes
        // earlier. A count below 1,000 would leave days without photos.
        file->setLastOpTime(platform::Date{start - day * 86400.0 - (i % 60) * 60.0});
        records.push_back(std::move(file));
    }
    return records;
}

void gridBenchBuild(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const auto records = gridBenchRecords(static_cast<int>(state.range(0)));
    // One worker serves all iterations, so each update after the first replaces a list of the same
    // records.
    auto worker = std::make_shared<DateImageListWorker>();
    for (auto _ : state) {
        worker->updateSourceList(records);
        benchmark::DoNotOptimize(worker->dateImagesList.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    platform::setDefaultTimeZone("");
}

void BM_BuildPhotoGrid(benchmark::State& state) { gridBenchBuild(state); }
BENCHMARK(BM_BuildPhotoGrid)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainLocalDaysAndRows(benchmark::State& state) {
    const auto records = gridBenchRecords(static_cast<int>(state.range(0)));
    // Copied into a string because setenv may invalidate the pointer from getenv. Empty stands for
    // unset when the zone is put back.
    const std::string zone = std::getenv("TZ") ? std::getenv("TZ") : "";
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    struct Day {
        int key;
        std::vector<ObjectPtr> photos;
        std::size_t rows = 0;
    };
    for (auto _ : state) {
        std::vector<Day> days;
        for (const auto& record : records) {
            const auto when = static_cast<std::time_t>(std::static_pointer_cast<CARespFile>(record)->lastOpTime()->secondsSince1970);
            std::tm local{};
            ::localtime_r(&when, &local);
            // The date as one number: 5 March 2021 gives 20210305.
            const int key = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
            // Only the last day is compared, so records out of order would open the same day twice
            // and fail the count check below.
            if (days.empty() || days.back().key != key) days.push_back({key, {}});
            days.back().photos.push_back(record);
        }
        // Rounds up to whole rows: 10 photos give (10 + 3) / 4 = 3 rows, the last with two photos.
        for (Day& day : days) day.rows = (day.photos.size() + 3) / 4;
        if (days.size() != static_cast<std::size_t>(kGridBenchDays)) state.SkipWithError("wrong days");
        benchmark::DoNotOptimize(days.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (zone.empty()) ::unsetenv("TZ");
    else ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}
BENCHMARK(BM_PlainLocalDaysAndRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// The number of days stays at 1,000 for each size, so only the photos per day grow, from 2 or 3 to
// 10.
void BM_BuildPhotoGridScaling(benchmark::State& state) { gridBenchBuild(state); }
BENCHMARK(BM_BuildPhotoGridScaling)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_BuildPhotoGrid", "BM_PlainLocalDaysAndRows",
                                        "photo grid build / plain localtime_r days and rows (10,000 photos, 1,000 days)", 2}});
    return status;
}
