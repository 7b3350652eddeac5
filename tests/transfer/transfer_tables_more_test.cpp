// The combined and finished transfer tables on the hub, and the tablet pages in a popover.
#include <gtest/gtest.h>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/screens/DonwLoadListController_iPad.h"
#include "transfer/screens/IsTransferController.h"
#include "transfer/screens/UploadListViewController_iPad.h"
#include "transfer_tables_support.h"

using TagList = std::vector<std::int64_t>;

namespace tablestest {

// These tests put real transfers on the hub, wait until they reach a known state and then show a
// list screen over them. Task rows are counted from 1, because row 0 of each table is a blank
// first row.
class CombinedListTest : public TransferTablesFixture {
protected:
    std::map<std::string, std::string> files() const override { return {{"d.bin", "downloaded"}}; }

    // Gives null both when the bar has no right item and when the item's view is not a button. The
    // tests call it anew after each change instead of keeping the pointer, so a replaced item is
    // noticed.
    std::shared_ptr<platform::ui::Button> rightButton() {
        const auto item = nav_->topViewController()->navigationItem()->rightBarButtonItem();
        return item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
    }
};

TEST_F(CombinedListTest, MixedSelectionOffersStartAndPauseAndTheBarButtonPausesAll) {
    const auto empty = show(std::make_shared<IsTransferController>());
    EXPECT_FALSE(rightButton());   // nothing in progress

    const auto failed = queueMissingDownload();   // state 6: start
    const auto running = queueUpload("a.txt", 300000);
    const auto paused = queuePausedUpload("p.txt", 3000);
    ASSERT_TRUE(paused);
    // All three tasks must be on the hub and the large upload under way before the screen is
    // built; otherwise the row count and the state texts below would depend on timing.
    ASSERT_TRUE(runMainUntil([&] { return running->state() == 2 && hub().transferList().size() == 3; }));
    const auto screen = show(std::make_shared<IsTransferController>());
    ASSERT_EQ(screen->getDataArrayCount(), 3);
    // Rows are looked up by task identity, so the test does not depend on how the screen orders
    // uploads and downloads.
    const auto pausedRow = screen->indexPathForTaskID(paused.get());
    const auto downloadRow = screen->indexPathForTaskID(failed.get());
    const auto runningRow = screen->indexPathForTaskID(running.get());
    ASSERT_TRUE(pausedRow && downloadRow && runningRow);
    EXPECT_EQ(row(*screen, pausedRow->row)->stateLabel->text(), "暂停中...");
    EXPECT_EQ(row(*screen, pausedRow->row)->stateLabel->textColor(), platform::Color::rgb(255, 115, 46));
    EXPECT_EQ(row(*screen, downloadRow->row)->stateLabel->text(), "出错!");
    EXPECT_EQ(row(*screen, runningRow->row)->stateLabel->text(), "正在上传...");

    // A failed download and a running upload: start and pause together, then select all and delete.
    tapSelect(*screen, downloadRow->row);
    tapSelect(*screen, runningRow->row);
    EXPECT_EQ(screen->shownOptionTags(), (TagList{23, 24, 8, 25}));
    tapOption("toolbar_selectall");
    // Selecting all changes just the third tag, from 8 to 9; the other options keep their places.
    EXPECT_EQ(screen->shownOptionTags(), (TagList{23, 24, 9, 25}));
    tapOption("toolbar_cancel");
    EXPECT_EQ(screen->fbState(), 0);

    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->title(), "全部暂停");
    // The title names what the next tap will do, while bTaskState records what was done last:
    // after this tap the flag is true and the title offers to start everything.
    ui().tap(*rightButton());
    EXPECT_TRUE(screen->bTaskState);
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->title(), "全部开始");
    // The upload must really have reached state 4 before everything is started again, or the
    // second tap could overtake the pause.
    ASSERT_TRUE(runMainUntil([&] { return running->state() == 4; }));
    ui().tap(*rightButton());
    EXPECT_FALSE(screen->bTaskState);
    EXPECT_EQ(rightButton()->title(), "全部暂停");

    // Resumed, the uploads finish and leave the table; the failed download stays.
    ASSERT_TRUE(waitFor([&] { return screen->getDataArrayCount() == 1; }));
    EXPECT_EQ(screen->taskIdList.front().get(), failed.get());
    // One remaining task plus the blank first row makes 2.
    EXPECT_EQ(screen->myTableView->numberOfRowsInSection(0), 2);
}

