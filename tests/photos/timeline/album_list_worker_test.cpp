// The day timeline's worker on its own: days drawn as placeholders from their counts, pages applied
// in place, days removed by an empty page, the viewer's list and the rows' own parts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/AlbumListWorker.h"
#include "platform/foundation/date.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

namespace {

// Midnight is taken in the default time zone, so that zone has to be set before this is called.
std::shared_ptr<CloudPhotoDate> timelineDay(int year, int month, int day, std::int64_t count) {
    auto date = std::make_shared<CloudPhotoDate>();
    date->date = *platform::Calendar().date({year, month, day, 0, 0, 0, 0});
    date->count = count;
    return date;
}

std::shared_ptr<CARespPhotoFile> timelinePhoto(std::int64_t id) {
    auto photo = std::make_shared<CARespPhotoFile>();
    photo->fileId = id;
    return photo;
}

// `photos` records (ids from `firstId`) followed by `placeholders` null entries.
std::vector<ObjectPtr> timelinePage(int photos, int placeholders, std::int64_t firstId = 1) {
    std::vector<ObjectPtr> list;
    for (int i = 0; i < photos; ++i) list.push_back(timelinePhoto(firstId + i));
    list.resize(list.size() + static_cast<std::size_t>(placeholders));
    return list;
}

// Keeps the ids and header texts in the order they arrive; allCount holds only the size passed
// with the latest tap.
class RecordingTimelineDelegate : public AlbumListWorkerDelegate {
public:
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file,
                              const std::vector<std::shared_ptr<CARespFile>>& all) override {
        // A null file is noted as -1, so such a call still shows up in the list.
        tapped.push_back(file ? file->fileId : -1);
        allCount = all.size();
    }
    void didSelectedDateHead(const std::string& text) override { headers.push_back(text); }
    std::vector<std::int64_t> tapped;
    std::size_t allCount = 0;
    std::vector<std::string> headers;
};

class AlbumListWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The zone comes first, because the days built below are turned into instants with it.
        ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
        march8 = timelineDay(2015, 3, 8, 9);
        march1 = timelineDay(2015, 3, 1, 2);
        // Days run newest first, with an empty day in the middle to show that it takes up no
        // section index.
        worker = AlbumListWorker::initAlbumListWorker({march8, timelineDay(2015, 3, 5, 0), march1});
        worker->assetDelegate = delegate;
        // Builds the sections from the day counts; the tests read these before any page has
        // arrived.
        worker->rebuildDataList();
    }
    void TearDown() override { platform::setDefaultTimeZone(""); }

    // Entries per strip of a section; -1 marks a placeholder, else the photo id.
    std::vector<std::vector<std::int64_t>> strips(std::size_t section) const {
        std::vector<std::vector<std::int64_t>> out;
        const auto& rows = worker->currentListWokerData()->sectionDataList.at(section)->itemDataList;
        for (const auto& row : rows) {
            const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(row);
            if (!strip) {
                ADD_FAILURE() << "a row that is no strip";
                // ADD_FAILURE marks the test as failed but does not stop it, so the row is skipped
                // and the remaining strips are still collected.
                continue;
            }
            std::vector<std::int64_t> ids;
            for (const auto& entry : strip->multiImageitemWorkerData->images) {
                const auto file = std::dynamic_pointer_cast<CARespFile>(entry);
                // The cast gives null both for an empty entry and for an object that is not a
                // file, so either reads as -1.
                ids.push_back(file ? file->fileId : -1);
            }
            out.push_back(ids);
        }
        return out;
    }
    // Collects the running number of each strip. The casts are not checked, so this is meant for
    // sections whose rows are all strips.
    std::vector<std::int64_t> curIndexes(std::size_t section) const {
        std::vector<std::int64_t> out;
        for (const auto& row : worker->currentListWokerData()->sectionDataList.at(section)->itemDataList)
            out.push_back(std::dynamic_pointer_cast<DateAlbumListItemWorkerData>(
                              std::dynamic_pointer_cast<DateImageListItemData>(row)->multiImageitemWorkerData)
                              ->curIndex);
        return out;
    }
    std::size_t sectionCount() const { return worker->currentListWokerData()->sectionDataList.size(); }

    std::shared_ptr<CloudPhotoDate> march8, march1;
    std::shared_ptr<AlbumListWorker> worker;
    std::shared_ptr<RecordingTimelineDelegate> delegate = std::make_shared<RecordingTimelineDelegate>();
};

