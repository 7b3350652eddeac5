// The paging photo viewer on 10,000 photo records against the same on 100: open the viewer and
// page through 100 photos one at a time. The ratio of the two shows whether the number of records
// costs anything beyond the pages shown; the page views stay those visible and kept for reuse.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

namespace {

constexpr int kPagedThrough = 100;

std::vector<std::shared_ptr<BrowserPhoto>> photoViewerBenchRecords(std::size_t count) {
    const platform::Image image = platform::Image::fromColor({0.2, 0.3, 0.4, 1}, {64, 48});
    std::vector<std::shared_ptr<BrowserPhoto>> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = static_cast<std::int64_t>(i + 1);
        file->fileName = "p" + std::to_string(i + 1) + ".jpg";
        auto photo = BrowserPhoto::photoWithFile(file);
        photo->setUnderlyingImage(image);
        list.push_back(std::move(photo));
    }
    return list;
}

void photoViewerBenchPage(benchmark::State& state, std::size_t count) {
    platform::RunLoop::main();   // this thread is the main one
    const auto records = photoViewerBenchRecords(count);
    std::size_t pages = 0;
    for (auto _ : state) {
        auto viewer = std::make_shared<CloudPhotoBrowser>(records);
        viewer->view()->setFrame({{0, 0}, {320, 480}});
        viewer->reloadData();
        for (int index = 1; index < kPagedThrough; ++index) {
            viewer->setCurrentPhotoIndex(static_cast<std::uint64_t>(index));
            pages = std::max(pages, viewer->visiblePages().size() + viewer->recycledPages().size());
        }
        benchmark::DoNotOptimize(viewer->currentIndex());
    }
    state.counters["pageViews"] = static_cast<double>(pages);
}

void BM_PhotoViewer10000(benchmark::State& state) { photoViewerBenchPage(state, 10000); }
void BM_PhotoViewer100(benchmark::State& state) { photoViewerBenchPage(state, 100); }
BENCHMARK(BM_PhotoViewer10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoViewer100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_PhotoViewer10000", "BM_PhotoViewer100", "10,000 records / 100 records", 1.5}});
    return status;
}
