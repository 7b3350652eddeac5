// The paging photo viewer on 10,000 photo records against the same on 100: open the viewer and
// page through 100 photos one at a time. The ratio of the two shows whether the number of records
// costs anything beyond the pages shown; the page views stay those visible and kept for reuse. And
// the viewer on 10,000 against plain code paging a scroll view of three image views over as many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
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

// Plain code on the platform's views: a paging scroll view as wide as the 10,000 photos and three
// image views used again, put at the page shown and its two neighbours with their pictures as each
// page comes; the same 100 pages.
void BM_PlainPager10000(benchmark::State& state) {
    platform::RunLoop::main();
    constexpr int kCount = 10000;
    const platform::Rect bounds{{0, 0}, {320, 480}};
    const std::vector<platform::Image> images(kCount, platform::Image::fromColor({0.2, 0.3, 0.4, 1}, {64, 48}));
    for (auto _ : state) {
        auto pager = std::make_shared<platform::ui::ScrollView>(bounds);
        pager->setPagingEnabled(true);
        pager->setContentSize({bounds.width() * kCount, bounds.height()});
        std::vector<std::shared_ptr<platform::ui::ImageView>> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(std::make_shared<platform::ui::ImageView>(bounds));
            pager->addSubview(pages.back());
        }
        for (int index = 0; index < kPagedThrough; ++index) {
            pager->setContentOffset({bounds.width() * index, 0});
            for (int page = std::max(index - 1, 0); page <= index + 1; ++page) {
                auto& view = pages[static_cast<std::size_t>(page % 3)];
                view->setFrame({{bounds.width() * page, 0}, bounds.size});
                view->setImage(images[static_cast<std::size_t>(page)]);
            }
            pager->layoutIfNeeded();
        }
        benchmark::DoNotOptimize(pager->contentOffset());
    }
}
BENCHMARK(BM_PlainPager10000)->Unit(benchmark::kMillisecond);

void BM_PhotoViewer10000(benchmark::State& state) { photoViewerBenchPage(state, 10000); }
void BM_PhotoViewer100(benchmark::State& state) { photoViewerBenchPage(state, 100); }
BENCHMARK(BM_PhotoViewer10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoViewer100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_PhotoViewer10000", "BM_PhotoViewer100", "10,000 records / 100 records", 1.5},
                                          {"BM_PhotoViewer10000", "BM_PlainPager10000",
                                           "viewer on 10,000 records / plain pager of three image views", bench::kNoLimit}});
    return status;
}
