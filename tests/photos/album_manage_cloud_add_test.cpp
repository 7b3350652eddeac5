// Adding cloud photos from the album screen's "云端添加": the picker over all cloud photos, the
// count on the button, the 200-photo limit, the one add request, and the album reloaded 2 s after.
#include "album_manage_fixture.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "photos/albums/AddToAlbumFromCloudViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace albummanage {
namespace {

constexpr const char* kCloudAddPath = "/photo/addFileToAlbum.action";
constexpr const char* kCloudAlbumPhotosPath = "/photo/listAlbumFile.action";

class AlbumManageCloudAddTest : public AlbumManageScreensTest {
protected:
    // The album screen, then its add-photo menu's "云端添加", waiting for `photos` cloud photos.
    std::shared_ptr<AddToAlbumFromCloudViewController> openFromAlbum(std::int64_t albumId, std::size_t photos) {
        auto album = std::make_shared<CARespAlbumInfo>();
        album->albumId = albumId;
        album->name = "Trip";
        detail_ = AlbumDetailViewController::initWithAlbumInfo(album);
        navigation_->pushViewController(detail_, false);
        EXPECT_TRUE(waitFor([&] { return detail_->isDataLoaded && !detail_->reloading && !detail_->noTimePhotoLoading; }));
        detail_->showAddAlbumPhotoRightMaskView();
        advanceAndRun(1);
        EXPECT_TRUE(ui_.findByText("本地添加"));
        ui_.tap("云端添加");
        advanceAndRun(1);
        auto screen = std::dynamic_pointer_cast<AddToAlbumFromCloudViewController>(navigation_->presentedViewController());
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        EXPECT_TRUE(waitFor([&] { return screen->selectController->isDataLoaded && !screen->selectController->reloading && !screen->selectController->dataListSource.empty(); }));
        while (screen->selectController->dataListSource.size() < photos) {
            const auto before = screen->selectController->dataListSource.size();
            screen->selectController->moreloadTableViewDataSource();
            EXPECT_TRUE(waitFor([&] { return screen->selectController->dataListSource.size() > before; }));
            if (screen->selectController->dataListSource.size() == before) break;
        }
        return screen;
    }
    static BaseIconListSelectabel& selection(AddToAlbumFromCloudViewController& screen) {
        return *screen.selectController->imageListSelectabel;
    }

    std::shared_ptr<AlbumDetailViewController> detail_;
};

TEST_F(AlbumManageCloudAddTest, TheSelectedPhotosGoInOneRequestAndTheAlbumReloadsTwoSecondsLater) {
    const auto undated = addPhoto("n.jpg", std::nullopt);
    const auto dated = addPhotos(3, at(2022, 5, 1));
    const auto albumId = addAlbum("Trip");
    const auto screen = openFromAlbum(albumId, 4);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tipLabel->text(), "添加到：云相册/相册/Trip");
    EXPECT_EQ(screen->actionBtn->title(), "添加(0)");
    // Undated photos come first.
    const auto first = std::dynamic_pointer_cast<CARespPhotoFile>(screen->selectController->dataListSource.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileId, undated);

    ui_.tap(*screen->actionBtn);
    EXPECT_TRUE(ui_.findByText("请选择图片"));
    advanceAndRun(2);
    settle();
    EXPECT_EQ(emulator().requestCount(kCloudAddPath), 0);

    screen->selectController->onSelectUIEvent(1);
    EXPECT_EQ(screen->actionBtn->title(), "添加(4)");
    screen->selectController->onSelectUIEvent(2);
    EXPECT_EQ(screen->actionBtn->title(), "添加(0)");
    screen->selectController->onSelectUIEvent(1);

    const int listed = emulator().requestCount(kCloudAlbumPhotosPath);
    ui_.tap(*screen->actionBtn);
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("添加到相册成功") != nullptr; }));
    const auto sent = logged(kCloudAddPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.at(0).method, "GET");
    EXPECT_EQ(sent.at(0).param("albumId"), std::to_string(albumId));
    const auto ids = sent.at(0).param("phFileIdList").value_or("");
    for (const auto id : {undated, dated[0], dated[1], dated[2]})
        EXPECT_NE(ids.find(std::to_string(id)), std::string::npos) << ids;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 3);
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
    // The selection bar left with the picker.
    EXPECT_FALSE(screen->selectController->currentSelectUIController()->getSelectView()->superview());

    advanceAndRun(0.8);
    settle();
    EXPECT_EQ(emulator().requestCount(kCloudAlbumPhotosPath), listed);
    advanceAndRun(0.3);
    EXPECT_TRUE(waitFor([&] { return emulator().requestCount(kCloudAlbumPhotosPath) > listed; }));
}

TEST_F(AlbumManageCloudAddTest, TwoHundredIsTheLargestAddAndAFailureKeepsTheSelection) {
    addPhotos(201, at(2022, 5, 1));
    const auto albumId = addAlbum("Trip");
    const auto screen = openFromAlbum(albumId, 201);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->selectController->dataListSource.size(), 201u);
    screen->selectController->onSelectUIEvent(1);
    EXPECT_EQ(screen->actionBtn->title(), "添加(201)");
    ui_.tap(*screen->actionBtn);
    EXPECT_TRUE(ui_.findByText("单次最多只能添加200张照片哦~"));
    advanceAndRun(2);
    settle();
    EXPECT_EQ(emulator().requestCount(kCloudAddPath), 0);

    selection(*screen).selectIconItemPos(selection(*screen).getSelectedIndexs().front(), false);
    emulator().failNextRequests(kCloudAddPath, 1, "Error");
    ui_.tap(*screen->actionBtn);
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("添加到相册失败") != nullptr; }));
    const auto sent = logged(kCloudAddPath);
    ASSERT_EQ(sent.size(), 1u);
    const auto ids = sent.at(0).param("phFileIdList").value_or("");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 199);
    advanceAndRun(1);
    EXPECT_EQ(navigation_->presentedViewController(), screen);
    EXPECT_EQ(selection(*screen).getSelectedIndexs().size(), 200u);
}

TEST_F(AlbumManageCloudAddTest, CancellingOnTheSelectionBarClosesWithoutAdding) {
    addPhotos(2, at(2022, 5, 1));
    const auto screen = openFromAlbum(addAlbum("Trip"), 2);
    ASSERT_TRUE(screen);
    const auto bar = screen->selectController->currentSelectUIController()->getSelectView();
    EXPECT_TRUE(bar->superview());
    screen->selectController->onSelectUIEvent(0);
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_FALSE(bar->superview());
    settle();
    EXPECT_EQ(emulator().requestCount(kCloudAddPath), 0);
}

}  // namespace
}  // namespace albummanage
