// Paging a long folder through the file list screen: each further page costs the same, whatever the
// pages before it. Counted in work (names laid out to find the rows' heights), not in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/table_view.h"
#include "server/store.h"
#include "storage/FileSystemHelper.h"

namespace {

// Passes the table's questions on to the screen's own delegate, logging the rows whose height the
// table asks.
class HeightLog : public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using Path = platform::ui::IndexPath;

    explicit HeightLog(std::shared_ptr<platform::ui::TableViewDelegate> screenDelegate) : inner(std::move(screenDelegate)) {}
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView& table, const Path& path) override {
        asked.push_back(path);
        return inner->tableViewHeightForRowAtIndexPath(table, path);
    }
    std::optional<double> tableViewHeightForHeaderInSection(TableView& table, std::int64_t s) override {
        return inner->tableViewHeightForHeaderInSection(table, s);
    }
    std::optional<double> tableViewHeightForFooterInSection(TableView& table, std::int64_t s) override {
        return inner->tableViewHeightForFooterInSection(table, s);
    }
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(TableView& table, std::int64_t s) override {
        return inner->tableViewViewForHeaderInSection(table, s);
    }
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(TableView& table, std::int64_t s) override {
        return inner->tableViewViewForFooterInSection(table, s);
    }
    void tableViewWillDisplayCell(TableView& table, platform::ui::TableViewCell& cell, const Path& path) override {
        inner->tableViewWillDisplayCell(table, cell, path);
    }

    std::shared_ptr<platform::ui::TableViewDelegate> inner;
    std::vector<Path> asked;
};

class FileListPagingTest : public operscreens::ScreensFixture<> {
protected:
    static constexpr int kEntries = 240;   // eight pages of thirty

    // A folder of kEntries files with names of several lengths, made once for the suite.
    std::shared_ptr<CARespFile> longFolder() {
        if (!folderId("Long")) {
            emu::Store store(dataDir());
            const auto user = store.userByLogin(browsertest::kLogin);
            store.transaction([&] {
                const auto folder = store.addFolder(user->id, emu::kRootFolder, "Long", 1'700'000'000);
                for (int i = 0; i < kEntries; ++i) {
                    char name[64];
                    std::snprintf(name, sizeof name, i % 2 ? "IMG_%04d.jpg" : "A report with a longer name %04d.docx", i);
                    store.addFile(user->id, folder, name, std::to_string(i), false, 1'700'000'000 + i);
                }
            });
        }
        auto record = std::make_shared<CARespFile>();
        record->fileId = folderId("Long");
        record->fileName = "Long";
        return record;
    }

    void waitLoaded(FileListWorkerViewController& screen) {
        settle();
        EXPECT_TRUE(testsupport::runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return !screen.reloading;
        }));
        ui.advance(0.1);
    }

    // The screen on the long folder, shown with its first two pages.
    std::shared_ptr<FileListWorkerViewController> screenWithTwoPages() {
        const auto screen = std::make_shared<FileListWorkerViewController>(longFolder(), 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        waitLoaded(*screen);
        screen->moreloadTableViewDataSource();
        waitLoaded(*screen);
        return screen;
    }

    static std::shared_ptr<CloudFileItemWorker> rowWorker(FileListWorkerViewController& screen) {
        for (const auto& [type, worker] : screen.cloudFileListWorker()->itemWorkerMap())
            if (auto rows = std::dynamic_pointer_cast<CloudFileItemWorker>(worker)) return rows;
        return nullptr;
    }
};

TEST_F(FileListPagingTest, EachFurtherPageLaysOutOnlyItsOwnRowsNames) {
    const auto screen = std::make_shared<FileListWorkerViewController>(longFolder(), 0);
    navigation->pushViewController(screen, false);
    ui.advance(0);
    waitLoaded(*screen);
    ASSERT_EQ(screen->dataListSource.size(), 30u);
    const auto worker = rowWorker(*screen);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->measuredNameCount(), 30u);

