// The albums page: paging 45 albums in pages of 30, two to a row with the colour cycle, the
// one-album last row, counts and names, the empty state, opening an album, the redraw from memory
// on appearance and the late cover that belongs to another album.
#include "album_manage_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/AlbumCoverMultiSelect.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/NewAlbumViewController.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"

namespace albummanage {
namespace {

constexpr const char* kAlbumListPath = "/photo/listAlbum.action";

class AlbumManageListTest : public AlbumManageTest {
protected:
    void TearDown() override {
        AlbumListViewController::setAlbumDetailFactory(nullptr);
        list_.reset();
        AlbumManageTest::TearDown();
    }
    void open() {
        list_ = std::make_shared<AlbumListViewController>();
        navigation_->pushViewController(list_, false);
        advanceAndRun(0);
        ASSERT_TRUE(waitFor([&] { return list_->isDataLoaded && !list_->reloading; }));
    }
    std::shared_ptr<AlbumCoverListItemWorkerData> row(std::size_t index) {
        const auto data = list_->dateImageListWorker->currentListWokerData();
        const auto& rows = data->sectionDataList.at(0)->itemDataList;
        return std::dynamic_pointer_cast<AlbumCoverListItemWorkerData>(rows.at(index)->getItemData());
    }
    std::shared_ptr<AlbumCoverListImageCell> cellAt(std::int64_t index) {
        const auto table = list_->dataTableView();
        return std::dynamic_pointer_cast<AlbumCoverListImageCell>(
            ui_.scrollToRow(*table, platform::ui::IndexPath::forRow(index, 0)));
    }

    std::shared_ptr<AlbumListViewController> list_;
};

TEST_F(AlbumManageListTest, FortyFiveAlbumsLoadInTwoPagesTwoToARow) {
    const auto photo = addPhoto("p.jpg", at(2021, 5, 6));
    for (int i = 0; i < 45; ++i) addAlbum("A" + std::to_string(100 + i), i == 1 ? std::vector{photo} : std::vector<std::int64_t>{});
    open();
    EXPECT_EQ(list_->dataListSource.size(), 30u);
    EXPECT_EQ(list_->dataTableView()->numberOfRowsInSection(0), 15);
    EXPECT_FALSE(list_->hasNoMore);
    ASSERT_EQ(logged(kAlbumListPath).size(), 1u);
    EXPECT_EQ(logged(kAlbumListPath).at(0).param("pageSize"), "30");

    // Rows take the colour pairs in turn.
    const std::vector<std::vector<std::string>> pairs{{"a2a9bc", "c2c2cc"}, {"c2c2cc", "b3aaa3"}, {"757a90", "c2c2cc"}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto data = row(i);
        ASSERT_EQ(data->colors.size(), 2u);
        EXPECT_EQ(data->colors[0], Util::colorFromHexRGB(pairs[i % 3][0]));
        EXPECT_EQ(data->colors[1], Util::colorFromHexRGB(pairs[i % 3][1]));
    }
    const auto first = cellAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleViewArray[0]->text(), "A100");
    EXPECT_EQ(first->tipViewArray[0]->text(), "- 0 -");
    EXPECT_EQ(first->tipViewArray[1]->text(), "- 1 -");

    // The end of the list asks page 2 of 30.
    list_->moreloadTableViewDataSource();
    ASSERT_TRUE(waitFor([&] { return !list_->reloading; }));
    ASSERT_EQ(logged(kAlbumListPath).size(), 2u);
    EXPECT_EQ(logged(kAlbumListPath).at(1).param("pageNum"), "2");
    EXPECT_EQ(logged(kAlbumListPath).at(1).param("pageSize"), "30");
    EXPECT_EQ(list_->dataListSource.size(), 45u);
    EXPECT_TRUE(list_->hasNoMore);
    // The odd album sits alone on the left of the last row.
    const auto last = cellAt(22);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->titleViewArray[0]->text(), "A144");
    EXPECT_FALSE(last->imageViewArray[0]->isHidden());
    EXPECT_TRUE(last->imageViewArray[1]->isHidden());
    EXPECT_TRUE(last->titleViewArray[1]->isHidden());
    EXPECT_TRUE(last->tipViewArray[1]->isHidden());

    // Tapping a cover opens that album; the free right half of the last row opens nothing.
    std::vector<std::int64_t> opened;
    AlbumListViewController::setAlbumDetailFactory([&](const std::shared_ptr<CARespAlbumInfo>& album) {
        opened.push_back(album->albumId);
        return std::make_shared<AlbumProbeScreen>();
    });
    last->tapOnImageView(1);
    last->tapOnImageView(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::dynamic_pointer_cast<CARespAlbumInfo>(list_->dataListSource.back())->albumId);
}

