// The older downloaded-files list: the kept-offline files from the cache, the empty view, sorting by
// name, the selection bar and deleting kept copies.
#include <gtest/gtest.h>

#include <algorithm>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "files/screens/FavoritedListController_old.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/segmented_control.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer_tables_support.h"

namespace tablestest {

class FavoritedListTest : public TransferTablesFixture {
protected:
    std::map<std::string, std::string> files() const override { return {{"b.bin", "bbbb"}, {"a.bin", "aaaaaaa"}}; }

    // Keeps the files and waits until the cache holds them as finished.
    void keep(const std::vector<std::string>& names) {
        for (const auto& name : names) FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(remoteFile(name), false);
        // Finished, and moved into the kept folder (which follows the finish in the background).
        std::vector<std::int64_t> ids;
        for (const auto& name : names) ids.push_back(remoteFile(name)->fileId);
        ASSERT_TRUE(waitFor([&] {
            auto& cache = FavoritedFileCache::currentCache();
            return cache.haveDoneObject().size() == names.size() && std::all_of(ids.begin(), ids.end(), [&](std::int64_t id) {
                       const auto path = cache.cachePathForFileId(id);
                       return path && platform::fs::exists(*path);
                   });
        }));
    }
    std::shared_ptr<ShareFileCell> cell(FavoritedListController_old& screen, std::int64_t index) {
        return std::dynamic_pointer_cast<ShareFileCell>(
            ui().scrollToRow(*screen.myTableView, platform::ui::IndexPath::forRow(index, 0)));
    }
    void select(FavoritedListController_old& screen, std::int64_t index) {
        ui().tap(*cell(screen, index)->selectButton);
        advanceAndRun(0.5);
    }
};

TEST_F(FavoritedListTest, NoKeptFileShowsTheEmptyViewAtTheFirstRowAndTheHeaderBelowTheSwitcher) {
    const auto screen = show(std::make_shared<FavoritedListController_old>(-30000, -30000));
    EXPECT_TRUE(screen->fileLists.empty());
    EXPECT_FALSE(screen->foldTipView()->isHidden());
    EXPECT_EQ(screen->foldTipView()->frame().origin.y, 88);        // phone, system 7 or later
    ASSERT_TRUE(screen->refreshHeaderView);
    EXPECT_EQ(screen->refreshHeaderView->frame().origin.y, 108);   // 44 + the title bar's 64
    EXPECT_FALSE(screen->myTableView->tableFooterView());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    ASSERT_TRUE(ui().saveScreenshot(home() + "/downloaded-empty.png"));

    // Delete with nothing selected: the message, nothing else.
    screen->toolbarItemClicked(FavoritedListController_old::kTagDelete, nullptr);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "请选择删除的文件或文件夹");
    ui().tap("确定");
}

TEST_F(FavoritedListTest, KeptFilesSortByNameAndADeletedRecordLosesItsDownloadAndFile) {
    keep({"b.bin", "a.bin"});
    const auto screen = show(std::make_shared<FavoritedListController_old>(-30000, -30000));
    ASSERT_EQ(screen->fileLists.size(), 2u);
    EXPECT_TRUE(screen->foldTipView()->isHidden());
    EXPECT_EQ(cell(*screen, 1)->fileSizeLabel->text().empty(), false);

    screen->segmentItemSelected(2);   // "名称"
    ASSERT_TRUE(runMainUntil([&] { return screen->fileLists.front()->fileName == "a.bin"; }));
    EXPECT_EQ(cell(*screen, 1)->nameLabel->text(), "a.bin");

    select(*screen, 1);
    EXPECT_EQ(screen->shownOptionTags(), (std::vector<std::int64_t>{0, 8}));
    select(*screen, 2);
    EXPECT_EQ(screen->shownOptionTags(), (std::vector<std::int64_t>{0, 9}));
    select(*screen, 2);

    // "取消" keeps everything.
    const auto keptA = remoteFile("a.bin");
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(keptA->fileId);
    ASSERT_TRUE(path && platform::fs::exists(*path));
    platform::RunLoop::main().post([this] { ui().tap("取消"); });
    screen->toolbarItemClicked(FavoritedListController_old::kTagDelete, nullptr);
    EXPECT_EQ(screen->fileLists.size(), 2u);
    EXPECT_TRUE(FavoritedFileCache::currentCache().hasCacheForFileId(keptA->fileId));

    // "确定": the record, its row, its favourite download and its local file go.
    platform::RunLoop::main().post([this] { ui().tap("确定"); });
    screen->toolbarItemClicked(FavoritedListController_old::kTagDelete, nullptr);
    ASSERT_EQ(screen->fileLists.size(), 1u);
    EXPECT_EQ(screen->fileLists.front()->fileName, "b.bin");
    EXPECT_EQ(screen->myTableView->numberOfRowsInSection(0), 2);
    // The record, the download and its file go with the download's own report, which reaches the main
    // thread after the question closed.
    EXPECT_TRUE(runMainUntil([&] {
        return !FavoritedFileCache::currentCache().hasCacheForFileId(keptA->fileId) &&
               !hub().favoriteDownloadManager()->_GetDownloadTaskByFileId(keptA->fileId) && !platform::fs::exists(*path);
    }));
    EXPECT_EQ(screen->fbState(), 0);
}

}  // namespace tablestest
