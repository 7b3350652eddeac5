// Reading a 5,000-photo album of the photo library stand-in into day groups (newest first, with a
// snapshot for the screen every 50 photos) against a plain enumeration of the same album that reads
// each asset's date. Both open the album from the folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <string>

#include "backup/screens/AssetListWorker.h"
#include "bench_support.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"

namespace {

constexpr int kLocalListPhotos = 5000;
constexpr int kLocalListPhotosPerDay = 10;

// A temporary library folder of tiny pictures, each dated by its sidecar, ten a day.
const std::string& localListFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/cv-local-list-bench-XXXXXX";
        const std::string root = mkdtemp(pattern);
        const platform::DateFormatter format("yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX");
        for (int i = 0; i < kLocalListPhotos; ++i) {
            const std::string name = root + "/IMG_" + std::to_string(10000 + i) + ".PNG";
            platform::fs::writeAtomically(name, platform::Data{0x89, 0x50, 0x4E, 0x47});
            const platform::Date date{1.45e9 + (i / kLocalListPhotosPerDay) * 86400.0 + (i % kLocalListPhotosPerDay) * 60.0};
            platform::fs::writeAtomically(name + ".json", R"({"date": ")" + format.string(date) + R"("})");
        }
        return root;
    }();
    return folder;
}

// Opens the album and enumerates it newest first, handing each asset and its index to `each`.
template <class Each>
void localListEnumerate(const std::string& folder, Each each) {
    const platform::PhotoLibrary library(folder);
    const auto album = library.groups().front();
    std::promise<void> done;
    library.enumerateAssetsWithOptions(
        album, platform::PhotoLibrary::EnumerationReverse,
        [&](AssetPtr asset, std::size_t index, bool*) {
            if (!asset) {
                done.set_value();
                return;
            }
            each(asset, index);
        },
        [&](const platform::Error&) { done.set_value(); });
    done.get_future().wait();
}

void BM_ReadAlbumIntoDayGroups(benchmark::State& state) {
    const auto& folder = localListFolder();
    for (auto _ : state) {
        AssetDayListReader reader;
        std::size_t shown = 0;
        localListEnumerate(folder, [&](const AssetPtr& asset, std::size_t index) {
            reader.add(asset);
            if (index % 50 == 0) shown = reader.snapshot().size();
        });
        shown = reader.snapshot().size();
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kLocalListPhotos);
}
BENCHMARK(BM_ReadAlbumIntoDayGroups)->Unit(benchmark::kMillisecond);

void BM_EnumerateAlbumReadingDates(benchmark::State& state) {
    const auto& folder = localListFolder();
    for (auto _ : state) {
        double sum = 0;
        localListEnumerate(folder, [&](const AssetPtr& asset, std::size_t) { sum += asset->date.secondsSince1970; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLocalListPhotos);
}
BENCHMARK(BM_EnumerateAlbumReadingDates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_ReadAlbumIntoDayGroups", "BM_EnumerateAlbumReadingDates",
                                        "album read into day groups / plain enumeration (5,000 photos)", 2}});
    platform::fs::removeItem(localListFolder());
    return status;
}
