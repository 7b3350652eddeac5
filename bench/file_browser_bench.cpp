// The file browser scrolled through cached folders of 1,000 and 10,000 entries, against the same
// table (the same "FileListCell" rows, filled with the same texts) on a plain data source over the
// same records. Each run reports the time per row shown; the browser's row model is a view over its
// entries, so its cost per row stays flat as the folder grows. Each ratio is the median of fifteen
// rounds' own, each round one repetition of every side in a random order: the repetitions of both
// sides fall at two speeds when the machine is loaded, and a round's two are taken seconds apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "bench_support.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "storage/FileSystemHelperNotifications.h"

namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;

constexpr std::int64_t kFolder = 4242;

class BenchHome {
public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-browser-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        platform::Sandbox::setHome(home_);
    }
    ~BenchHome() { std::filesystem::remove_all(home_); }

private:
    std::string home_;
};

CAFileList makeRecords(std::int64_t count) {
    CAFileList list;
    list.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = i + 1;
        file->fileName = "document-" + std::to_string(i) + ".txt";
        file->md5 = "0123456789abcdef0123456789abcdef";
        file->fileSize = 1000 + i;
        file->setLastOpTime(platform::Date{1'700'000'000.0 + static_cast<double>(i)});
        list.push_back(std::move(file));
    }
    return list;
}

// Scrolls the table from top to bottom half a screen at a time; the number of rows shown.
std::int64_t scrollThrough(TableView& table) {
    table.layoutIfNeeded();
    const double end = table.contentSize().height - table.bounds().height();
    for (double y = 0; y <= end; y += table.bounds().height() / 2) {
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
    }
    return table.numberOfRowsInSection(0);
}

// The same rows on a plain data source.
class PlainSource : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
public:
    CAFileList records;
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(records.size());
    }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) override {
        auto cell = std::static_pointer_cast<ShareFileCell>(table.dequeueReusableCell("FileListCell"));
        if (!cell) cell = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
        const auto& file = *records[static_cast<std::size_t>(path.row)];
        cell->nameLabel->setText(file.fileName);
        cell->prepTimeLabel->setText(APIUtil::stringFromDate(file.lastOpTime()).value_or(""));
        cell->fileSizeLabel->setText(BaseFileController::formatFileSize(file.fileSize).value_or(""));
        // The size sits after the time's measured width: a reused row is laid out again for its texts.
        cell->setNeedsLayout();
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 60; }
};

void reportPerRow(benchmark::State& state, std::int64_t rows) {
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_FileBrowser(benchmark::State& state) {
    static BenchHome home;
    platform::ui::Screen::main().selectDevice("phone");
    const auto records = makeRecords(state.range(0));
    platform::Array array(records.begin(), records.end());
    std::int64_t rows = 0;
    for (auto _ : state) {
        auto screen = FileBrowserController::initLoadFolderId(kFolder, 0);
        screen->view();
        // The store's announcement of the cached folder.
        screen->folderDidChangeNotification(
            {FSMFolderDidChangeNotification, nullptr,
             {{FSMObjectKey, kFolder}, {FSMSystemFolderIdKey, 0}, {FSMFileListKey, array}}});
        rows = scrollThrough(*screen->myTableView);
        benchmark::DoNotOptimize(rows);
    }
    reportPerRow(state, rows);
}
BENCHMARK(BM_FileBrowser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainDataSource(benchmark::State& state) {
    static BenchHome home;
    platform::ui::Screen::main().selectDevice("phone");
    const auto records = makeRecords(state.range(0));
    std::int64_t rows = 0;
    for (auto _ : state) {
        auto source = std::make_shared<PlainSource>();
        auto table = std::make_shared<TableView>(platform::ui::Screen::main().bounds(), TableView::Style::Plain);
        table->setDataSource(source);
        table->setDelegate(source);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        source->records = records;
        table->reloadData();
        rows = scrollThrough(*table);
        benchmark::DoNotOptimize(rows);
    }
    reportPerRow(state, rows);
}
BENCHMARK(BM_PlainDataSource)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    if (!bench::initialize(argc, argv, bench::Runs::Rounds)) return 1;
    return bench::runInRounds({{"BM_FileBrowser/1000", "BM_PlainDataSource/1000", "file browser / plain data source, 1,000 rows", 1.5},
                              {"BM_FileBrowser/10000", "BM_PlainDataSource/10000", "file browser / plain data source, 10,000 rows", 1.5}});
}
