// The phone's transfer management screen on the hub's real queues: its three pages, the badges over
// them and the unseen counts that switching pages clears.
#include <gtest/gtest.h>

#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/ui/label.h"
#include "support/work_under_way.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/screens/FinishedTransferListWorkerViewController.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferListContainerViewController.h"
#include "transfer/screens/TransferNumView.h"
#include "transfer/screens/TransferTips.h"
#include "transfer_worker_list_support.h"

namespace workerlisttest {

class TransferContainerTest : public TransferWorkerListFixture {
protected:
    void TearDown() override {
        TransferTips::instance().clearUncheckedDownloadedCount();
        TransferTips::instance().clearUncheckedUploadedCount();
        TransferWorkerListFixture::TearDown();
    }
    static std::string badgeText(const std::shared_ptr<TransferNumView>& badge) {
        return badge && !badge->isHidden() ? badge->numLabel->text() : std::string("hidden");
    }
};

TEST_F(TransferContainerTest, OpensOnTheInProgressPageWithItsToolButtonAndUnseenCounts) {
    TransferTips::instance().uncheckedDownloadedCount().set(5);
    TransferTips::instance().uncheckedUploadedCount().set(120);
    // The phone entry pushes the screen; the phone switcher hands out no title view of its own.
    auto navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window()->setRootViewController(navigation);
    const auto screen = TransferControl_iphone::instance().showTransferManagement(navigation, false);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(navigation->viewControllers().back(), screen);
    EXPECT_FALSE(TransferControl_iphone::instance().getTitleViewWithController(screen));
    EXPECT_EQ(TransferControl_iphone::instance().getIndexByController(*screen->items()[2]->controller()), 2);
    EXPECT_EQ(screen->title(), "传输管理");
    ASSERT_TRUE(ui().saveScreenshot(home() + "/transfer-management.png"));
    ASSERT_EQ(screen->items().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<TransferListWorkerViewController>(screen->items()[0]->controller()));
    EXPECT_EQ(std::dynamic_pointer_cast<FinishedUploadListWorkerViewController>(screen->items()[1]->controller())
                  ->currentFolderId, -30001);
    EXPECT_EQ(std::dynamic_pointer_cast<FinishedDownloadListWorkerViewController>(screen->items()[2]->controller())
                  ->currentSFolderId, -30000);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 2u);
    EXPECT_EQ(badgeText(screen->downloadFinishedTipsBadge), "5");
    EXPECT_EQ(badgeText(screen->uploadFinishedTipsBadge), "99+");
    EXPECT_EQ(badgeText(screen->transferNumView), "hidden");
    EXPECT_TRUE(ui().findByText("没有正在传输的文件哦~"));

    // "已上传" clears the unseen uploads; back to "正在传输" changes no badge.
    ui().tap("已上传");
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(TransferTips::instance().uncheckedUploadedCount().value(), 0u);
    EXPECT_EQ(badgeText(screen->uploadFinishedTipsBadge), "hidden");
    EXPECT_TRUE(ui().findByText("这个列表是空哒~"));
    ui().tap("正在传输");
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(badgeText(screen->downloadFinishedTipsBadge), "5");
    EXPECT_EQ(TransferTips::instance().uncheckedDownloadedCount().value(), 5u);
}

TEST_F(TransferContainerTest, TheInProgressBadgeFollowsTheHubAndAFinishOnTheDownloadPageRaisesNoBadge) {
    const auto screen = show(std::make_shared<TransferListContainerViewController>());
    EXPECT_EQ(badgeText(screen->transferNumView), "hidden");
    const auto upload = queueUpload("up.txt", 3000);
    hub().uploadManager()->PauseUploads({upload});
    ASSERT_TRUE(waitFor([&] { return badgeText(screen->transferNumView) == "1"; }));
    hub().removeTransferList({upload});
    ASSERT_TRUE(waitFor([&] { return badgeText(screen->transferNumView) == "hidden"; }));

    ui().tap("已下载");
    platform::RunLoop::main().runUntilIdle();
    hub().favoriteDownloadManager()->InsertDownload(remoteFile("a.bin"), DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 1; }));
    settle();
    EXPECT_EQ(TransferTips::instance().uncheckedDownloadedCount().value(), 0u);
    EXPECT_EQ(badgeText(screen->downloadFinishedTipsBadge), "hidden");
    const auto page = std::dynamic_pointer_cast<FinishedDownloadListWorkerViewController>(screen->items()[2]->controller());
    ASSERT_TRUE(waitFor([&] { return page->dataListSource.size() == 1; }));
}

// The queue reports a download's insertion to the hub after starting it: a small file can finish,
// and be reported finished, first. The hub then lists it as finished on the insertion, and the open
// finished-downloads page shows it.
TEST_F(TransferContainerTest, ADownloadReportedFinishedBeforeItsInsertionShowsOnTheDownloadPage) {
    const auto screen = show(std::make_shared<TransferListContainerViewController>());
    ui().tap("已下载");
    platform::RunLoop::main().runUntilIdle();
    const auto page = std::dynamic_pointer_cast<FinishedDownloadListWorkerViewController>(screen->items()[2]->controller());
    ASSERT_TRUE(page);
    auto file = *remoteFile("a.bin");
    file.fileSize = 0;   // an empty file is finished as soon as it begins
    const auto task = DownloadObject::initWithFile(file, {});
    ASSERT_TRUE(task && task->BeginDownload(true));
    ASSERT_EQ(task->state(), DownloadObject::kStateFinished);

    hub().onDownLoadFinish(task);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_TRUE(page->dataListSource.empty());   // not listed yet: the hub does not know the task
    hub().onAddDownLoads({task});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 1; }));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(page->dataListSource.size(), 1u);
}

}  // namespace workerlisttest
