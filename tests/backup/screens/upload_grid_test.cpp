// The upload grid, its bar and its container: counts per segment from the upload record, the
// upload button's count, the album text, the tip bar, and queueing the ticked photos.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "support/hang_guard.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "upload_fixture.h"

namespace {

using upload_fixture::UploadTest;

// A selectable that reports a number of ticked positions.
class UploadGridTicks : public BaseListSelectable {
public:
    explicit UploadGridTicks(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) ticks.push_back(SelectIndex::icon(0, 0, static_cast<std::int64_t>(i)));
    }
    std::vector<SelectIndex> getSelectedIndexs() override { return ticks; }
    std::vector<SelectIndex> ticks;
};

class UploadGridTest : public UploadTest {
protected:
    void SetUp() override {
        UploadTest::SetUp();
        UploadStateInfoCenter::instance().initUserData();
        autoBackupWas_ = PhotoAutoBackupService::instance().enableAutoBackup();
    }
    void TearDown() override {
        PhotoAutoBackupService::instance().setEnableAutoBackup(autoBackupWas_);
        UploadStateInfoCenter::instance().clearUserData();
        UploadTest::TearDown();
    }

    std::shared_ptr<UploadAssetListWorkerContainerViewController> openContainer(
        std::shared_ptr<CARespAlbumInfo> album = nullptr, bool toCloudPhoto = false) {
        auto container = std::make_shared<UploadAssetListWorkerContainerViewController>();
        container->assetGroup = savedPhotos();
        container->currentUploadFolder = std::make_shared<CARespFile>();
        container->currentUploadFolder->fileId = 31;
        container->currentUploadFolder->fileName = "Docs";
        container->path = "云盘/Docs";
        container->albumInfo = std::move(album);
        container->uploadToCloudPhotoAlbum = toCloudPhoto;
        push(container);
        return container;
    }

    bool autoBackupWas_ = false;
};

TEST_F(UploadGridTest, TheUploadButtonCountsTheTickedPhotos) {
    struct Case {
        std::size_t ticked;
        const char* title;
    };
    const Case cases[] = {{0, "上传"}, {1, "上传(1)"}, {99, "上传(99)"}, {100, "上传(99+)"}, {250, "上传(99+)"}};
    for (const auto& c : cases) {
        auto ticks = std::make_shared<UploadGridTicks>(c.ticked);
        const auto bar = UploadAssetOperToolController::initWithFolderName("Docs", "云盘/Docs", ticks);
        bar->loadViewIfNeeded();
        EXPECT_EQ(bar->uploadButton->title(platform::ui::ControlState::Normal), c.title) << c.ticked;
        EXPECT_EQ(bar->nameLabel->text(), "Docs");
        EXPECT_EQ(bar->pathLabel->text(), "云盘/Docs");
    }
}

TEST_F(UploadGridTest, TheSegmentsCountByTheUploadRecordAndSwitchingClearsTicks) {
    addPhoto("a.png", day("2016-12-01"));
    addPhoto("b.png", day("2016-12-02"));
    addPhoto("c.png", day("2016-12-03"));
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(urlOf("b.png"), 901, std::string("0123abcd"));
    PhotoAutoBackupService::instance().setEnableAutoBackup(false);

    const auto container = openContainer();
    ASSERT_EQ(container->items.size(), 3u);
    ASSERT_TRUE(waitUntil([&] {
        return container->items[0]->titleWithBadge() == "未上传(2)" && container->items[1]->titleWithBadge() == "已上传(1)" &&
               container->items[2]->titleWithBadge() == "全部(3)";
    })) << container->items[0]->titleWithBadge() << " " << container->items[1]->titleWithBadge() << " "
        << container->items[2]->titleWithBadge();
    EXPECT_EQ(container->title(), savedPhotos()->name);
    const auto pending = container->page(0);
    EXPECT_EQ(pending->curFolderId, 31);
    EXPECT_EQ(pending->uploadAssetType, 2);
    EXPECT_EQ(container->page(1)->uploadAssetType, 1);

    // The tip bar shows while automatic backup is off; the pages start below it, then 1 point
    // below its top when backup is switched on.
    EXPECT_FALSE(container->autoBackupTipView->isHidden());
    const auto tip = container->autoBackupTipView->frame();
    EXPECT_DOUBLE_EQ(container->contentContainer->frame().y(), tip.y() + tip.height());
    PhotoAutoBackupService::instance().setEnableAutoBackup(true);
    EXPECT_TRUE(container->autoBackupTipView->isHidden());
    EXPECT_DOUBLE_EQ(container->contentContainer->frame().y(), tip.y() + 1);

    // Ticks on the first page go when the user switches to another.
    pending->iconListSelectabel->selectAllItem(true);
    pending->onSelectUIEvent(BaseSelectUIController::SelectAll);
    ASSERT_EQ(pending->iconListSelectabel->getSelectedIndexs().size(), 2u);
    auto bar = std::dynamic_pointer_cast<UploadAssetOperToolController>(pending->opToolCtrl);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->uploadButton->title(platform::ui::ControlState::Normal), "上传(2)");
    container->segmentedViewController->segmentAction(2);
    stage_->ui.advance(0.5);
    EXPECT_TRUE(pending->iconListSelectabel->getSelectedIndexs().empty());
}

