// Scheduling the thumbnails of a 10,000-file list on Wi-Fi (the window in the middle, nothing
// cached), side by side with a plain loop (OpenSSL MD5 of each file's key, one stat() of its path in
// the cache folder) over the same 10,000 files; the ratio of the two medians (limit 2). The thumbnail addresses point at a closed loopback port, so the two
// downloads a schedule starts fail at once and wait for their retry until the next schedule
// cancels them.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"

namespace {

constexpr int kPreloadFiles = 10000;
constexpr std::int64_t kWindowBegin = kPreloadFiles / 2 - 5;
constexpr std::int64_t kWindowEnd = kPreloadFiles / 2 + 4;
constexpr std::int64_t kPageSize = 30;

const PreLoadFileList& preloadBenchFiles() {
    static const PreLoadFileList files = [] {
        PreLoadFileList list;
        for (int i = 0; i < kPreloadFiles; ++i) {
            auto file = std::make_shared<CARespFile>();
            file->fileId = 100000 + i;
            file->iconSmallUrl = "http://127.0.0.1:1/thumbnail/f" + std::to_string(i);
            list.push_back(std::move(file));
        }
        return list;
    }();
    return files;
}

void BM_ScheduleTenThousandThumbnailsOnWifi(benchmark::State& state) {
    const auto& files = preloadBenchFiles();
    const auto loader = ImageUrlPreLoadManager::create();
    for (auto _ : state) {
        loader->resetImageSource(files, kWindowBegin, kWindowEnd, kPageSize);
        loader->syncQueue();
        state.PauseTiming();
        loader->resetImageSource({}, 0, 0, kPageSize);   // cancels the two downloads and drops the lists
        loader->syncQueue();
        state.ResumeTiming();
    }
    loader->clearAll();
    loader->syncQueue();
}
BENCHMARK(BM_ScheduleTenThousandThumbnailsOnWifi)->Unit(benchmark::kMillisecond);

// The plain scan a careful engineer writes: each file's cache name as the MD5 of its key (OpenSSL),
// and one stat() of that path in the cache folder.
void BM_BuildAndCheckCachePaths(benchmark::State& state) {
    const auto& files = preloadBenchFiles();
    const std::string folder = LocalURLCache::sharedLocalURLCache().dataPath();
    for (auto _ : state) {
        std::size_t missing = 0;
        for (const auto& file : files) {
            if (file->iconSmallUrl.empty()) continue;
            const std::string key = std::to_string(file->fileId) + "smallUrl";
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_Digest(key.data(), key.size(), digest, &length, EVP_md5(), nullptr);
            char name[2 * EVP_MAX_MD_SIZE + 1] = {};
            for (unsigned int i = 0; i < length; ++i) std::snprintf(name + 2 * i, 3, "%02x", digest[i]);
            struct stat info;
            if (::stat((folder + "/" + name).c_str(), &info) != 0) ++missing;
        }
        benchmark::DoNotOptimize(missing);
    }
}
BENCHMARK(BM_BuildAndCheckCachePaths)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread
    if (!bench::initialize(argc, argv)) return 1;

    char folder[] = "/tmp/thumbnail-preload-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    platform::Sandbox::setHome(platform::fs::join(folder, "home"));
    LocalURLCache::sharedLocalURLCache().initCache();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    auto& network = NetWorkManager::instance();
    int status = 1;
    if (!platform::RunLoop::main().runUntil([&] { return network.networkStatus() == 1; }, 10)) {
        std::fprintf(stderr, "the network did not report Wi-Fi\n");
    } else {
        status = bench::runChecked({{"BM_ScheduleTenThousandThumbnailsOnWifi", "BM_BuildAndCheckCachePaths",
                                           "scheduling 10,000 thumbnails on Wi-Fi / building and checking their cache paths",
                                           2, bench::MedianRatioReporter::Time::Real}});
    }
    std::filesystem::remove_all(folder);
    return status;
}
