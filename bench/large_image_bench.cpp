// Cutting a 6000 x 5243 JPEG into tiles against one decode and one full-size JPEG encode of the
// same picture, in the same run. The report ends with the ratio of the two medians (target <= 2) and
// the growth of the peak resident memory while cutting (Linux: /proc/self), beside the size of
// the source bitmap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/LargeImageManager.h"

namespace {

constexpr int kWidth = 6000, kHeight = 5243;

struct LargeImageBenchData {
    std::string home;
    std::string path;
    LargeImageBenchData() {
        char pattern[] = "/tmp/large_image_bench_XXXXXX";
        home = mkdtemp(pattern);
        platform::Sandbox::setHome(home);
        // A picture with detail, so that the encoder has work as with a photo.
        platform::PixelBuffer pixels{kWidth, kHeight, {}};
        pixels.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 7 + y);
                p[1] = static_cast<std::uint8_t>(y * 3);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
                p[3] = 255;
            }
        const auto bytes = platform::Image::fromPixels(pixels).encodeJPEG(0.9);
        path = platform::fs::join(home, "IMG_0001.jpg");
        platform::fs::writeAtomically(path, platform::Data(bytes.begin(), bytes.end()));
    }
    ~LargeImageBenchData() { platform::fs::removeItem(home); }
};

LargeImageBenchData& largeImageBenchData() {
    static LargeImageBenchData data;
    return data;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unreadable.
long largeImageBenchStatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

// Starts the peak resident size again from the current one.
void largeImageBenchResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_DecodeAndEncode(benchmark::State& state) {
    const auto bytes = platform::fs::readFile(largeImageBenchData().path);
    for (auto _ : state) {
        const auto image = platform::Image::decode(*bytes);
        benchmark::DoNotOptimize(image.encodeJPEG(LargeImageManager::kJpegQuality).size());
    }
}
BENCHMARK(BM_DecodeAndEncode)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);

void BM_CutIntoTiles(benchmark::State& state) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = 4242;
    auto photo = BrowserPhoto::photoWithFile(file);
    photo->setOriginImagePath(largeImageBenchData().path);
    long growth = 0;
    for (auto _ : state) {
        largeImageBenchResetPeak();
        const long before = largeImageBenchStatusKiB("VmRSS");
        if (!LargeImageManager::instance().cutWithPhoto(photo)) state.SkipWithError("cut failed");
        growth = std::max(growth, largeImageBenchStatusKiB("VmHWM") - before);
    }
    // Beside the source bitmap: the mapped file and one tile's images.
    state.counters["peakGrowthMiB"] = static_cast<double>(growth) / 1024;
    state.counters["sourceBitmapMiB"] = static_cast<double>(kWidth) * kHeight * 4 / (1024 * 1024);
}
BENCHMARK(BM_CutIntoTiles)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    largeImageBenchData();
    const int status = bench::runChecked({{"BM_CutIntoTiles", "BM_DecodeAndEncode", "cut into tiles / decode + encode", 2}});
    return status;
}
