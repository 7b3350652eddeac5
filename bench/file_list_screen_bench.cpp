// The list-framework file list screen opening a cached folder of 10,000 entries, from its making up
// to the redrawn table (its views loaded and laid out, the list cache's hand-over, the result on the
// main thread, the worker's rebuild with every row's height, the selection reset and the visible rows
// laid out), against plain code reading the same cache file with libplist into plain records and
// sorting them newest first. Before every repetition of either side the cache file is written anew
// and the folder dropped from memory, so that both read the file each time (from the page cache);
// a check before the runs shows that the screen finds nothing once the file is gone. Each opening
// waits until the screen has taken the load's result and its table holds the rows (a run that sees
// otherwise fails). The ratio of the medians is checked against its limit; "cells" counts the row
// cells the table holds after the redraw (only the visible ones are made).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "plain_list_file.h"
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
    CachedFolderHome() : records_(makeRecords()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-list-screen-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        platform::Sandbox::setHome(home_);
        rewrite();
    }
    ~CachedFolderHome() { std::filesystem::remove_all(home_); }

    // The folder out of memory and its cache file written anew, as a new screen finds it after a
    // start of the app.
    void rewrite() const {
        FileSystemManager::instance().helper()->clearCurFileListByKey(kFolder);
        std::filesystem::remove(path());
        if (!fscache::writeListFile(path(), records_, 0)) std::abort();
    }
    static std::string path() { return fscache::listFilePath(kFolder); }

private:
    std::string home_;
    CAFileList records_;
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

// The plain way: the cache file read with libplist into plain records, sorted newest first.
void BM_PlainReadAndSort(benchmark::State& state) {
    const CachedFolderHome& home = cachedHome();
    for (auto _ : state) {
        state.PauseTiming();
        home.rewrite();
        state.ResumeTiming();
        auto rows = bench::plainRead(CachedFolderHome::path());
        bench::sortNewestFirst(rows);
        if (rows.size() != kEntries || rows.front().name.empty()) state.SkipWithError("unreadable cache");
        benchmark::DoNotOptimize(rows);
    }
}

// The file list screen, telling when it has taken a load's result.
class WatchedScreen : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    void processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list, const CloudAPIError* error,
                                   bool loadMore) override {
        FileListWorkerViewController::processLoadFolderResponse(list, error, loadMore);
        loaded = true;
    }
    bool loaded = false;
};

// Opens the folder in a new screen and runs the main loop until the screen has taken the load's
// result and its table holds `rows` rows, then redraws the table; the screen.
std::shared_ptr<WatchedScreen> openFolder(std::int64_t rows) {
    const auto screen = std::make_shared<WatchedScreen>(folderRecord(), 0);
    screen->view()->setFrame(platform::ui::Screen::main().bounds());
    screen->view()->layoutIfNeeded();
    screen->reloadFolder(false);
    if (!platform::RunLoop::main().runUntil(
            [&] { return screen->loaded && screen->dataTableView()->numberOfRowsInSection(0) == rows; }, 120))
        bench::fail("the screen did not show " + std::to_string(rows) + " rows (it shows " +
                    std::to_string(screen->dataListSource.size()) + ")");
    screen->dataTableView()->layoutIfNeeded();
    return screen;
}

void BM_ScreenOpensCachedFolder(benchmark::State& state) {
    const CachedFolderHome& home = cachedHome();
    platform::ui::Screen::main().selectDevice("phone-4.7");
    std::size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        home.rewrite();
        state.ResumeTiming();
        const auto screen = openFolder(kEntries);
        state.PauseTiming();
        cells = screen->dataTableView()->visibleCells().size();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
}

// The sort order recorded by a first opening; then, with the file gone, the screen must find
// nothing: what it shows comes from the file.
void checkTheScreenReadsTheFile() {
    cachedHome();
    platform::ui::Screen::main().selectDevice("phone-4.7");
    openFolder(kEntries);
    FileSystemManager::instance().helper()->clearCurFileListByKey(kFolder);
    std::filesystem::remove(CachedFolderHome::path());
    openFolder(0);
    cachedHome().rewrite();
}

BENCHMARK(BM_PlainReadAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenOpensCachedFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    if (!bench::initialize(argc, argv)) return 1;
    checkTheScreenReadsTheFile();
    return bench::runChecked({{"BM_ScreenOpensCachedFolder", "BM_PlainReadAndSort",
                               "screen opening the cached folder / plain libplist read and sort", 1.5}});
}
