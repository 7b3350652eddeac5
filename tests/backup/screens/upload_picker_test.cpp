// The multi-photo picker on a tablet (rows of six, marks, "确定") and the album chooser (albums of
// the wanted kind, the camera roll first, the destination settled on a tap).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/screens/UIMultiImagePickerController.h"
#include "backup/screens/UploadAssetGroupSelectController.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "platform/foundation/date.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "upload_fixture.h"

namespace {

using upload_fixture::UploadTest;

// Hears what the picker hands over.
class UploadPickerListener : public UIMultiImagePickerControllerDelegate {
public:
    void multiImagePickerControllerDidFinishPickingMediaWithInfo(UIMultiImagePickerController&,
                                                                const std::vector<platform::Dictionary>& info) override {
        picked.push_back(info);
    }
    void multiImagePickerControllerDidCancel(UIMultiImagePickerController&) override { ++cancels; }
    std::vector<std::vector<platform::Dictionary>> picked;
    int cancels = 0;
};

class UploadPickerTest : public UploadTest {};

TEST_F(UploadPickerTest, TheDurationStripReadsMinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {{0, "0:00"}, {59, "0:59"}, {61.9, "1:01"}, {75, "1:15"},
                                                    {3660, "1:00"}, {3725, "2:05"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(LocalAssetView::timeStringFromSeconds(seconds), text) << seconds;
}

TEST_F(UploadPickerTest, TheTabletGridShowsRowsOfSixAndHandsOverTheMarkedNewestFirst) {
    useDevice("tablet");
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.png", i);
        char date[16];
        std::snprintf(date, sizeof date, "2016-11-%02d", i + 1);
        addPhoto(name, day(date));
    }
    auto picker = UIMultiImagePickerController::initWithCoder();
    auto listener = std::make_shared<UploadPickerListener>();
    picker->pickerDelegate = listener;
    stage_->navigation->presentViewController(picker, false);
    settleMain();
    const auto albums = std::dynamic_pointer_cast<LocalAlbumPickerController>(picker->topViewController());
    ASSERT_NE(albums, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !albums->assetGroups.empty(); }));
    EXPECT_EQ(albums->title(), "选择相册");
    const auto albumCell = std::dynamic_pointer_cast<AlbumCell_iPad>(
        albums->tableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(albumCell, nullptr);
    EXPECT_EQ(albumCell->txtName->text(), savedPhotos()->name + " (25)");

    albums->openGroup(albums->assetGroups.front());
    stage_->ui.advance(0.5);
    const auto grid = std::dynamic_pointer_cast<LocalAssetPickerController_iPad>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount, 6u);
    ASSERT_TRUE(waitUntil([&] { return grid->readingReloads == 3; }));
    settleMain();
    EXPECT_EQ(grid->readingReloads, 3u) << "after the 1st, the 25th and at the end";
    EXPECT_EQ(grid->title(), "选择照片");
    ASSERT_EQ(grid->assetViews.size(), 25u);
    EXPECT_EQ(grid->tableView->numberOfRowsInSection(0), 5);
    EXPECT_EQ(grid->assetsForIndexPath(platform::ui::IndexPath::forRow(4, 0)).size(), 1u);
    EXPECT_TRUE(grid->assetsForIndexPath(platform::ui::IndexPath::forRow(5, 0)).empty());

    // The first row is laid out: mark its 3rd and 1st thumbnails.
    grid->view()->layoutIfNeeded();
    grid->tableView->layoutIfNeeded();
    const auto row = grid->assetsForIndexPath(platform::ui::IndexPath::forRow(0, 0));
    for (const auto& thumb : row) thumb->layoutIfNeeded();
    ASSERT_NE(row[2]->hasBackUpTag, nullptr);
    EXPECT_FALSE(row[2]->hasBackUpTag->image().isNull());   // the bundle's own mark
    row[2]->toggleSelection();
    row[0]->toggleSelection();
    row[0]->toggleSelection();
    row[0]->toggleSelection();
    EXPECT_TRUE(row[0]->selected());
    EXPECT_FALSE(row[1]->selected());
    grid->sureAction();
    ASSERT_EQ(listener->picked.size(), 1u);
    const auto& info = listener->picked[0];
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].at(platform::ui::kImagePickerReferenceURL).toText(), urlOf("p24.png")) << "newest first";
    EXPECT_EQ(info[1].at(platform::ui::kImagePickerReferenceURL).toText(), urlOf("p22.png"));
    EXPECT_EQ(info[0].at(platform::ui::kImagePickerMediaType).toText(), "ALAssetTypePhoto");
    EXPECT_EQ(picker->topViewController(), albums) << "the picker pops to its album list";

    // Select all marks every laid-out thumbnail; again clears them.
    albums->openGroup(albums->assetGroups.front());
    stage_->ui.advance(0.5);
    const auto again = std::dynamic_pointer_cast<LocalAssetPickerController_iPad>(picker->topViewController());
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitUntil([&] { return again->readingReloads == 3; }));
    for (const auto& thumb : again->assetViews) thumb->layoutIfNeeded();
    again->doneAction();
    EXPECT_EQ(again->navigationItem()->rightBarButtonItem()->title(), "取消全选");
    again->sureAction();
    ASSERT_EQ(listener->picked.size(), 2u);
    EXPECT_EQ(listener->picked[1].size(), 25u);
}

