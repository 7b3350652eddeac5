// 200 thumbnails in the disk cache, loaded into 200 remote image views as a list fills its cells,
// side by side with reading and decoding the same 200 files directly; the ratio of the two medians.
// The cache is filled first by the views themselves from the emulator's thumbnail addresses.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"
#include "server/emulator.h"

namespace {

constexpr int kThumbnails = 200;

std::vector<std::string>& addresses() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::shared_ptr<RemoteImageView>>& views() {
    static std::vector<std::shared_ptr<RemoteImageView>> list;
    return list;
}

// Downloads every thumbnail through the views into the cache; false when one did not arrive.
bool fillCache(emu::Emulator& emulator) {
    for (int i = 0; i < kThumbnails; ++i) {
        addresses().push_back(emulator.thumbnailUrl("row" + std::to_string(i), emu::Emulator::kJpegThumbnail));
        views().push_back(std::make_shared<RemoteImageView>(platform::Rect{0, 0, 60, 60}));
        views().back()->loadImageFromURL(addresses().back());
    }
    const auto allShown = [] {
        return std::all_of(views().begin(), views().end(), [](const auto& view) { return !view->image().isNull(); });
    };
    platform::RunLoop::main().runUntil(allShown, 60);
    return allShown();
}

// Counts the pictures the views showed from the cache (a cache hit tells the delegate at once).
struct ShownCounter : RemoteImageViewDelegate {
    bool implementsDidFinishLoadImage() const override { return true; }
    void DidFinishLoadImage() override { ++shown; }
    std::int64_t shown = 0;
};

void BM_LoadCachedThumbnailsIntoViews(benchmark::State& state) {
    const auto counter = std::make_shared<ShownCounter>();
    for (const auto& view : views()) view->setDelegate(counter);
    std::int64_t loads = 0;
    for (auto _ : state) {
        for (int i = 0; i < kThumbnails; ++i)
            views()[static_cast<std::size_t>(i)]->loadImageFromURL(addresses()[static_cast<std::size_t>(i)]);
        loads += kThumbnails;
    }
    if (counter->shown != loads || platform::http::exchangesInFlight() != 0)
        state.SkipWithError("a thumbnail was not shown from the cache");
}

void BM_ReadAndDecodeFiles(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& address : addresses()) files.push_back(LocalURLCache::sharedLocalURLCache().cachedFileWithURL(address));
    // The pictures are kept, one per row, as the views keep theirs.
    std::vector<platform::Image> pictures(files.size());
    std::int64_t missing = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto bytes = platform::fs::readFile(files[i]);
            pictures[i] = bytes ? platform::Image::decode(*bytes) : platform::Image();
            if (pictures[i].isNull()) ++missing;
        }
        benchmark::DoNotOptimize(pictures.data());
    }
    if (missing) state.SkipWithError("a file did not decode");
}

// Repeated, and (unless the command line says otherwise) interleaved at random, so that a change of
// the machine's load touches both alike; the ratio is taken from the medians.
BENCHMARK(BM_LoadCachedThumbnailsIntoViews)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);
BENCHMARK(BM_ReadAndDecodeFiles)->Unit(benchmark::kMillisecond)->Apply(bench::manyShortRepetitions);


}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread
    if (!bench::initialize(argc, argv)) return 1;

    char folder[] = "/tmp/remote-image-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    platform::Sandbox::setHome(platform::fs::join(folder, "home"));
    LocalURLCache::sharedLocalURLCache().initCache();
    emu::Emulator::Options options;
    options.dataDir = platform::fs::join(folder, "emulator");
    int status = 1;
    {
        emu::Emulator emulator(std::move(options));
        if (!emulator.start()) {
            std::fprintf(stderr, "the emulator did not start\n");
        } else if (!fillCache(emulator)) {
            std::fprintf(stderr, "the thumbnails did not all arrive\n");
        } else {
            status = bench::runChecked({{"BM_LoadCachedThumbnailsIntoViews", "BM_ReadAndDecodeFiles",
                                               "200 cached thumbnails into image views / reading and decoding the files", 1.2, bench::MedianRatioReporter::Time::Cpu}});
        }
        views().clear();
        emulator.stop();
    }
    std::filesystem::remove_all(folder);
    return status;
}