// No fixture is needed, as the texts and colours come from static functions that depend on their
// arguments alone.
TEST(CombinedStateTexts, TextsAndColoursOfBothKinds) {
    EXPECT_EQ(IsTransferController::combinedTextForUploadState(2), "正在上传...");
    EXPECT_EQ(IsTransferController::combinedTextForUploadState(3), "等待上传...");
    EXPECT_EQ(IsTransferController::combinedTextForUploadState(7), "出错!");
    // A state without a text of its own gives nullopt, not an empty string.
    EXPECT_EQ(IsTransferController::combinedTextForUploadState(5), std::nullopt);
    EXPECT_EQ(IsTransferController::combinedTextForDownloadState(3, std::nullopt), "等待下载...");
    EXPECT_EQ(IsTransferController::combinedTextForDownloadState(6, std::nullopt), "出错!");
    EXPECT_EQ(IsTransferController::combinedTextForDownloadState(7, std::nullopt), "空间不足");
    // The error code outweighs the state: with 6113 the text is the one for refused content,
    // although the state passed is 2.
    EXPECT_EQ(IsTransferController::combinedTextForDownloadState(2, 6113), "内容违规，无法下载");
    // Text and bar colours differ only in states 0 and 3, with grey text over a blue bar. States
    // 4, 6 and 7 use one colour for both, and 5 is grey throughout.
    const struct {
        int state;
        platform::Color text, bar;
    } colours[] = {
        {0, platform::Color::rgb(136, 136, 136), platform::Color::rgb(8, 172, 254)},
        {3, platform::Color::rgb(136, 136, 136), platform::Color::rgb(8, 172, 254)},
        {4, platform::Color::rgb(255, 115, 46), platform::Color::rgb(255, 115, 46)},
        {6, platform::Color::rgb(254, 48, 46), platform::Color::rgb(254, 48, 46)},
        {7, platform::Color::rgb(254, 48, 46), platform::Color::rgb(254, 48, 46)},
        {5, platform::Color::rgb(136, 136, 136), platform::Color::rgb(136, 136, 136)},
    };
    for (const auto& c : colours) {
        // Adds the state to a failure message, which would otherwise not tell which table entry
        // failed.
        SCOPED_TRACE(c.state);
        EXPECT_EQ(IsTransferController::textColorForState(c.state), c.text);
        EXPECT_EQ(IsTransferController::progressColorForState(c.state), c.bar);
    }
}

TEST_F(CombinedListTest, FinishedRowsOpenThroughTheViewerDispatcherAndLeaveWhenRemoved) {
    const auto upload = queueUpload("note.txt", 2000);
    hub().favoriteDownloadManager()->InsertDownload(remoteFile("d.bin"), DownloadManager::kAtEnd, false, {});
    // Both transfers have to be finished before either screen is shown, since each list is
    // expected to hold exactly one task from the start.
    ASSERT_TRUE(waitFor([&] { return hub().finishedUploadList().size() == 1 && hub().finishedDownloadList().size() == 1; }));

    const auto uploads = show(std::make_shared<FinishedUploadListController>());
    ASSERT_EQ(uploads->getDataArrayCount(), 1);
    const auto cell = row(*uploads, 1);
    EXPECT_EQ(cell->stateLabel->text(), "上传完成");
    EXPECT_TRUE(cell->transProgressView->isHidden());
    EXPECT_FALSE(rightButton());
    ui().tap(*cell->nameLabel);
    // The recorded requests pile up over the whole test: the upload's is entry 0 here, and the
    // download's is entry 1 further down, where the size is 2.
    auto requests = MediaOpenManager::requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "openPreviewWithUpload");
    EXPECT_EQ(requests[0].fileName, "note.txt");

    // Removing it through the hub: the row slides out.
    tapSelect(*uploads, 1);
    tapOption("toolbar_trans_del");
    // The toolbar option only asks; the task is removed after this confirmation, and the row count
    // reaches 0 some time later.
    ui().tap("是");
    ASSERT_TRUE(runMainUntil([&] { return uploads->getDataArrayCount() == 0; }));
    EXPECT_TRUE(hub().finishedUploadList().empty());

    // The folder id handed in here is expected back as docSFolderId in the open request.
    const auto downloads = show(FinishedDownloadListController::initLoadFolderId(-30000, -30000));
    ASSERT_EQ(downloads->getDataArrayCount(), 1);
    ui().tap(*row(*downloads, 1)->nameLabel);
    requests = MediaOpenManager::requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].operation, "openPreviewWithIndexPath");
    EXPECT_EQ(requests[1].fileName, "d.bin");
    EXPECT_EQ(requests[1].docSFolderId, -30000);
}

