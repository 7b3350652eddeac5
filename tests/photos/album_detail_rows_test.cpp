// The album grid on its own: sections by shoot day with "未知时间" first, strips, placeholder colours,
// the more button, the two upload rows, position look-ups, the strip cell's thumbnails, the
// multi-select container and the two album selectables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/AlbumDetailListWorker.h"
#include "photos/albums/AlbumDetailMultiSelect.h"
#include "photos/albums/UploadToAlbumRows.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/foundation/date.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "storage/GroupSpaceDate.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"
#include "support/clock_fixture.h"
#include "transfer/engine/UploadInterfaces.h"

namespace {

// Noon leaves room on both sides of midnight: 0.1 days earlier is 09:36 on the same day, and 2
// days earlier is 2026-03-08.
constexpr double kAlbumRowsNow = 1773144000;   // 2026-03-10 12:00 UTC
constexpr double kAlbumRowsDay = 86400;

// Without daysAgo the shoot time is left unset, which puts the photo in the undated section. With
// 2 it becomes 1773144000 - 172800 = 1772971200. Name and md5 are built from the id, so different
// ids give distinct records.
std::shared_ptr<CARespPhotoFile> albumRowsPhoto(std::int64_t id, std::optional<double> daysAgo) {
    auto photo = std::make_shared<CARespPhotoFile>();
    photo->fileId = id;
    photo->fileName = "a" + std::to_string(id) + ".jpg";
    photo->md5 = "m" + std::to_string(id);
    if (daysAgo) photo->shootTime = platform::Date{kAlbumRowsNow - *daysAgo * kAlbumRowsDay};
    return photo;
}

// The upload rows are tested by how many records they get, so default-built records are enough.
std::vector<std::shared_ptr<AddPhotoToAlbumInfo>> albumRowsInfos(std::size_t count) {
    std::vector<std::shared_ptr<AddPhotoToAlbumInfo>> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back(std::make_shared<AddPhotoToAlbumInfo>());
    return list;
}

// Records what the worker passes on: the ids of tapped photos in order, and how often each button
// was reported.
class AlbumRowsDelegate : public AlbumDetailListWorkerProtocol {
public:
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file) override { tapped.push_back(file->fileId); }
    void didSelectedMoreBtn(const ObjectPtr&) override { ++more; }
    void didClickRetryUpload(platform::ui::Control*) override { ++retries; }
    void didClickCloseUploadSuccess(platform::ui::Control*) override { ++closedArrived; }
    std::vector<std::int64_t> tapped;
    int more = 0, retries = 0, closedArrived = 0;
};

// Runs the list worker without a screen. A test hands photos to build(), then reads sections,
// strips and headers out of the worker's current data, while the delegate collects the taps. The
// helpers index sections and rows without a range check, so a test has to be sure of the sizes
// first.
class AlbumDetailRowsTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Day sections and titles such as "今天" depend on the zone and the clock, so both are fixed
        // before the worker is created.
        ASSERT_TRUE(platform::setDefaultTimeZone("UTC"));
        clock().setWallTime(kAlbumRowsNow);
        worker = std::make_shared<AlbumDetailListWorker>();
        delegate = std::make_shared<AlbumRowsDelegate>();
        worker->albumDetailDelegate = delegate;
    }
    void TearDown() override {
        // The thumbnail source set by a test captures that test's local variables by reference, so
        // it must not stay installed after the test.
        LocalThumbnailManager::setSource({});
        platform::setDefaultTimeZone("");
        ClockFixture::TearDown();
    }
    void build(const std::vector<std::shared_ptr<CARespPhotoFile>>& photos) {
        worker->updateSourceList(BaseListWorker::SourceList(photos.begin(), photos.end()));
    }
    const std::vector<SectionDataPtr>& sections() const { return worker->currentListWokerData()->sectionDataList; }
    // Gives an empty string when the section's header is not a date header, which then shows up as
    // a title mismatch.
    std::string headerTitle(std::size_t section) const {
        const auto header = std::dynamic_pointer_cast<DateImageListHeaderItemData>(sections()[section]->headerData);
        return header ? header->headerWorkerData->timeDescribe() : "";
    }
    // Null for a row that is not a photo strip, such as an upload row.
    std::shared_ptr<AlbumDetailListItemWorkerData> strip(std::size_t section, std::size_t row) const {
        const auto item = std::dynamic_pointer_cast<AlbumDetailListItemData>(sections()[section]->itemDataList[row]);
        return item ? item->albumWorkerData : nullptr;
    }
    // The kind of each section's first row: 'S' arrived uploads, 'F' failed uploads, 'P' photos.
    std::string kinds() const {
        std::string text;
        for (const auto& section : sections()) {
            // An empty section yields a null pointer, both casts below fail and it is written as
            // 'P'. A section left behind after its upload row was removed would therefore show as
            // an extra letter.
            const auto& first = section->itemDataList.empty() ? nullptr : section->itemDataList.front();
            text += std::dynamic_pointer_cast<UploadToAlbumSuccessItemData>(first)  ? 'S'
                    : std::dynamic_pointer_cast<UploadToAlbumTasksItemData>(first) ? 'F'
                                                                                  : 'P';
        }
        return text;
    }

    std::shared_ptr<AlbumDetailListWorker> worker;
    std::shared_ptr<AlbumRowsDelegate> delegate;
};

