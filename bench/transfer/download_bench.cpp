// A 256 MiB file downloaded through the favourite queue against a plain libcurl GET of the same
// address into a file, both from the loopback emulator in the same run, each writing a new file every
// round. Reports both times (the queue's over libcurl's: limit 1.3) and the peak resident size after
// each (which must not grow with the file).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CloudAPI/Classes/TaskManagers.h"
#include "../bench_support.h"
#include "download_world.h"
#include "storage/FavoritedFileCache.h"

namespace {

using benchdownload::Steps;
using benchdownload::World;

constexpr std::int64_t kSize = 256LL * 1024 * 1024;

World& world() { return benchdownload::world("download-bench", kSize); }

// Starts a new peak of the resident size (the source file was mapped for its checksum).
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_FavoriteQueueDownload(benchmark::State& state) {
    World& w = world();
    resetPeakResident();
    for (auto _ : state) {
        benchdownload::removeLastDownload(w);
        state.SetIterationTime(benchdownload::downloadOnce(w));
    }
    const auto kept = FavoritedFileCache::currentCache().cachePathForFileId(w.file->fileId);
    if (!kept || platform::fs::fileSize(*kept) != kSize) state.SkipWithError("the download did not finish");
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    state.SetBytesProcessed(state.iterations() * kSize);
}

std::size_t toFile(char* data, std::size_t size, std::size_t count, void* out) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(out)) * size;
}

void BM_PlainCurlDownload(benchmark::State& state) {
    World& w = world();
    auto steps = std::make_shared<Steps>();
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*w.file), steps);
    if (!steps->wait() || !steps->address) bench::fail("no download address");
    // The headers the client sends with the data request, from a request held in its queue.
    auto& queue = CloudDownloadTaskManager::instance();
    queue.setMaxConcurrentOperationCount(0);
    const auto held = CloudAPI::instance().downloadFileData(*steps->address, 0, nullptr);
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : held->getHeaders())
        headers = curl_slist_append(headers, (name + ": " + value.toText()).c_str());
    CloudAPI::cancelTask(held);
    queue.setMaxConcurrentOperationCount(CloudDownloadTaskManager::kWidth);
    const std::string url = *steps->address;
    const std::string target = w.home + "/curl.bin";
    resetPeakResident();
    for (auto _ : state) {
        // A fresh file each round, as the queue writes one (its last download is removed untimed).
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
        std::FILE* out = std::fopen(target.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        curl_easy_setopt(curl, CURLOPT_CAINFO, w.emulator->caFile().c_str());
        if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
            std::fprintf(stderr, "curl: %s (%s)\n", curl_easy_strerror(code), url.c_str());
            state.SkipWithError("curl failed");
        }
        curl_easy_cleanup(curl);
        std::fclose(out);
    }
    curl_slist_free_all(headers);
    if (platform::fs::fileSize(target) != kSize) state.SkipWithError("curl got another size");
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(BM_PlainCurlDownload)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FavoriteQueueDownload)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) {
    platform::RunLoop::main();   // binds the main run loop to this thread
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_FavoriteQueueDownload", "BM_PlainCurlDownload",
                                           "favourite queue download / plain libcurl GET (256 MiB)", 1.3}});
    std::filesystem::remove_all(world().home);
    return status;
}