// The tablet pages: 450 × 400 in a popover, the tablet row layout, rotation answers.
class TabletPagesTest : public TransferTablesFixture {
protected:
    void SetUp() override {
        TransferTablesFixture::SetUp();
        // The device is switched before the window is made, because the window takes its size from
        // the screen's bounds at that moment.
        platform::ui::Screen::main().selectDevice("tablet");
        tabletWindow_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        tabletWindow_->setRootViewController(std::make_shared<platform::ui::ViewController>());
        tabletWindow_->makeKeyAndVisible();
    }
    // Undoes SetUp in reverse: the popover goes before the window it was presented in. The main
    // screen is shared by the whole process, so it must be a phone again for tests that follow.
    void TearDown() override {
        if (popover_) popover_->dismissPopoverAnimated(false);
        popover_.reset();
        tabletWindow_->setHidden(true);
        tabletWindow_.reset();
        platform::ui::Screen::main().selectDevice("phone");
        TransferTablesFixture::TearDown();
    }
    // Wraps the page in a navigation controller and sizes the popover from the page's own
    // preferred size, so a changed preferred size shows up in the popover too. The half second on
    // the manual clock lets the presentation finish before the page is measured.
    template <class Page>
    std::shared_ptr<Page> present() {
        auto page = std::make_shared<Page>();
        popover_ = std::make_shared<platform::ui::PopoverController>(std::make_shared<platform::ui::NavigationController>(page));
        popover_->setPopoverContentSize(page->preferredContentSize());
        popover_->presentPopoverFromRect({384, 500, 1, 1}, *tabletWindow_, 0, false);
        advanceAndRun(0.5);
        return page;
    }
    std::shared_ptr<platform::ui::Window> tabletWindow_;
    std::shared_ptr<platform::ui::PopoverController> popover_;
};

TEST_F(TabletPagesTest, UploadPageMeasures450By400AndRotates) {
    const auto paused = queuePausedUpload("p.txt", 3000);
    ASSERT_TRUE(paused);
    // The page is built only once the paused upload is in the manager's list, so that it has
    // exactly one row to lay out.
    ASSERT_TRUE(runMainUntil([&] { return hub().uploadManager()->GetUploadTaskList().size() == 1; }));
    const auto page = present<UploadListViewController_iPad>();
    EXPECT_EQ(page->preferredContentSize().width, 450);
    EXPECT_EQ(page->preferredContentSize().height, 400);
    // The size is checked at each stage, from the page's wish through the popover to the
    // navigation view, which shows where a wrong width comes in.
    EXPECT_EQ(popover_->popoverContentSize().width, 450);
    EXPECT_EQ(popover_->popoverContentSize().height, 400);
    EXPECT_EQ(page->navigationController()->view()->bounds().size.width, 450);
    EXPECT_EQ(page->view()->backgroundColor(), platform::Color::rgb(145, 215, 241));
    EXPECT_EQ(page->foldTipLabel()->frame().size.width, 450);
    EXPECT_EQ(page->getFirstCellHeight(), 44);   // tablet, system 7 or later
    EXPECT_EQ(page->cellIdentifierAndNibName(), "UploadListCell_iPad");
    ASSERT_EQ(page->getDataArrayCount(), 1);
    // The identifier is checked on a real row as well, which shows that the table used the tablet
    // layout and did not merely name it.
    EXPECT_EQ(row(*page, 1)->reuseIdentifier(), "UploadListCell_iPad");
    const auto cell = row(*page, 1);
    EXPECT_LE(cell->stateLabel->frame().maxX(), cell->bounds().width());   // the row's parts stay inside it
    EXPECT_EQ(page->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMaskAll);
    ASSERT_TRUE(ui().saveScreenshot(home() + "/tablet-upload-page.png"));

    // The download page is asked without being presented, as its size and rotation answers need no
    // window. Unlike the upload page, which allows all orientations, it stays in portrait and
    // refuses to rotate.
    DonwLoadListController_iPad downloads;
    EXPECT_EQ(downloads.preferredContentSize().width, 450);
    EXPECT_EQ(downloads.supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMaskPortrait);
    EXPECT_FALSE(downloads.shouldAutorotate());
}

}  // namespace tablestest