TEST_F(AlbumDetailRowsTest, UndatedPhotosComeFirstThenTheDaysInListOrder) {
    // As the screen combines them: the photos without shoot time, then the dated ones newest first.
    std::vector<std::shared_ptr<CARespPhotoFile>> photos{albumRowsPhoto(1, {}), albumRowsPhoto(2, {}),
                                                         albumRowsPhoto(3, {})};
    // Ids 10 to 18, all taken at 09:36 today.
    for (int i = 0; i < 9; ++i) photos.push_back(albumRowsPhoto(10 + i, 0.1));
    photos.push_back(albumRowsPhoto(30, 2));
    build(photos);
    ASSERT_EQ(sections().size(), 3u);
    EXPECT_EQ(headerTitle(0), "未知时间");
    EXPECT_EQ(headerTitle(1), "今天");
    EXPECT_EQ(headerTitle(2), "2026-03-08");
    ASSERT_EQ(sections()[1]->itemDataList.size(), 3u);   // nine photos: 4, 4 and 1
    EXPECT_EQ(strip(1, 0)->images.size(), 4u);
    EXPECT_EQ(strip(1, 2)->images.size(), 1u);

    // Colour entries run on across days: 0 | 1 2 3 | 4.
    const auto table = worker->defColorsArray();
    // One entry for each strip built: one undated, three for today and one for 2026-03-08.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], (std::vector<platform::Color>{Util::colorFromHexRGB("f0f0f0"), Util::colorFromHexRGB("d3d4d8"),
                                                      Util::colorFromHexRGB("e6e6e6"), Util::colorFromHexRGB("b4b5bc")}));
    EXPECT_EQ(strip(0, 0)->colors, table[0]);
    EXPECT_EQ(strip(1, 0)->colors, table[1]);
    EXPECT_EQ(strip(1, 2)->colors, table[3]);
    EXPECT_EQ(strip(2, 0)->colors, table[4]);
    // Index 5 is one past the last of the five entries and starts again at entry 0.
    EXPECT_EQ(worker->getColorsWithIndex(5), table[0]);

    // Taps reach the delegate with the very record.
    strip(1, 2)->albumDetailActionBlock(std::static_pointer_cast<CARespFile>(strip(1, 2)->images[0]));
    // The third strip of today holds the ninth photo, whose id is 10 + 8 = 18.
    EXPECT_EQ(delegate->tapped, (std::vector<std::int64_t>{18}));
}

