// The table-based upload and download lists on the real queues: rows, multi-select with its option
// bar, deleting after confirmation, the state texts, and opening a finished download.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/alert_view.h"
#include "platform/ui/toolbar.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer_tables_support.h"

using hubtest::PostCounter;
using Tags = std::vector<std::int64_t>;

namespace tablestest {

class UploadListTest : public TransferTablesFixture {
protected:
    static constexpr const char* kDataPath = "/uploadFileData.action";

    std::map<std::string, std::string> files() const override { return {{"song.mp3", "ID3 not really"}, {"a.bin", "abc"}}; }

    void TearDown() override {
        emulator().holdAnswers(kDataPath, false);
        emulator().releaseHeldRequests();
        TransferTablesFixture::TearDown();
    }

    // Three uploads without the clock moving: the first uploading, the second waiting, the third
    // paused; all null when they do not get there. The data of every upload is held at the
    // service, so the first stays uploading however slowly the test runs.
    std::array<std::shared_ptr<UploadObject>, 3> queueThree() {
        emulator().holdAnswers(kDataPath, true);
        const auto a = queueUpload("a.txt", 300000);
        const auto b = queueUpload("b.txt", 3000);
        const auto c = queuePausedUpload("c.txt", 3000);
        if (!c) return {};
        const bool settled = runMainUntil([&] {
            return a->state() == 2 && b->state() == 3 && hub().uploadManager()->GetUploadTaskList().size() == 3;
        });
        if (!settled) return {};
        return {a, b, c};
    }
};

TEST_F(UploadListTest, AnEmptyQueueShowsTheSpacerAndTheTip) {
    const auto screen = show(std::make_shared<UploadListController>());
    EXPECT_EQ(screen->myTableView->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(screen->foldTipLabel()->isHidden());
    EXPECT_EQ(screen->foldTipLabel()->text(), "无任务");
    EXPECT_TRUE(ui().findByText("传输管理"));
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    EXPECT_EQ(screen->getFirstCellHeight(), 88);   // phone, system 7 or later
    EXPECT_FALSE(screen->refreshHeaderView);       // no pull-to-refresh
}

TEST_F(UploadListTest, TheOptionBarFollowsTheSelectionAndTheFirstSelectedTask) {
    const auto [a, b, c] = queueThree();
    ASSERT_TRUE(a);
    const auto screen = show(std::make_shared<UploadListController>());
    ASSERT_EQ(screen->getDataArrayCount(), 3);
    EXPECT_TRUE(screen->foldTipLabel()->isHidden());
    const auto first = row(*screen, 1);
    EXPECT_EQ(first->nameLabel->text(), "a.txt");
    EXPECT_EQ(first->stateLabel->text(), "正在上传");
    EXPECT_EQ(row(*screen, 3)->stateLabel->text(), "暂停");

    tapSelect(*screen, 3);   // paused first
    EXPECT_EQ(screen->fbState(), 1);
    EXPECT_EQ(screen->shownOptionTags(), (Tags{23, 8, 25}));
    tapSelect(*screen, 1);   // then uploading: the first task decides, start only
    EXPECT_EQ(screen->shownOptionTags(), (Tags{23, 8, 25}));
    EXPECT_TRUE(ui().findByText("已选2项"));
    tapOption("toolbar_selectall");
    EXPECT_EQ(screen->selectedIndexPaths.size(), 3u);
    EXPECT_EQ(screen->shownOptionTags(), (Tags{24, 9, 25}));   // row 1, uploading, is the first now
    tapOption("toolbar_cancel");
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());

    tapSelect(*screen, 2);   // waiting first: neither start nor pause
    EXPECT_EQ(screen->shownOptionTags(), (Tags{8, 25}));
    tapSelect(*screen, 1);
    EXPECT_EQ(screen->shownOptionTags(), (Tags{8, 25}));
    tapSelect(*screen, 2);
    tapSelect(*screen, 1);   // the last deselected row: back to normal mode
    EXPECT_EQ(screen->fbState(), 0);

    tapSelect(*screen, 1);   // uploading first: pause
    EXPECT_EQ(screen->shownOptionTags(), (Tags{24, 8, 25}));
    ASSERT_TRUE(ui().saveScreenshot(home() + "/upload-list-multiselect.png"));
    tapOption("toolbar_trans_pause");
    EXPECT_EQ(screen->fbState(), 0);
    ASSERT_TRUE(runMainUntil([&] { return a->state() == 4; }));
    ASSERT_TRUE(runMainUntil([&] { return row(*screen, 1)->stateLabel->text() == "暂停"; }));
}

// Start and pause from the option bar: the row reads the state the task goes to at once, text and
// icon alike, and the queue's report keeps it.
TEST_F(UploadListTest, StartOrPauseShowsTheStateTheTaskGoesTo) {
    const auto [a, b, c] = queueThree();
    ASSERT_TRUE(a);
    const auto screen = show(std::make_shared<UploadListController>());
    ASSERT_EQ(screen->getDataArrayCount(), 3);
    const auto tapOptionNow = [&](const char* image) {
        const auto item = ui().findByLabel(image);
        ASSERT_TRUE(item) << image;
        ui().tap(*item);
    };

    tapSelect(*screen, 3);   // paused
    tapOptionNow("toolbar_trans_start");
    EXPECT_EQ(screen->fbState(), 0);
    const auto icon = [&](std::int64_t index, const char* name) {
        return row(*screen, index)->stateImg->image().isSame(platform::Image::named(name));
    };
    EXPECT_EQ(row(*screen, 3)->stateLabel->text(), "等待");
    EXPECT_TRUE(icon(3, "transportM_wait"));
    ASSERT_TRUE(runMainUntil([&] { return c->state() == 3; }));   // the first upload still holds the line
    EXPECT_EQ(row(*screen, 3)->stateLabel->text(), "等待");
    EXPECT_TRUE(icon(3, "transportM_wait"));

    tapSelect(*screen, 1);   // uploading
    tapOptionNow("toolbar_trans_pause");
    EXPECT_EQ(row(*screen, 1)->stateLabel->text(), "暂停");
    EXPECT_TRUE(icon(1, "transportM_pause"));
    ASSERT_TRUE(runMainUntil([&] { return a->state() == 4; }));
    ASSERT_TRUE(runMainUntil([&] { return row(*screen, 1)->stateLabel->text() == "暂停"; }));
    // The waiting upload moves up once the first is paused; its row follows the queue.
    ASSERT_TRUE(runMainUntil([&] { return b->state() == 2; }));
    ASSERT_TRUE(runMainUntil([&] { return row(*screen, 2)->stateLabel->text() == "正在上传"; }));
}

TEST_F(UploadListTest, AFinishedUploadInTheSelectionOffersNeitherStartNorPause) {
    const auto done = queueUpload("done.txt", 2000);
    ASSERT_TRUE(waitFor([&] { return done->state() == 1; }));
    const auto paused = queuePausedUpload("p.txt", 2000);
    ASSERT_TRUE(paused);
    ASSERT_TRUE(runMainUntil([&] { return hub().uploadManager()->GetUploadTaskList().size() == 2; }));
    const auto screen = show(std::make_shared<UploadListController>());
    ASSERT_EQ(screen->getDataArrayCount(), 2);
    const auto finished = row(*screen, 1);
    EXPECT_EQ(finished->stateLabel->text(), "上传完成");
    EXPECT_EQ(finished->stateLabel->textColor(), platform::Color::rgb(155, 171, 186));
    EXPECT_TRUE(finished->transProgressView->isHidden());
    EXPECT_EQ(row(*screen, 2)->stateLabel->textColor(), platform::Color::rgb(81, 170, 244));

    tapSelect(*screen, 2);
    EXPECT_EQ(screen->shownOptionTags(), (Tags{23, 8, 25}));
    tapSelect(*screen, 1);
    EXPECT_EQ(screen->shownOptionTags(), (Tags{9, 25}));
}

TEST_F(UploadListTest, DeletingAsksThenRemovesTheRowsOnceEveryRemovalIsReported) {
    const auto [a, b, c] = queueThree();
    ASSERT_TRUE(a);
    // Each removal report arrives on its own (from the queue's worker or the main thread); the rows
    // are read before the screen handles each report, and they stay until the second. Registered
    // before the screen's observers, so this runs first.
    std::shared_ptr<UploadListController> screen;
    std::vector<std::int64_t> rowsAtReport;
    const auto readRows = [&] { rowsAtReport.push_back(screen->myTableView->numberOfRowsInSection(0)); };
    PostCounter removed(UMUploadStateChangedNotification, [&](const platform::Notification& note) {
        if (note.userInfo.at(UMUploadStateKey).toInt() != 5) return;
        if (platform::RunLoop::isMainThread())
            readRows();
        else
            platform::RunLoop::main().post(readRows);
    });
    screen = show(std::make_shared<UploadListController>());
    tapSelect(*screen, 2);
    tapSelect(*screen, 3);

    tapOption("toolbar_trans_del");
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "是否删除所选任务？");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "否");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "是");
    ui().tap("否");
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->getDataArrayCount(), 3);
    EXPECT_EQ(screen->fbState(), 1);

    tapOption("toolbar_trans_del");
    ui().tap("是");
    ASSERT_TRUE(runMainUntil([&] { return screen->getDataArrayCount() == 1 && rowsAtReport.size() == 2; }))
        << "tasks listed " << screen->getDataArrayCount() << ", removals reported " << rowsAtReport.size()
        << ", selected " << screen->selectedIndexPaths.size() << ", removed waiting " << screen->removeTaskIDs.size()
        << ", states " << a->state() << " " << b->state() << " " << c->state();
    EXPECT_EQ(rowsAtReport, (std::vector<std::int64_t>{4, 4}));
    EXPECT_EQ(screen->myTableView->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->taskIdList.front().get(), a.get());
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->foldTipLabel()->isHidden());
}

