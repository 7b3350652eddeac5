// The in-progress transfer list handling one download progress tick with 1,000 transfers listed
// against the same with 10 listed: a tick redraws only the task's visible row, so the ratio of the
// two medians stays near 1 (limit 2); and against plain code writing the progress into the row of
// a platform table of the same 1,000 tasks (stated, no limit).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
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
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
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
// Plain code on the platform's table: 1,000 rows of the same tasks, a tick finds its task's row
// in the list and writes the progress text into that row's cell when it is on screen.
class PlainTransferSource : public platform::ui::TableViewDataSource {
public:
    std::vector<DownloadObjectPtr> tasks;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(tasks.size());
    }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("Task");
        if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Subtitle, "Task");
        cell->textLabel()->setText("movie-" + std::to_string(path.row) + ".bin");
        return cell;
    }
};

void BM_PlainTableTick1000(benchmark::State& state) {
    static TransferBenchHome home;
    platform::ui::Screen::main().selectDevice("phone");
    const auto listed = listedScreen(1000);
    const auto source = std::make_shared<PlainTransferSource>();
    source->tasks = listed.tasks;
    auto table = std::make_shared<platform::ui::TableView>(platform::ui::Screen::main().bounds(),
                                                           platform::ui::TableView::Style::Plain);
    table->setDataSource(source);
    table->reloadData();
    table->layoutIfNeeded();
    const DownloadObjectPtr ticking = listed.tasks.front();
    std::int64_t received = 0;
    for (auto _ : state) {
        received += 16 * 1024;
        const auto found = std::find(source->tasks.begin(), source->tasks.end(), ticking);
        const auto path = platform::ui::IndexPath::forRow(found - source->tasks.begin(), 0);
        if (const auto cell = table->cellForRowAtIndexPath(path)) {
            char text[64];
            std::snprintf(text, sizeof text, "%lld KB of 8000 KB, %d%%", static_cast<long long>(received / 1024),
                          static_cast<int>(received % 8'192'000 * 100 / 8'192'000));
            cell->detailTextLabel()->setText(text);
            cell->layoutIfNeeded();
        }
    }
}
BENCHMARK(BM_PlainTableTick1000)->Repetitions(9);

void BM_ProgressTick1000(benchmark::State& state) { progressTick(state, 1000); }
void BM_ProgressTick10(benchmark::State& state) { progressTick(state, 10); }
BENCHMARK(BM_ProgressTick1000)->Repetitions(9);
BENCHMARK(BM_ProgressTick10)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_ProgressTick1000", "BM_ProgressTick10", "1,000 listed / 10 listed", 2},
                                          {"BM_ProgressTick1000", "BM_PlainTableTick1000",
                                           "1,000 listed / a plain table's row written", bench::kNoLimit}});
    return status;
}