TEST_F(AlbumDetailRowsTest, OnlyTheLastUndatedStripCarriesTheMoreButton) {
    std::vector<std::shared_ptr<CARespPhotoFile>> photos;
    // Eight undated photos fill two strips exactly, and the five dated ones make a strip of four
    // and a strip of one. Both sections thus have a last strip at row 1 to compare.
    for (int i = 0; i < 8; ++i) photos.push_back(albumRowsPhoto(i + 1, {}));
    for (int i = 0; i < 5; ++i) photos.push_back(albumRowsPhoto(20 + i, 1));
    build(photos);
    EXPECT_FALSE(strip(0, 1)->isShowMore);
    // The flag is set before the list is built again, and the new strips are the ones checked for
    // the button.
    worker->isShowMore = true;
    build(photos);
    EXPECT_FALSE(strip(0, 0)->isShowMore);
    EXPECT_TRUE(strip(0, 1)->isShowMore);
    ASSERT_TRUE(strip(0, 1)->albumDetailMoreActionBlock);
    strip(0, 1)->albumDetailMoreActionBlock(nullptr);
    EXPECT_EQ(delegate->more, 1);
    EXPECT_FALSE(strip(1, 1)->isShowMore);   // the last strip of a dated day
    EXPECT_FALSE(strip(1, 1)->albumDetailMoreActionBlock);
}

TEST_F(AlbumDetailRowsTest, UploadRowsStayInFrontAcrossRebuildsAndLeaveByIdentity) {
    // A row set before the first build waits for it.
    worker->setUploadSuccessList(albumRowsInfos(1));
    build({albumRowsPhoto(1, 1)});
    EXPECT_EQ(kinds(), "SP");
    // Each upload row adds 60 to the margin: 60 with one row, 120 with both, 0 with none.
    EXPECT_DOUBLE_EQ(worker->stateViewMargin(), 60);

    // Retry is off exactly when every failed record is being retried.
    worker->setUploadTasksFailList(albumRowsInfos(3), albumRowsInfos(3));
    EXPECT_EQ(kinds(), "FSP");   // inserted in front of the arrived row
    // Three failed and three retrying leave nothing to retry. With two retrying, one record is
    // still open and the button comes back.
    EXPECT_FALSE(worker->curUploadTasksItemData->itemWorkerData->enableRetry);
    worker->setUploadTasksFailList(albumRowsInfos(3), albumRowsInfos(2));
    EXPECT_TRUE(worker->curUploadTasksItemData->itemWorkerData->enableRetry);
    // A second failed list changes the row that is already there instead of adding another.
    EXPECT_EQ(kinds(), "FSP");
    EXPECT_DOUBLE_EQ(worker->stateViewMargin(), 120);
    worker->curUploadTasksItemData->itemWorkerData->retryAction(nullptr);
    EXPECT_EQ(delegate->retries, 1);

    // The arrived row in second place is found and taken out, leaving no dead row behind.
    worker->setUploadSuccessList({});
    EXPECT_EQ(kinds(), "FP");
    EXPECT_DOUBLE_EQ(worker->stateViewMargin(), 60);

    // After a rebuild the arrived row comes first, the failed row second.
    worker->setUploadSuccessList(albumRowsInfos(2));
    worker->setUploadSuccessList(albumRowsInfos(3));   // a second list keeps one row
    build({albumRowsPhoto(1, 1)});
    // The order depends on how the rows got there: a failed row added to a built list goes to the
    // very front, while a rebuild puts the arrived row first.
    EXPECT_EQ(kinds(), "SFP");
    worker->setUploadTasksFailList({}, {});
    EXPECT_EQ(kinds(), "SP");
    // Closing is reported to the delegate. The test then plays the screen's part and hands over an
    // empty list to take the row away.
    worker->curUploadSuccessItemData->itemWorkerData->closeAction(nullptr);
    EXPECT_EQ(delegate->closedArrived, 1);
    worker->setUploadSuccessList({});
    EXPECT_EQ(kinds(), "P");
    EXPECT_DOUBLE_EQ(worker->stateViewMargin(), 0);
}

