// The folder list cache with a folder of 10,000 entries: opening it from its cache file (freshness
// test, read into memory, sort, hand-over to the screen) against what a careful engineer writes
// without the cache: the same file parsed with libplist itself, each record's id, name, size and
// time taken into a plain struct and the rows sorted newest first (limit 3 for the newest-first
// open); and the merge of a 10,000-entry page (no baseline). Each side makes an untimed pass, then the
// sides' repetitions run interleaved (bench_support.h); the run exits 1 over the limit.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "list_records.h"
#include "plain_list_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"

namespace {

constexpr std::int64_t kFolder = 10'000'000'001;
constexpr int kEntries = 10'000;

CAFileList makeRecords(int count) { return bench::makeListRecords(kFolder, count); }

// A temporary home holding the folder's cache file with all its entries.
class CachedFolder {
public:
    CachedFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) bench::fail("no temporary home");
        home_ = pattern;
        platform::Sandbox::setHome(home_);
        path_ = fscache::listFilePath(kFolder);
        if (!fscache::writeListFile(path_, makeRecords(kEntries), 0)) bench::fail("the folder's cache file was not written");
    }
    ~CachedFolder() { std::filesystem::remove_all(home_); }
    const std::string& path() const { return path_; }

private:
    std::string home_;
    std::string path_;
};

CachedFolder& cachedFolder() {
    static CachedFolder folder;
    return folder;
}

class Handover : public SortFileListDelegate {
public:
    void sortFileListResult(const CAFileList& list) override { shown_.set_value(list.size()); }
    std::size_t wait() { return shown_.get_future().get(); }

private:
    std::promise<std::size_t> shown_;
};

void drain(FileSystemHelper& helper) {
    std::promise<void> done;
    helper.performSelectorOnWorkingThread([&done] { done.set_value(); });
    done.get_future().wait();
}

void BM_PlainParseAndSort(benchmark::State& state) {
    const std::string& path = cachedFolder().path();
    for (auto _ : state) {
        auto rows = bench::plainRead(path);
        bench::sortNewestFirst(rows);
        if (rows.size() != kEntries || rows.front().name.empty()) bench::fail("the plain reader could not read the cache file");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PlainParseAndSort)->UseRealTime()->Unit(benchmark::kMillisecond);

// Sort type 1 is the default global sort (newest first), 2 the name order of the locale.
void BM_OpenCachedFolder(benchmark::State& state) {
    cachedFolder();
    auto helper = std::make_shared<FileSystemHelper>();
    drain(*helper);
    const std::int64_t sortType = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        helper->clearCurFileListByKey(kFolder);   // as a new screen finds it: nothing in memory
        state.ResumeTiming();
        if (!helper->isFolderCached(kFolder, 0)) bench::fail("the folder is not cached");
        helper->readCacheForCurrentList(kFolder, 0);
        auto list = helper->getFileList(kFolder, 0);
        auto handover = std::make_shared<Handover>();
        helper->sortFileList(std::move(*list), kFolder, 0, sortType, 0, handover);
        if (handover->wait() != kEntries) bench::fail("the opened list is incomplete");
    }
}
BENCHMARK(BM_OpenCachedFolder)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MergePage(benchmark::State& state) {
    cachedFolder();
    auto helper = std::make_shared<FileSystemHelper>();
    drain(*helper);
    const CAFileList page = makeRecords(kEntries);
    for (auto _ : state) {
        std::promise<std::size_t> merged;
        FileListSaveRequest request;
        request.folderId = kFolder + 1;
        request.fileList = page;
        request.pageNum = 1;
        request.finishsavelistblock.onFinishSaveFileList = [&merged](const CAFileList& list) {
            merged.set_value(list.size());
        };
        helper->saveCurAllListFile(std::move(request));
        if (merged.get_future().get() != kEntries) bench::fail("the merged page is incomplete");
    }
}
BENCHMARK(BM_MergePage)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    return bench::runChecked({{"BM_OpenCachedFolder/1/real_time", "BM_PlainParseAndSort",
                               "opening the cached folder newest first / plain libplist parse and sort", 3}});
}