TEST_F(AlbumListWorkerTest, DaysAreDrawnAsPlaceholdersFromTheirCounts) {
    ASSERT_EQ(sectionCount(), 2u);   // the day with no photos has no section
    using Strips = std::vector<std::vector<std::int64_t>>;
    // A strip holds up to four entries: 9 photos give 4 + 4 + 1, and the 2 photos of 1 March share
    // a single strip.
    EXPECT_EQ(strips(0), (Strips{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1}}));
    EXPECT_EQ(strips(1), (Strips{{-1, -1}}));
    EXPECT_EQ(curIndexes(0), (std::vector<std::int64_t>{0, 1, 2}));
    // Strip numbers run on across sections: the first day uses 0 to 2, so the next day starts at
    // 3.
    EXPECT_EQ(curIndexes(1), (std::vector<std::int64_t>{3}));
    // The index counts sections, not source days: 1 March is third in the source list but second
    // on screen, as 5 March has no section.
    EXPECT_EQ(worker->getIndexByDate(march1->date), 1);
    EXPECT_EQ(worker->getIndexByDate(platform::Date{march1->date.secondsSince1970 + 3600 * 12}), 1);   // same day, later hour
    EXPECT_EQ(worker->getIndexByDate(timelineDay(2015, 3, 2, 1)->date), AlbumListWorker::kNotFound);
    EXPECT_EQ(worker->getIndexByDate(std::nullopt), AlbumListWorker::kNotFound);
    // The scratch list is left with the last day's record: its date and its placeholders.
    ASSERT_EQ(worker->daysImagesList.size(), 1u);
    const auto last = worker->daysImagesList.front();
    ASSERT_TRUE(last->date && last->imageFiles);
    using Text = std::optional<std::string>;
    EXPECT_EQ(std::make_tuple(last->date->year, last->date->month, last->date->day),
              std::make_tuple(Text("2015"), Text("03"), Text("01")));
    EXPECT_EQ(last->imageFiles->size(), 2u);
    // The lookup must return the very object in the scratch list, not an equal copy.
    EXPECT_EQ(worker->FindDateImagesByRankDate(*last->date), last);
}

TEST_F(AlbumListWorkerTest, AReceivedPageRefillsOnlyItsDayInPlace) {
    // Kept to compare by pointer: applying a page to one day must leave the other day's section
    // object in place, not rebuild it.
    const auto otherSection = worker->currentListWokerData()->sectionDataList[1];
    // The page has exactly the 9 entries the day was drawn with, so its three strips are refilled
    // and none is added or dropped.
    worker->updateImageFiles(timelinePage(9, 0), march8->date);
    EXPECT_EQ(strips(0), (std::vector<std::vector<std::int64_t>>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9}}));
    EXPECT_EQ(worker->currentListWokerData()->sectionDataList[1], otherSection);

    // 33 entries, the first 30 photos: 8 full strips and one of one, the last three still placeholders.
    worker->updateImageFiles(timelinePage(30, 3), march8->date);
    const auto grown = strips(0);
    ASSERT_EQ(grown.size(), 9u);
    // Strip 7 covers entries 29 to 32, so it mixes the last two photos with two placeholders;
    // entry 33 stands alone in strip 8.
    EXPECT_EQ(grown[7], (std::vector<std::int64_t>{29, 30, -1, -1}));
    EXPECT_EQ(grown[8], (std::vector<std::int64_t>{-1}));
    // The day already had strips 0 to 2, so the six new ones are numbered 3 to 8.
    EXPECT_EQ(curIndexes(0).back(), 8);   // counted on from the day's last strip
    // A shorter list drops the strips left empty.
    worker->updateImageFiles(timelinePage(5, 0, 100), march8->date);
    EXPECT_EQ(strips(0), (std::vector<std::vector<std::int64_t>>{{100, 101, 102, 103}, {104}}));
}

TEST_F(AlbumListWorkerTest, EmptyListsRemoveDaysAndUnknownDaysOnlyStoreRecords) {
    // This date is not among the source days: no section is added, yet its two photos do join the
    // loaded list.
    worker->updateImageFiles(timelinePage(2, 0, 50), timelineDay(2014, 1, 1, 1)->date);
    EXPECT_EQ(sectionCount(), 2u);
    EXPECT_EQ(worker->getCurrentLoadedPhotoList().size(), 2u);

    // An empty page means the day has no photos left, so its whole section goes, not just its
    // strips.
    worker->updateImageFiles({}, march8->date);
    ASSERT_EQ(sectionCount(), 1u);
    // The remaining day moves up to index 0, so a section index kept from before the removal no
    // longer fits. The section refers to the same date object that was passed in.
    EXPECT_EQ(worker->getCurSectionData(0)->photoDate, march1);
    // An index past the end gives null rather than throwing.
    EXPECT_EQ(worker->getCurSectionData(1), nullptr);

    // An empty day list empties the timeline.
    worker->updateSourceList({});
    EXPECT_EQ(sectionCount(), 0u);
    EXPECT_TRUE(worker->dateGroupList.empty());
}