TEST_F(AlbumDetailRowsTest, PositionLookupsYieldNothingOutsideThePhotos) {
    worker->setUploadSuccessList(albumRowsInfos(1));
    build({albumRowsPhoto(1, {}), albumRowsPhoto(2, {})});
    ASSERT_EQ(kinds(), "SP");
    // The indexes read section, row, position in the strip. Section 0 is the arrived row, so the
    // photos are in section 1 and position 1 is the second photo.
    EXPECT_EQ(worker->getPhotoFileForIndex3D(SelectIndex::icon(1, 0, 1))->fileId, 2);
    // In order: a position past the two photos, the upload row, a missing row, a negative section,
    // row and position, and a section past the end.
    for (const auto& index : {SelectIndex::icon(1, 0, 3), SelectIndex::icon(0, 0, 0), SelectIndex::icon(1, 1, 0),
                              SelectIndex::icon(-1, 0, 0), SelectIndex::icon(1, -1, 0), SelectIndex::icon(1, 0, -1),
                              SelectIndex::icon(2, 0, 0)})
        EXPECT_FALSE(worker->getPhotoFileForIndex3D(index)) << index.section << "," << index.row << "," << index.position;
    // An index without a photo is left out of the result and does not make the whole call fail.
    EXPECT_EQ(worker->getFilesFromIndexes({SelectIndex::icon(1, 0, 3), SelectIndex::icon(1, 0, 0)}).size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumDetailListItemWorkerData>(worker->getdataForIndexPath({1, 0})));
    EXPECT_FALSE(worker->getdataForIndexPath({2, 0}));
    EXPECT_FALSE(worker->getdataForIndexPath({1, -1}));
}

TEST_F(AlbumDetailRowsTest, TheStripCellShowsLocalAnswersOnlyForTheRecordItStillShows) {
    std::vector<std::pair<std::int64_t, LocalThumbnailManager::ResultBlock>> asked;
    // The source keeps the blocks instead of answering, so the test decides when, and in which
    // order, the local thumbnails arrive.
    LocalThumbnailManager::setSource([&](const std::shared_ptr<CARespFile>& file, LocalThumbnailManager::ResultBlock block) {
        asked.emplace_back(file->fileId, std::move(block));
    });
    AlbumDetailListMultiImageItemWorker rows;
    const auto cell = std::dynamic_pointer_cast<AlbumDetailListImageCell>(rows.newItemView({}));
    ASSERT_TRUE(cell);
    // A strip has four image views at positions 0 to 3, so 4 is the first position without one.
    EXPECT_FALSE(cell->getImageViewAtPositon(4));
    cell->setImages({albumRowsPhoto(1, {}), albumRowsPhoto(2, {})});
    EXPECT_FALSE(cell->firstImageView->isHidden());
    EXPECT_FALSE(cell->secondImageView->isHidden());
    EXPECT_TRUE(cell->thirdImageView->isHidden());

    // Only four colours are taken.
    const std::vector<platform::Color> four{platform::Color::rgb(1, 0, 0), platform::Color::rgb(2, 0, 0),
                                            platform::Color::rgb(3, 0, 0), platform::Color::rgb(4, 0, 0)};
    cell->setColors(four);
    // Three colours are one too few and five are one too many. Both lists are ignored and the
    // earlier four stay.
    for (const auto& ignored : {std::vector<platform::Color>(four.begin(), four.begin() + 3),
                                std::vector<platform::Color>{four[0], four[1], four[2], four[3], four[0]}}) {
        cell->setColors(ignored);
        EXPECT_EQ(cell->colors, four);
    }
    EXPECT_EQ(cell->fourthImageView->backgroundColor(), four[3]);

    // Reused for another record before the first local answer arrives: that answer is dropped.
    asked.clear();
    cell->setImages({albumRowsPhoto(10, {})});
    cell->prepareForReuse();
    cell->setImages({albumRowsPhoto(20, {})});
    // The list was cleared after the first two photos, so asked[0] belongs to record 10 and
    // asked[1] to record 20, which the cell shows now.
    ASSERT_EQ(asked.size(), 2u);
    const auto red = platform::Image::fromColor(platform::Color::rgb(255, 0, 0), {4, 4});
    const auto blue = platform::Image::fromColor(platform::Color::rgb(0, 0, 255), {4, 4});
    asked[0].second(red);
    EXPECT_FALSE(cell->firstImageView->image());
    asked[1].second(blue);
    ASSERT_TRUE(cell->firstImageView->image());
    // The picture was made with blue at 255, and pixelColor gives components from 0 to 1, so full
    // blue reads 1.0.
    EXPECT_DOUBLE_EQ(cell->firstImageView->image().pixelColor(1, 1).blue, 1.0);

    // Data that is no picture shows the unloaded picture; data for an earlier record is dropped.
    const auto view = cell->firstImageView;
    // Makes sure the picture can be loaded at all, because the isSame check below would say little
    // if both sides were missing.
    ASSERT_TRUE(platform::Image::named(AlbumDetailListImageCell::kUnloadImage));
    cell->setImageData(platform::Data{1, 2, 3}, view, cell->images[0]);
    EXPECT_TRUE(view->image().isSame(platform::Image::named(AlbumDetailListImageCell::kUnloadImage)));
    // The view is emptied first. Otherwise the picture from the step before would still be there
    // and a dropped call could not be told from a drawn one.
    view->setImage(platform::Image{});
    // The cell shows record 20 and the data is for record 10, so the view has to stay empty.
    cell->setImageData(platform::Data{1, 2, 3}, view, albumRowsPhoto(10, {}));
    EXPECT_FALSE(view->image());

    // The more button follows the flag.
    int more = 0;
    cell->selectMoreActionBlock = [&](const ObjectPtr&) { ++more; };
    cell->setIsShowMore(true);
    EXPECT_FALSE(cell->moreBtn->isHidden());
    cell->moreBtnOnClick();
    EXPECT_EQ(more, 1);
    cell->setIsShowMore(false);
    EXPECT_TRUE(cell->moreBtn->isHidden());
}