    const auto rowsBuilt = [&] { return screen->cloudFileListWorker()->currentListWokerData()->sectionDataList.at(0)->itemDataList; };
    std::vector<std::size_t> laidOutPerPage;
    std::size_t before = worker->measuredNameCount();
    while (!screen->hasNoMore && screen->dataListSource.size() < static_cast<std::size_t>(kEntries)) {
        const std::size_t rows = screen->dataListSource.size();
        const auto earlier = rowsBuilt();
        screen->moreloadTableViewDataSource();
        waitLoaded(*screen);
        ASSERT_EQ(screen->dataListSource.size(), rows + 30) << "page " << laidOutPerPage.size() + 2;
        laidOutPerPage.push_back(worker->measuredNameCount() - before);
        before = worker->measuredNameCount();
        // The rows of the earlier pages are kept, not built again; only the last one is the last cell.
        const auto now = rowsBuilt();
        ASSERT_EQ(now.size(), rows + 30);
        EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), now.begin())) << "page " << laidOutPerPage.size() + 1;
        EXPECT_FALSE(std::static_pointer_cast<CloudFileItemData>(now[rows - 1])->itemWorkerData->isLastCell);
        EXPECT_TRUE(std::static_pointer_cast<CloudFileItemData>(now.back())->itemWorkerData->isLastCell);
    }
    EXPECT_EQ(screen->dataListSource.size(), static_cast<std::size_t>(kEntries));
    // Every page lays out its own thirty names and none of the rows before it.
    EXPECT_EQ(laidOutPerPage, std::vector<std::size_t>(kEntries / 30 - 1, 30));
    // The table still has every row at its measured height, and redrawing it lays out nothing anew.
    const auto table = screen->dataTableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), kEntries);
    table->reloadData();
    EXPECT_EQ(worker->measuredNameCount(), static_cast<std::size_t>(kEntries));
}

TEST_F(FileListPagingTest, EachFurtherPageAsksTheHeightsOfItsOwnRowsOnly) {
    const auto screen = std::make_shared<FileListWorkerViewController>(longFolder(), 0);
    navigation->pushViewController(screen, false);
    ui.advance(0);
    waitLoaded(*screen);
    ASSERT_EQ(screen->dataListSource.size(), 30u);
    const auto table = screen->dataTableView();
    const auto log = std::make_shared<HeightLog>(table->delegate());
    table->setDelegate(log);
    table->layoutIfNeeded();
    ASSERT_EQ(log->asked.size(), 30u);

    while (!screen->hasNoMore && screen->dataListSource.size() < static_cast<std::size_t>(kEntries)) {
        const auto rows = static_cast<std::int64_t>(screen->dataListSource.size());
        log->asked.clear();
        screen->moreloadTableViewDataSource();
        waitLoaded(*screen);
        ASSERT_EQ(table->numberOfRowsInSection(0), rows + 30);
        // The page's rows, and the row before them redrawn as no longer the last.
        std::vector<platform::ui::IndexPath> pageRows;
        for (std::int64_t r = rows - 1; r < rows + 30; ++r) pageRows.push_back(platform::ui::IndexPath::forRow(r, 0));
        EXPECT_EQ(log->asked, pageRows) << "after " << rows << " rows";
    }
    ASSERT_EQ(table->numberOfRowsInSection(0), kEntries);
    // The rows and the footer under them are where a whole reload puts them.
    const auto last = platform::ui::IndexPath::forRow(kEntries - 1, 0);
    const auto appendedRect = table->rectForRowAtIndexPath(last);
    const double appendedHeight = table->contentSize().height;
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath(last), appendedRect);
    EXPECT_DOUBLE_EQ(table->contentSize().height, appendedHeight);
}

// The folder paged to its end and opened again in a new screen: the cached list comes whole, every
// row where the first screen had it, and no name is laid out again.
TEST_F(FileListPagingTest, AScreenOpenedAgainOnThePagedFolderLaysOutNoNameAgain) {
    auto screen = std::make_shared<FileListWorkerViewController>(longFolder(), 0);
    navigation->pushViewController(screen, false);
    ui.advance(0);
    waitLoaded(*screen);
    while (!screen->hasNoMore && screen->dataListSource.size() < static_cast<std::size_t>(kEntries)) {
        screen->moreloadTableViewDataSource();
        waitLoaded(*screen);
    }
    ASSERT_EQ(screen->dataTableView()->numberOfRowsInSection(0), kEntries);
    std::vector<platform::Rect> rects;
    for (int r = 0; r < kEntries; ++r)
        rects.push_back(screen->dataTableView()->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(r, 0)));
    EXPECT_GT(std::count_if(rects.begin(), rects.end(), [](const platform::Rect& rect) { return rect.height() > 66; }), 0);
    navigation->popViewController(false);
    ui.advance(0);
    screen.reset();

    const auto again = std::make_shared<FileListWorkerViewController>(longFolder(), 0);
    navigation->pushViewController(again, false);
    ui.advance(0);
    waitLoaded(*again);
    const auto table = again->dataTableView();
    table->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRowsInSection(0), kEntries);
    const auto worker = rowWorker(*again);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->measuredNameCount(), 0u);
    for (int r = 0; r < kEntries; ++r)
        EXPECT_EQ(table->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(r, 0)), rects[static_cast<std::size_t>(r)])
            << "row " << r;
}