TEST_F(AlbumManageListTest, NoAlbumsShowTheEmptyStateWhoseButtonCreatesOne) {
    open();
    EXPECT_TRUE(list_->dataListSource.empty());
    EXPECT_TRUE(ui_.findByText("您的Aurin云中没有相册，快来创建吧！"));
    ui_.tap("创建相册");
    advanceAndRun(1);
    const auto create = std::dynamic_pointer_cast<NewAlbumViewController>(navigation_->topViewController());
    ASSERT_TRUE(create);

    // The new album shows when the page shows again, without a new list request.
    ui_.typeText("相册名", "Fresh");
    ui_.tap("确定");
    ASSERT_TRUE(waitFor([&] { return navigation_->topViewController() == list_; }));
    ASSERT_TRUE(waitFor([&] { return list_->dataListSource.size() == 1u; }));
    EXPECT_EQ(logged(kAlbumListPath).size(), 1u);
    EXPECT_FALSE(ui_.findByText("您的Aurin云中没有相册，快来创建吧！"));
}

TEST_F(AlbumManageListTest, AFailedLoadKeepsTheListWithItsToast) {
    addAlbum("Kept");
    open();
    ASSERT_EQ(list_->dataListSource.size(), 1u);
    emulator().failNextRequests(kAlbumListPath, 1, "InternalError", 500);
    list_->refreshTableViewDataSource();
    ASSERT_TRUE(waitFor([&] { return !list_->reloading; }));
    EXPECT_TRUE(ui_.findByText("网络异常") || ui_.findByText("加载失败,请重试"));
    EXPECT_EQ(list_->dataListSource.size(), 1u);
}

TEST_F(AlbumManageListTest, ALateCoverIsShownOnlyWhileTheCellShowsItsAlbum) {
    const auto cell = std::dynamic_pointer_cast<AlbumCoverListImageCell>(
        platform::ui::Nib::load("AlbumCoverListImageCell").front());
    ASSERT_TRUE(cell);
    auto first = std::make_shared<CARespAlbumInfo>();
    first->albumId = 1;
    auto second = std::make_shared<CARespAlbumInfo>();
    second->albumId = 2;
    const platform::Image picture = platform::Image::fromColor(platform::Color::rgb(200, 10, 10), {4, 4});
    cell->setImages({first});
    // Reused for another album before the first one's cover arrived.
    cell->prepareForReuse();
    cell->setImages({second});
    cell->setImageData(picture, cell->imageViewArray[0], first);
    EXPECT_FALSE(cell->imageViewArray[0]->image());
    cell->setImageData(picture, cell->imageViewArray[0], second);
    EXPECT_TRUE(cell->imageViewArray[0]->image());
}


TEST_F(AlbumManageListTest, SelectionModeMarksEachAlbumOfARowAndTheOddOneAlone) {
    for (const char* name : {"S1", "S2", "S3"}) addAlbum(name);
    open();
    ASSERT_EQ(list_->dataListSource.size(), 3u);
    list_->rightMaskSelectType(4);   // the tool menu's multi-select entry
    ASSERT_TRUE(list_->imageListSelectabel->isSelectedState());

    const auto table = list_->dataTableView();
    const auto full = std::dynamic_pointer_cast<AlbumCoverMutilSelectBaseIconContainerCell>(
        ui_.scrollToRow(*table, platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(full);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumCoverListImageCell>(full->currentDisplayItemView()));
    EXPECT_FALSE(full->selectContainer1st.lock()->isHidden());
    EXPECT_FALSE(full->selectContainer2nd.lock()->isHidden());
    const auto odd = std::dynamic_pointer_cast<AlbumCoverMutilSelectBaseIconContainerCell>(
        ui_.scrollToRow(*table, platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->selectContainer1st.lock()->isHidden());
    EXPECT_TRUE(odd->selectContainer2nd.lock()->isHidden());

    // A tap on the right album's mark ticks that album alone, and a second tap clears it.
    // (The tick redraws the table, so the row's container is looked up again.)
    const auto rowZero = [&] {
        return std::dynamic_pointer_cast<AlbumCoverMutilSelectBaseIconContainerCell>(
            ui_.scrollToRow(*table, platform::ui::IndexPath::forRow(0, 0)));
    };
    ui_.tap("选择右侧相册");
    EXPECT_EQ(list_->imageListSelectabel->getSelectedIndexs(), (std::vector<SelectIndex>{SelectIndex::icon(0, 0, 1)}));
    ASSERT_TRUE(rowZero());
    EXPECT_TRUE(rowZero()->isSelected2nd);
    EXPECT_FALSE(rowZero()->isSelected1st);
    EXPECT_TRUE(rowZero()->selectImage2nd.lock()->image().isSame(platform::Image::named("mutil_selected")));
    ui_.tap("选择右侧相册");
    EXPECT_FALSE(rowZero()->isSelected2nd);
    EXPECT_TRUE(list_->imageListSelectabel->getSelectedIndexs().empty());

    // Reuse clears the marks and hides both containers; positions other than 0 and 1 are ignored.
    full->resetSelect(true, 0);
    full->resetSelect(true, 2);
    full->prepareForReuse();
    EXPECT_FALSE(full->isSelected1st);
    EXPECT_TRUE(full->selectContainer1st.lock()->isHidden());
    EXPECT_TRUE(full->selectContainer2nd.lock()->isHidden());
    EXPECT_FALSE(full->onMutilIconSelect);
}

}  // namespace
}  // namespace albummanage