TEST_F(AlbumDetailRowsTest, TheContainerMarksPositionsAndHandsTheFourthToTheMoreButton) {
    AlbumDetailMultiSelectBaseIconListWorker wrapper(worker, std::make_shared<AlbumDetailListSelectabel>());
    const auto container = std::dynamic_pointer_cast<AlbumDetailMutilSelectBaseContainerCell>(wrapper.createSelectItemView({}));
    ASSERT_TRUE(container);
    container->setSelectableIconCount(0);
    // The container's slots, images and buttons are weak pointers, so they can be locked here only
    // because the container itself is kept alive by the test.
    for (const auto& slot : container->selectContainers) EXPECT_TRUE(slot.lock()->isHidden());
    // The count shows the slots from the front: 3 shows positions 0 to 2 and hides position 3.
    container->setSelectableIconCount(3);
    EXPECT_FALSE(container->selectContainers[2].lock()->isHidden());
    EXPECT_TRUE(container->selectContainers[3].lock()->isHidden());

    std::vector<std::pair<bool, std::int64_t>> ticks;
    int more = 0;
    container->updateMutilIconSelectBlock([&](bool selected, std::int64_t p) { ticks.emplace_back(selected, p); });
    container->selectMoreActionBlock = [&](const ObjectPtr&) { ++more; };
    // Each click flips the position's state and reports the new state with the position. Picture
    // and button background change along with it.
    container->clickSelectAt(1);
    EXPECT_TRUE(container->isSelectedAt(1));
    EXPECT_TRUE(container->selectImages[1].lock()->image().isSame(platform::Image::named(kMutilSelectedImage)));
    EXPECT_EQ(container->selectBtns[1].lock()->backgroundColor(), platform::Color::white());
    container->clickSelectAt(1);
    EXPECT_TRUE(container->selectImages[1].lock()->image().isSame(platform::Image::named(kMutilUnselectImage)));
    EXPECT_EQ(container->selectBtns[1].lock()->backgroundColor(), platform::Color::clear());

    container->isShowMore = true;
    // With the more button showing, a click on the fourth position goes to the more handler and
    // the position stays unselected. Once the flag is off, the same click selects it.
    container->clickSelectAt(3);
    EXPECT_EQ(more, 1);
    EXPECT_FALSE(container->isSelectedAt(3));
    container->isShowMore = false;
    container->clickSelectAt(3);
    EXPECT_TRUE(container->isSelectedAt(3));
    // Three entries for four clicks: the one passed to the more handler is not reported as a
    // selection.
    EXPECT_EQ(ticks, (std::vector<std::pair<bool, std::int64_t>>{{true, 1}, {false, 1}, {true, 3}}));
    // Positions run from 0 to 3, so 7 must be passed over without touching a slot.
    container->resetSelect(true, 7);   // ignored

    container->prepareForReuse();
    // Reuse has to drop the selection, or the next strip shown in this container would start with
    // the old tick.
    EXPECT_FALSE(container->isSelectedAt(3));
    for (const auto& slot : container->selectContainers) EXPECT_TRUE(slot.lock()->isHidden());
}