TEST_F(FileListPagingTest, APageAfterAnotherChangeOfTheFolderShowsTheListAsNowKept) {
    const auto screen = screenWithTwoPages();
    ASSERT_EQ(screen->dataListSource.size(), 60u);
    const auto shown = std::dynamic_pointer_cast<CARespFile>(screen->dataListSource[3]);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->starLabel, 0);

    // The store replaces a record of the folder's list, the list keeping its length.
    const auto& cache = FileSystemHelper::shared();
    cache->setFile(shown->fileId, true);
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        const auto kept = cache->getFileByIdFolder(shown->fileId, folderId("Long"));
        return kept && kept->starLabel == 1;
    }));
    screen->moreloadTableViewDataSource();
    waitLoaded(*screen);

    // The next page brings the changed record too, not only the page.
    const auto kept = cache->getFileList(folderId("Long"), 0);
    ASSERT_TRUE(kept);
    ASSERT_EQ(screen->dataListSource.size(), 90u);
    EXPECT_TRUE(std::equal(kept->begin(), kept->end(), screen->dataListSource.begin(), screen->dataListSource.end(),
                           [](const auto& a, const auto& b) { return a.get() == b.get(); }));
    const auto starred = std::dynamic_pointer_cast<CARespFile>(screen->dataListSource[3]);
    ASSERT_TRUE(starred);
    EXPECT_EQ(starred->fileId, shown->fileId);
    EXPECT_EQ(starred->starLabel, 1);
    const auto row = screen->cloudFileListWorker()->currentListWokerData()->sectionDataList.at(0)->itemDataList.at(3);
    EXPECT_EQ(std::static_pointer_cast<CloudFileItemData>(row)->itemWorkerData->fileInf, starred);
}

// A row changed on the screen alone, the folder's list unchanged: the next page still makes the rows,
// the screen's list of all files and the rows built the folder's list as kept, that row included.
TEST_F(FileListPagingTest, APageAfterARowChangedOnTheScreenAloneShowsTheListAsKept) {
    const auto screen = screenWithTwoPages();
    ASSERT_EQ(screen->dataListSource.size(), 60u);
    const auto shown = std::dynamic_pointer_cast<CARespFile>(screen->dataListSource[3]);
    ASSERT_TRUE(shown);
    auto renamed = std::make_shared<CARespFile>(*shown);
    renamed->fileName = "Renamed here only.txt";
    screen->onMainThreadRenameFile(shown->fileId, folderId("Long"), renamed);
    ASSERT_EQ(screen->dataListSource[3].get(), renamed.get());

    screen->moreloadTableViewDataSource();
    waitLoaded(*screen);
    const auto kept = FileSystemHelper::shared()->getFileList(folderId("Long"), 0);
    ASSERT_TRUE(kept);
    const auto same = [](const auto& a, const auto& b) { return a.get() == b.get(); };
    ASSERT_EQ(screen->dataListSource.size(), 90u);
    EXPECT_TRUE(std::equal(kept->begin(), kept->end(), screen->dataListSource.begin(), screen->dataListSource.end(), same));
    EXPECT_TRUE(std::equal(kept->begin(), kept->end(), screen->allFileList.begin(), screen->allFileList.end(), same));
    EXPECT_EQ(screen->dataListSource[3].get(), shown.get());
    const auto rows = screen->cloudFileListWorker()->currentListWokerData()->sectionDataList.at(0)->itemDataList;
    ASSERT_EQ(rows.size(), 90u);
    EXPECT_EQ(std::static_pointer_cast<CloudFileItemData>(rows.at(3))->itemWorkerData->fileInf, shown);
}

}  // namespace
