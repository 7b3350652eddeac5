// The list-framework file list screen opening a cached folder of 10,000 entries, from its making up
// to the redrawn table (its views loaded and laid out, the list cache's hand-over, the result on the
// main thread, the worker's rebuild with every row's height, the selection reset and the visible rows
// laid out), against the list cache's own hand-over of that
// folder to a bare result block. Both sides find the folder as a new screen does: in its cache
// file, not in memory. The ratio of the medians is printed; "cells" counts the row cells
// the table holds after the redraw (only the visible ones are made).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"

namespace {

constexpr std::int64_t kFolder = 10'000'000'001;
constexpr int kEntries = 10'000;

CAFileList makeRecords() {
    const double now = platform::Clock::current().now();
    CAFileList list;
    list.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = kFolder + 1 + i;
        file->parentFolderId = kFolder;
        char name[32];
        std::snprintf(name, sizeof name, i % 3 ? "IMG_%05d.jpg" : "Report %05d.docx", i);
        file->fileName = name;
        if (i >= 200) file->md5 = "d41d8cd98f00b204e9800998ecf8427e";   // the first 200 are folders
        file->fileSize = 1000 + (i * 104729) % 5'000'000;
        file->rev = 1;
        file->createDate = platform::Date{now - 86400.0 * (i % 400)};
        file->setLastOpTime(platform::Date{now - 60.0 * i});
        list.push_back(std::move(file));
    }
    return list;
}

// A temporary home holding the folder's cache file.
class CachedFolderHome {
public:
    CachedFolderHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-list-screen-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        platform::Sandbox::setHome(home_);
        platform::UserDefaults::standard().resetForTests();
        if (!fscache::writeListFile(fscache::listFilePath(kFolder), makeRecords(), 0)) std::abort();
    }
    ~CachedFolderHome() { std::filesystem::remove_all(home_); }

private:
    std::string home_;
};

CachedFolderHome& cachedHome() {
    static CachedFolderHome home;
    return home;
}

std::shared_ptr<CARespFile> folderRecord() {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = kFolder;
    folder->fileName = "Big";
    return folder;
}

// The cache's hand-over on its own: the same call the screen makes, answered at once from the cache.
void BM_ListCacheHandover(benchmark::State& state) {
    cachedHome();
    const auto manager = std::make_shared<FileListManager>();
    std::size_t count = 0;
    const auto load = [&] {
        manager->loadFolder(kFolder, 0, false, false, 30, 1, false, 0,
                            [&](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                                const std::optional<CloudAPIError>&) { count = list ? list->size() : 0; });
    };
    load();   // the first load records the sort order and waits for the folder's information
    for (auto _ : state) {
        state.PauseTiming();
        FileSystemManager::instance().helper()->clearCurFileListByKey(kFolder);   // as a new screen finds it
        count = 0;
        state.ResumeTiming();
        load();
        if (count != kEntries) state.SkipWithError("the cache did not hand the folder over");
    }
}

void BM_ScreenOpensCachedFolder(benchmark::State& state) {
    cachedHome();
    platform::ui::Screen::main().selectDevice("phone-4.7");
    std::size_t cells = 0;
    {
        // The sort order recorded, as for the other side.
        const auto warm = FileListWorkerViewController::initLoadFolder(folderRecord(), 0);
        warm->view();
        warm->reloadFolder(false);
        platform::RunLoop::main().runUntilIdle();
    }
    for (auto _ : state) {
        state.PauseTiming();
        FileSystemManager::instance().helper()->clearCurFileListByKey(kFolder);   // as a new screen finds it
        state.ResumeTiming();
        const auto screen = FileListWorkerViewController::initLoadFolder(folderRecord(), 0);
        screen->view()->setFrame(platform::ui::Screen::main().bounds());
        screen->view()->layoutIfNeeded();
        screen->reloadFolder(false);
        platform::RunLoop::main().runUntilIdle();
        const auto table = screen->dataTableView();
        table->layoutIfNeeded();
        state.PauseTiming();
        if (screen->dataListSource.size() != kEntries || table->numberOfRowsInSection(0) != kEntries)
            state.SkipWithError("the folder was not shown");
        cells = table->visibleCells().size();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
}

BENCHMARK(BM_ListCacheHandover)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_ScreenOpensCachedFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.2)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    if (!bench::initialize(argc, argv)) return 1;
    bench::MedianRatioReporter reporter("BM_ScreenOpensCachedFolder", "BM_ListCacheHandover",
                                        "screen opening the cached folder / the cache's hand-over", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