TEST(TransferStateTexts, UploadAndDownloadTables) {
    struct Case {
        int state;
        const char* upload;
        const char* uploadIcon;
        const char* download;
        const char* downloadIcon;
    };
    const Case cases[] = {
        {0, "未知状态", "transportM_error", "未知状态", "transportM_error"},
        {1, "上传完成", "transportM_done", "下载完成", "transportM_done"},
        {2, "正在上传", "transportM_upload", "正在下载", "transportM_download"},
        {3, "等待", "transportM_wait", "等待", "transportM_wait"},
        {4, "暂停", "transportM_pause", "暂停", "transportM_pause"},
        {5, nullptr, nullptr, "被移除", "transportM_error"},
        {6, "找不到原文件", "transportM_error", "下载出错", "transportM_error"},
        {7, "上传出错", "transportM_error", "空间不足", "transportM_error"},
        {9, nullptr, nullptr, nullptr, nullptr},
    };
    const auto text = [](const std::optional<std::string>& value) { return value.value_or("(none)"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(text(UploadListController::stateTextForUploadState(c.state)), c.upload ? c.upload : "(none)");
        EXPECT_EQ(text(UploadListController::stateImageForUploadState(c.state)), c.uploadIcon ? c.uploadIcon : "(none)");
        EXPECT_EQ(text(UploadListController::stateTextForDownloadState(c.state, std::nullopt)),
                  c.download ? c.download : "(none)");
        EXPECT_EQ(text(UploadListController::stateImageForDownloadState(c.state, std::nullopt)),
                  c.downloadIcon ? c.downloadIcon : "(none)");
    }
    // Refused content, whatever the state; other errors leave the state's text.
    for (const std::int64_t code : {6113, 6109}) {
        EXPECT_EQ(UploadListController::stateTextForDownloadState(4, code), "内容违规，无法下载");
        EXPECT_EQ(UploadListController::stateImageForDownloadState(4, code), "transportM_error");
    }
    EXPECT_EQ(UploadListController::stateTextForDownloadState(4, 6002), "暂停");
}

// A finished download opens: music in the player, anything else through the viewer dispatcher.
TEST_F(UploadListTest, AFinishedDownloadOpensThroughThePlayerOrTheViewerDispatcher) {
    auto& favorites = *hub().favoriteDownloadManager();
    favorites.InsertDownload(remoteFile("a.bin"), DownloadManager::kAtEnd, false, {});
    favorites.InsertDownload(remoteFile("song.mp3"), DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 2; }));
    // Rows of tasks that finished since the last reload (the queue's list leaves them out): the
    // screen stops following the queue and lists them as it did while they ran.
    const auto screen = show(std::make_shared<DonwLoadListController>());
    EXPECT_EQ(screen->getDataArrayCount(), 0);
    screen->removeDefaultCenter();
    for (const auto& task : hub().finishedDownloadList()) screen->taskIdList.push_back(task);
    screen->myTableView->reloadData();
    std::int64_t song = 1, other = 2;
    if (std::static_pointer_cast<DownloadObject>(screen->taskIdList[0])->fileName != "song.mp3") std::swap(song, other);
    ASSERT_EQ(row(*screen, other)->stateLabel->text(), "下载完成");
    ui().tap(*row(*screen, other)->nameLabel);
    const auto requests = MediaOpenManager::requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "openPreviewWithIndexPath");
    EXPECT_EQ(requests[0].fileName, "a.bin");
    EXPECT_EQ(requests[0].listSize, 2u);

    // A song opens the player panel, made by the music screens' maker, with the list's music.
    std::vector<MediaOpenManager::MusicScreenOpening> openings;
    const auto player = std::make_shared<platform::ui::ViewController>();
    MediaOpenManager::setMusicScreenMaker([&](const MediaOpenManager::MusicScreenOpening& opening) {
        openings.push_back(opening);
        return player;
    });
    ui().tap(*row(*screen, song)->nameLabel);
    platform::RunLoop::main().runUntilIdle();
    MediaOpenManager::setMusicScreenMaker(nullptr);
    EXPECT_EQ(nav_->topViewController(), player);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].kind, MediaOpenManager::MusicScreenKind::Player);
    EXPECT_EQ(openings[0].currentFile->fileName, "song.mp3");
    EXPECT_EQ(openings[0].receiveArray.size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests().size(), 1u);
}

// A queue's report handed to the screen on the queue's own thread just before the screen stopped
// following the queues leaves the rows listed after it alone.
TEST_F(UploadListTest, AReportOnItsWayWhenTheScreenStopsFollowingLeavesItsRowsAlone) {
    hub().favoriteDownloadManager()->InsertDownload(remoteFile("a.bin"), DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 1; }));
    const auto screen = show(std::make_shared<DonwLoadListController>());
    // The count's report, as the queue's thread posts it: the screen's handling waits for the main loop.
    std::thread([] { platform::NotificationCenter::defaultCenter().post(DMDownloadCountChangedNotification); }).join();
    screen->removeDefaultCenter();
    for (const auto& task : hub().finishedDownloadList()) screen->taskIdList.push_back(task);
    screen->myTableView->reloadData();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->getDataArrayCount(), 1);
    const auto listed = row(*screen, 1);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->nameLabel->text(), "a.bin");
}

}  // namespace tablestest