TEST_F(UploadPickerTest, TheChooserListsAlbumsOfTheWantedKindCameraRollFirst) {
    addPhoto("a.png", day("2016-12-01"));
    addVideo("clip1.mov", 75);
    addVideo("clip2.mov", 30, "Trip");
    addPhoto("t.png", day("2016-12-02"), "Trip");
    addPhoto("o.png", day("2016-12-03"), "Only photos");

    auto videos = UploadAssetGroupSelectController::initWithUploadFolder(3, "Docs");
    videos->pickType = 1;
    push(videos);
    ASSERT_TRUE(waitUntil([&] { return videos->bGroupEnum; }));
    EXPECT_EQ(videos->title(), "选择相册");
    ASSERT_EQ(videos->assetGroups.size(), 2u);
    EXPECT_EQ(videos->assetGroups[0]->type, platform::AssetsGroup::SavedPhotos);
    const auto rollCell = std::dynamic_pointer_cast<AssetGroupChooseCell>(
        videos->dataTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(rollCell, nullptr);
    EXPECT_EQ(rollCell->assetCount->text(), "2") << "videos only";
    EXPECT_EQ(videos->assetGroups[1]->name, "Trip");
    stage_->navigation->popViewController(false);
    stage_->ui.advance(0.5);

    auto photos = UploadAssetGroupSelectController::initWithUploadFolder(3, "Docs");
    push(photos);
    ASSERT_TRUE(waitUntil([&] { return photos->bGroupEnum; }));
    std::vector<std::string> names;
    for (const auto& group : photos->assetGroups) names.push_back(group->name);
    EXPECT_EQ(names, (std::vector<std::string>{savedPhotos()->name, "Only photos", "Trip"}));

    // A removal of a listed album shows at once; of an unlisted one changes nothing.
    EXPECT_FALSE(photos->removeGroupByUrl(std::string("assets-library://group/?id=nothing")));
    EXPECT_FALSE(photos->removeGroupByUrl(std::nullopt));
    EXPECT_TRUE(photos->removeGroupByUrl(photos->assetGroups[1]->url));
    EXPECT_EQ(photos->assetGroups.size(), 2u);
}

TEST_F(UploadPickerTest, ACloudPhotoDestinationIsThisMonthsFolder) {
    addPhoto("a.png", day("2016-12-01"));
    auto chooser = UploadAssetGroupSelectController::initWithUploadFolder(-1, "");
    chooser->uploadToCloudPhotoAlbum = true;
    push(chooser);
    ASSERT_TRUE(waitUntil([&] { return chooser->bGroupEnum && !chooser->assetGroups.empty(); }));
    chooser->chooseGroup(chooser->assetGroups.front());
    stage_->ui.advance(0.5);
    const auto container = std::dynamic_pointer_cast<UploadAssetListWorkerContainerViewController>(topScreen());
    ASSERT_NE(container, nullptr);
    const std::string month = platform::DateFormatter("yyyyMM").string(platform::currentDate());
    ASSERT_NE(container->currentUploadFolder, nullptr);
    EXPECT_EQ(container->currentUploadFolder->fileId, -1) << "this month's folder is not known yet";
    EXPECT_EQ(container->currentUploadFolder->fileName, month);
    EXPECT_EQ(container->path, "云盘/我的图片/云相册/" + month);
    EXPECT_TRUE(container->uploadToCloudPhotoAlbum);
}

}  // namespace