TEST_F(AlbumDetailRowsTest, SelectablesForManyAndForOnePhoto) {
    // Two sections come out of this: three undated photos in one strip, and one photo from
    // yesterday.
    build({albumRowsPhoto(1, {}), albumRowsPhoto(2, {}), albumRowsPhoto(3, {}), albumRowsPhoto(4, 1)});
    auto many = std::make_shared<AlbumDetailListSelectabel>();
    std::vector<std::int64_t> counts;
    many->selectCallback = [&](std::int64_t count) { counts.push_back(count); };
    many->setListWorkerData(worker->currentListWokerData(), true);
    // Before selecting is switched on, at least one of the two checks has to refuse the row.
    EXPECT_FALSE(many->isSelectableForCellIndexPath({0, 0}) && many->isSelectable({0, 0}));
    EXPECT_FALSE(many->isIconSelectable(SelectIndex::icon(0, 0, 0)));
    many->setSelectedState(true);
    // The data is handed over again after selecting has been switched on, and the checks that
    // follow rely on both steps.
    many->setListWorkerData(worker->currentListWokerData(), true);
    // The undated strip has three photos, so position 2 is the last that can be selected and 3 is
    // empty.
    EXPECT_TRUE(many->isIconSelectable(SelectIndex::icon(0, 0, 2)));
    EXPECT_FALSE(many->isIconSelectable(SelectIndex::icon(0, 0, 3)));
    EXPECT_TRUE(many->isSelectableForHeaderSection(0));
    // Reports made while the data was being set are dropped, so the list below holds just the four
    // selections.
    counts.clear();
    many->selectIconItemPos(SelectIndex::icon(0, 0, 0), true);
    many->selectIconItemPos(SelectIndex::icon(1, 0, 0), true);
    many->selectIconItemPos(SelectIndex::icon(0, 0, 0), false);
    many->selectIconItemPos(SelectIndex::icon(1, 0, 0), false);
    // The callback gets the total selected after each step, not the change: two photos in
    // different sections add up to 2, then go back to 0.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 1, 0}));
    many->selectAllItem(true);
    EXPECT_EQ(counts.back(), 4);

    auto one = std::make_shared<AlbumDetailListSingleSelectabel>();
    one->setSelectedState(true);
    one->setListWorkerData(worker->currentListWokerData(), true);
    // A header stands for a whole section, here up to three photos, which does not fit a choice of
    // one.
    EXPECT_FALSE(one->isSelectableForHeaderSection(0));
    one->selectIconItemPos(SelectIndex::icon(0, 0, 1), true);
    one->selectIconItemPos(SelectIndex::icon(1, 0, 0), true);
    // The second choice replaces the first, even though it lies in another section.
    EXPECT_EQ(one->getSelectedIndexs(), (std::vector<SelectIndex>{SelectIndex::icon(1, 0, 0)}));
    one->selectIconItemPos(SelectIndex::icon(1, 0, 0), false);
    // Unselecting the current photo leaves no selection and does not bring the earlier one back.
    EXPECT_TRUE(one->getSelectedIndexs().empty());
}

}  // namespace
