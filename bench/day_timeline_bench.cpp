// Laying out the day timeline for 2,000 days holding 50,000 placeholders, against building as many
// plain row records (one per strip of four) from the same counts; and applying one 30-photo page,
// which must touch only its own day.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "bench_support.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/AlbumListWorker.h"
#include "platform/foundation/date.h"

namespace {

constexpr int kTimelineBenchDays = 2000;
// Divides evenly by the days: 25 placeholders each, so 7 strips of four a day, the last holding
// one.
constexpr int kTimelineBenchPhotos = 50000;

std::vector<std::shared_ptr<CloudPhotoDate>> timelineBenchDays() {
    std::vector<std::shared_ptr<CloudPhotoDate>> days;
    for (int i = 0; i < kTimelineBenchDays; ++i) {
        auto day = std::make_shared<CloudPhotoDate>();
        // Newest first, one day apart. The page benchmark finds its day again by this value.
        day->date = platform::Date{1.7e9 - i * 86400.0};
        day->count = kTimelineBenchPhotos / kTimelineBenchDays;   // 25 a day
        // Month and day cycle on their own and don't follow date: i = 12 gives month 1, day 13,
        // and the pairs repeat after 84 days. Only date tells all the days apart.
        day->setYear(2023);
        day->setMonth(1 + i % 12);
        day->setDay(1 + i % 28);
        days.push_back(std::move(day));
    }
    return days;
}

void BM_LayOutDayTimeline(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    // Built once, before the timed loop, so an iteration covers the worker's update and not the
    // making of days.
    const auto source = AlbumListWorker::sourceListOf(timelineBenchDays());
    const auto worker = AlbumListWorker::initAlbumListWorker({});
    for (auto _ : state) {
        worker->updateSourceList(source);
        benchmark::DoNotOptimize(worker->currentListWokerData()->sectionDataList.size());
    }
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_LayOutDayTimeline)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);

// The least a list can do with the counts: one section and one plain record per strip.
struct TimelineBenchRow {
    std::vector<std::shared_ptr<platform::Object>> images;
    std::int64_t index = 0;
};

// The days are built outside the loop, but sections lives inside it, so freeing the rows of one
// iteration is timed as well.
void BM_PlainRowsFromCounts(benchmark::State& state) {
    const auto days = timelineBenchDays();
    for (auto _ : state) {
        std::vector<std::vector<std::shared_ptr<TimelineBenchRow>>> sections;
        sections.reserve(days.size());
        std::int64_t index = 0;
        for (const auto& day : days) {
            std::vector<std::shared_ptr<TimelineBenchRow>> rows;
            // A count of 25 runs through 25, 21, 17, 13, 9, 5 and 1, which makes 7 rows. A count
            // of zero would make none, yet the day would still get its empty section.
            for (std::int64_t left = day->count; left > 0; left -= 4) {
                auto row = std::make_shared<TimelineBenchRow>();
                // The slots are null pointers; no photo object is made for a placeholder.
                row->images.resize(static_cast<std::size_t>(left < 4 ? left : 4));
                // Runs on across sections: 2,000 days of 7 rows give 0 to 13,999.
                row->index = index++;
                rows.push_back(std::move(row));
            }
            sections.push_back(std::move(rows));
        }
        benchmark::DoNotOptimize(sections.size());
    }
}
BENCHMARK(BM_PlainRowsFromCounts)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);

// Applying a page: the other days' sections must stay the very same objects.
void BM_ApplyOnePage(benchmark::State& state) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    const auto days = timelineBenchDays();
    const auto worker = AlbumListWorker::initAlbumListWorker(days);
    worker->rebuildDataList();
    // A copy, not a reference, so the list as it stood before the page can be compared with the
    // one after it.
    const auto before = worker->currentListWokerData()->sectionDataList;
    std::vector<ObjectPtr> page;
    for (int i = 0; i < 30; ++i) {
        auto photo = std::make_shared<CARespPhotoFile>();
        photo->fileId = i + 1;
        page.push_back(std::move(photo));
    }
    // Each iteration applies the same 30 photos to the same day, so the row count checked below
    // also requires that a repeated page adds nothing.
    for (auto _ : state) worker->updateImageFiles(page, days[1000]->date);
    const auto& after = worker->currentListWokerData()->sectionDataList;
    std::size_t changed = 0;
    // Day 1000 must keep its section object too; only its row count may differ from the 7 of an
    // untouched day, as 30 photos need 8 strips.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] || (i != 1000 && after[i]->itemDataList.size() != 7)) ++changed;
    if (changed != 0 || after[1000]->itemDataList.size() != 8) state.SkipWithError("a page touched other days");
    platform::setDefaultTimeZone("");
}
BENCHMARK(BM_ApplyOnePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // The page benchmark has no partner to be measured against, so it isn't paired here; its own
    // check reports through SkipWithError.
    const int status = bench::runChecked({{"BM_LayOutDayTimeline", "BM_PlainRowsFromCounts",
                                        "day timeline layout / plain rows from counts (2,000 days, 50,000 placeholders)", 3}});
    return status;
}