TEST_F(AlbumListWorkerTest, TheViewerListHoldsTheLaterDayFirstAndTapsReachTheDelegate) {
    // The older day is loaded first, so the order checked below can only come from the dates, not
    // from the order of arrival.
    worker->updateImageFiles(timelinePage(2, 0, 10), march1->date);
    // Nine entries, of which six are placeholders; the viewer's list must leave those out and hold
    // 3 + 2 = 5 photos.
    worker->updateImageFiles(timelinePage(3, 6, 20), march8->date);
    std::vector<std::int64_t> ids;
    for (const auto& file : worker->getCurrentLoadedPhotoList()) ids.push_back(file->fileId);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{20, 21, 22, 10, 11}));

    const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(
        worker->currentListWokerData()->sectionDataList[0]->itemDataList[0]);
    ASSERT_TRUE(strip);
    // The photo passed here is a new object that merely has the id 21. The callback hands it on
    // together with the loaded photos of all days, hence the count of 5.
    strip->multiImageitemWorkerData->selectActionBlock(timelinePhoto(21));
    EXPECT_EQ(delegate->tapped, (std::vector<std::int64_t>{21}));
    EXPECT_EQ(delegate->allCount, 5u);

    const auto header = std::dynamic_pointer_cast<DateAlbumListItemData>(
        worker->currentListWokerData()->sectionDataList[0]->headerData);
    const auto view = std::dynamic_pointer_cast<DateImageListHeaderView>(
        platform::ui::Nib::load("DateImageListHeaderView").back());
    ASSERT_TRUE(header);
    ASSERT_TRUE(view);
    DateAlbumListHeaderItemWorker headerWorker;
    // Fills the labels and connects the view's click to the header data, so it has to run before
    // date_Click.
    headerWorker.updateHeaderItem(view, header->getItemData());
    EXPECT_EQ(view->firstDateLabel->text(), "2015-03-08");
    // The right label shows the month without padding, unlike the date text beside it.
    EXPECT_EQ(view->rightLabel->text(), "3月");
    EXPECT_FALSE(view->rightArrow->isHidden());
    // The click travels from the view through the header data and the worker to the delegate,
    // which receives the full date text.
    view->date_Click();
    EXPECT_EQ(delegate->headers, (std::vector<std::string>{"2015-03-08"}));
}

TEST_F(AlbumListWorkerTest, RowCallbacksReachTheirOwnWorkerAndNothingOnceItIsGone) {
    const auto other = AlbumListWorker::initAlbumListWorker({timelineDay(2016, 1, 2, 1)});
    const auto otherDelegate = std::make_shared<RecordingTimelineDelegate>();
    other->assetDelegate = otherDelegate;
    other->rebuildDataList();
    // Returns the callback itself, so that the test can hold it apart from the row and the worker,
    // as a reused cell would.
    const auto firstStrip = [](const AlbumListWorker& list) {
        return std::dynamic_pointer_cast<DateImageListItemData>(list.currentListWokerData()->sectionDataList[0]->itemDataList[0])
            ->multiImageitemWorkerData->selectActionBlock;
    };
    const auto firstHeader = [](const AlbumListWorker& list) {
        return std::dynamic_pointer_cast<DateAlbumListItemData>(list.currentListWokerData()->sectionDataList[0]->headerData)
            ->headerWorkerData->selectDateBlock;
    };
    const auto strip = firstStrip(*worker);
    const auto header = firstHeader(*worker);
    // Both workers are alive at this point; a callback bound to shared state instead of its own
    // worker would reach the wrong delegate.
    firstStrip(*other)(timelinePhoto(7));
    EXPECT_EQ(otherDelegate->tapped, (std::vector<std::int64_t>{7}));
    EXPECT_TRUE(delegate->tapped.empty());

    // A cell may keep the callbacks after the list is gone.
    worker.reset();
    strip(timelinePhoto(8));
    header("2015-03-08");
    EXPECT_TRUE(delegate->tapped.empty());
    EXPECT_TRUE(delegate->headers.empty());
    // The second worker still exists, so its callbacks must go on working after the first one is
    // gone.
    firstHeader(*other)("2016-01-02");
    EXPECT_EQ(otherDelegate->headers, (std::vector<std::string>{"2016-01-02"}));
}

TEST(AlbumImageListStrip, NeighbouringStripsSwapTheirPlaceholderColoursPairwise) {
    // tag ^ 1 swaps 0 with 1 and 2 with 3, so the colour at tag 2 of strip 0 returns at tag 3 of
    // strip 1.
    for (std::int64_t tag = 0; tag < 4; ++tag)
        EXPECT_EQ(AlbumImageListMultiImageCell::placeholderColor(0, tag),
                  AlbumImageListMultiImageCell::placeholderColor(1, tag ^ 1));
    EXPECT_EQ(AlbumImageListMultiImageCell::placeholderColor(2, 0), platform::Color::rgb(253, 250, 243));
    // A negative strip number has no colour, and the result is empty instead of wrapping round to
    // another strip.
    EXPECT_EQ(AlbumImageListMultiImageCell::placeholderColor(-1, 0), std::nullopt);

    AlbumImageListMultiImageItemWorker rows;
    const double height = rows.heightForItemData(nullptr);
    EXPECT_GT(rows.defaultCellHeight, 0);
    // The default height includes the cover image's height; swapping that for the image's width
    // makes room for a square cover.
    EXPECT_DOUBLE_EQ(height, rows.defaultCellHeight + rows.coverImageSize.width - rows.coverImageSize.height);
    // A second call must give the same height, so the adjustment may not pile up in the stored
    // default.
    EXPECT_DOUBLE_EQ(rows.heightForItemData(nullptr), height);
}

}  // namespace