// Photos already backed up can still be picked: each page reached by its segment takes a tick on
// a photo and its select-all, as the first page does.
TEST_F(UploadGridTest, EveryPageReachedBySegmentTakesTicksAndSelectAll) {
    addPhoto("a.png", day("2016-12-01"));
    addPhoto("b.png", day("2016-12-02"));
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(urlOf("a.png"), 901, std::string("0123abcd"));
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(urlOf("b.png"), 902, std::string("4567ef01"));
    PhotoAutoBackupService::instance().setEnableAutoBackup(true);
    const auto container = openContainer();
    ASSERT_TRUE(waitUntil([&] { return container->page(1)->photoCount() == 2 && container->page(2)->photoCount() == 2; }));

    struct Case {
        const char* segment;
        std::size_t page;
    };
    for (const Case c : {Case{"已上传(2)", 1}, Case{"全部(2)", 2}, Case{"未上传", 0}, Case{"全部(2)", 2}}) {
        SCOPED_TRACE(c.segment);
        stage_->ui.tap(c.segment);
        stage_->ui.advance(0.5);
        const auto page = container->page(c.page);
        ASSERT_NE(page, nullptr);
        if (page->photoCount() == 0) {
            EXPECT_TRUE(page->iconListSelectabel->getSelectedIndexs().empty());
            continue;
        }
        // One photo ticked with its button, then the selection bar's 全选.
        const auto ticks = stage_->ui.findAll([&](const platform::ui::View& v) {
            return v.accessibilityLabel() == "勾选" && v.isDescendantOfView(page->view().get());
        });
        ASSERT_EQ(ticks.size(), 2u);
        stage_->ui.tap(*ticks.front());
        stage_->ui.advance(0.5);
        EXPECT_EQ(page->iconListSelectabel->getSelectedIndexs().size(), 1u);
        const auto bar = std::dynamic_pointer_cast<UploadAssetOperToolController>(page->opToolCtrl);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->uploadButton, nullptr);
        EXPECT_EQ(bar->uploadButton->title(platform::ui::ControlState::Normal), "上传(1)");
        stage_->ui.tap("全选");
        stage_->ui.advance(0.5);
        EXPECT_EQ(page->iconListSelectabel->getSelectedIndexs().size(), 2u);
        EXPECT_EQ(bar->uploadButton->title(platform::ui::ControlState::Normal), "上传(2)");
        EXPECT_EQ(page->selectedAssets().size(), 2u);
    }
}

TEST_F(UploadGridTest, UploadingQueuesTheTickedPhotosAndSaysSoOnlyWhenQueued) {
    addPhoto("a.png", day("2016-12-01"));
    addPhoto("b.png", day("2016-12-02"));
    auto album = std::make_shared<CARespAlbumInfo>();
    album->albumId = 555;
    album->name = "Trip";
    const auto container = openContainer(album, true);
    const auto all = container->page(2);
    ASSERT_TRUE(waitUntil([&] { return all->photoCount() == 2; }));
    container->segmentedViewController->segmentAction(2);
    stage_->ui.advance(0.5);

    // The album bar: its text, no folder choice.
    const auto bar = std::dynamic_pointer_cast<UploadAssetOperToolController>(all->currentOperToolCtrl());
    ASSERT_NE(bar, nullptr);
    bar->loadViewIfNeeded();
    EXPECT_EQ(bar->pathLabel->text(), "添加到：云相册/相册/Trip");
    EXPECT_FALSE(bar->selectPathButton->isEnabled());

    // Nothing ticked: the engine takes nothing, so no "已开始上传".
    all->processUploadAssets(nullptr);
    settleMain();
    EXPECT_EQ(stage_->ui.findByText("已开始上传"), nullptr);
    EXPECT_TRUE(queue()->GetUploadTaskList().empty());

    all->iconListSelectabel->setSelectedState(true);
    all->iconListSelectabel->selectAllItem(true);
    ASSERT_EQ(all->selectedAssets().size(), 2u);
    // Said once the list file holds the batch: the queue's worker is held meanwhile.
    const auto held = std::make_shared<std::atomic<bool>>(true);
    queue()->workThread().perform([held] { testsupport::pollUntil([&] { return !*held; }); }, false);
    all->processUploadAssets(nullptr);
    stage_->ui.advance(0.5);
    const bool saidEarly = stage_->ui.findByText("已开始上传") != nullptr;
    *held = false;
    EXPECT_FALSE(saidEarly);
    ASSERT_TRUE(waitUntil([&] { return stage_->ui.findByText("已开始上传") != nullptr; }));
    EXPECT_EQ(TaskListFile(queue()->taskInfoFilePath(), queue()->taskInfoTempFilePath(), "tasklist", "task")
                  .peek([](const platform::XmlNode&) { return true; })
                  .entries,
              2u);
    const auto tasks = queuedTasks(2);
    ASSERT_EQ(tasks.size(), 2u);
    for (const auto& task : tasks) {
        EXPECT_EQ(task->parentFolderId(), 31);
        EXPECT_TRUE(task->uploadToDefaultPhotoFolder());
    }
    EXPECT_TRUE(all->iconListSelectabel->getSelectedIndexs().empty());
}

TEST_F(UploadGridTest, TheTipBarLeadsToTheBackupHome) {
    addPhoto("a.png", day("2016-12-01"));
    PhotoAutoBackupService::instance().setEnableAutoBackup(false);
    const auto container = openContainer();
    container->jumpToPhotoBackup();
    stage_->ui.advance(0.5);
    EXPECT_NE(std::dynamic_pointer_cast<PhotoBackUpViewController>(topScreen()), nullptr);
}

}  // namespace
