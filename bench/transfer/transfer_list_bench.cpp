// The in-progress transfer list handling one download progress tick with 1,000 transfers listed
// against the same with 10 listed: a tick redraws only the task's visible row, so the ratio of the
// two medians stays near 1 (target at most 2).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "../bench_support.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferListWorkerViewController.h"

namespace {

class TransferBenchHome {
public:
    TransferBenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-transfer-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        platform::Sandbox::setHome(home_);
    }
    ~TransferBenchHome() { std::filesystem::remove_all(home_); }

private:
    std::string home_;
};

// The screen, loaded and laid out, listing `count` downloads (the first one ticks).
struct ListedScreen {
    std::shared_ptr<TransferListWorkerViewController> screen;
    std::vector<DownloadObjectPtr> tasks;
};

ListedScreen listedScreen(int count) {
    ListedScreen listed;
    listed.screen = std::make_shared<TransferListWorkerViewController>();
    listed.screen->view()->setFrame(platform::ui::Screen::main().bounds());
    for (int i = 0; i < count; ++i) {
        CARespFile file;
        file.fileId = i + 1;
        file.fileName = "movie-" + std::to_string(i) + ".bin";
        file.md5 = "0123456789abcdef0123456789abcdef";
        file.fileSize = 8000;
        auto task = DownloadObject::initWithFile(file, {});
        listed.tasks.push_back(task);
        listed.screen->dataListSource.push_back(task);
    }
    listed.screen->reloadData();
    listed.screen->dataTableView()->setFrame(listed.screen->view()->bounds());
    listed.screen->dataTableView()->layoutIfNeeded();
    return listed;
}

void progressTick(benchmark::State& state, int count) {
    static TransferBenchHome home;
    platform::ui::Screen::main().selectDevice("phone");
    const auto listed = listedScreen(count);
    const platform::Notification note{TMDownloadProgressNotification, nullptr,
                                      {{TMDownloadTaskKey, platform::Value(listed.tasks.front())}}};
    if (!listed.screen->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)))
        bench::fail("the ticking row is not on screen");
    for (auto _ : state) listed.screen->downloadProgressNotification(note);
}
void BM_ProgressTick1000(benchmark::State& state) { progressTick(state, 1000); }
void BM_ProgressTick10(benchmark::State& state) { progressTick(state, 10); }
BENCHMARK(BM_ProgressTick1000)->Repetitions(9);
BENCHMARK(BM_ProgressTick10)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_ProgressTick1000", "BM_ProgressTick10", "1,000 listed / 10 listed", 2}});
    return status;
}
