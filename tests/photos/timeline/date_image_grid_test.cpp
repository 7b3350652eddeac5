// The photo grid's rows, selectables and list worker on their own: grouping by day, rows of four,
// position look-ups, which thumbnails can be ticked, the cells' thumbnails and the row heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/search_bar.h"
#include "storage/GroupSpaceDate.h"
#include "storage/LocalThumbnailManager.h"
#include "support/clock_fixture.h"

namespace {

// Noon, so a photo a whole number of days back falls at noon of an earlier UTC day, far from
// either midnight; five days back is 2026-03-05 12:00.
constexpr double kGridNow = 1773144000;   // 2026-03-10 12:00 UTC
constexpr double kGridDay = 86400;

// A record dated `daysAgo` days before kGridNow. With `withLastOpTime` false only createDate is
// set, so the worker has to fall back to it to find the day.
std::shared_ptr<CARespFile> gridPhoto(std::int64_t id, double daysAgo, bool withLastOpTime = true) {
    auto photo = std::make_shared<CARespFile>();
    photo->fileId = id;
    photo->fileName = "p" + std::to_string(id) + ".jpg";
    photo->md5 = "m" + std::to_string(id);
    const platform::Date when{kGridNow - daysAgo * kGridDay};
    if (withLastOpTime)
        photo->setLastOpTime(when);
    else
        photo->createDate = when;
    return photo;
}

// Returns -1 without an image, so a view with no picture can't be mistaken for a red one, whose
// blue is 0.0.
double gridBlue(const platform::Image& image) { return image ? image.pixelColor(1, 1).blue : -1; }

class RecordingGridDelegate : public DateImageListWorkerDelegate {
public:
    void didSelectedImageFile(const std::shared_ptr<CARespFile>& file) override { tapped.push_back(file->fileId); }
    std::vector<std::int64_t> tapped;
};

// The worker names and groups days by the default time zone and the clock, so both are fixed
// before it is made. Each test gets a new worker.
class DateImageGridTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        ASSERT_TRUE(platform::setDefaultTimeZone("UTC"));
        clock().setWallTime(kGridNow);
        worker = std::make_shared<DateImageListWorker>();
    }
    void TearDown() override {
        // A test's source may capture locals of its body by reference. It is cleared here so that
        // no later request can call into a finished test.
        LocalThumbnailManager::setSource({});
        // The device and the time zone belong to the process, not to the fixture, so they are put
        // back for the tests that follow.
        platform::ui::Screen::main().selectDevice("phone");
        platform::setDefaultTimeZone("");
        ClockFixture::TearDown();
    }
    void build(const std::vector<std::shared_ptr<CARespFile>>& files) {
        worker->updateSourceList(BaseListWorker::SourceList(files.begin(), files.end()));
    }
    // Ids per row, per section.
    std::vector<std::vector<std::vector<std::int64_t>>> shape() const {
        std::vector<std::vector<std::vector<std::int64_t>>> sections;
        for (const auto& section : worker->currentListWokerData()->sectionDataList) {
            auto& rows = sections.emplace_back();
            for (const auto& item : section->itemDataList) {
                // The row is added before the cast, so an item that is no photo strip, such as the
                // search row, still shows as an empty row and later rows keep their index.
                auto& ids = rows.emplace_back();
                const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(item);
                if (!strip) continue;
                for (const auto& record : strip->multiImageitemWorkerData->images)
                    ids.push_back(std::static_pointer_cast<CARespFile>(record)->fileId);
            }
        }
        return sections;
    }
    // `section` must be in range and have a day header: neither the index nor the cast is checked.
    // With a search bar set, section 0 is the search row and the days start at 1.
    std::string headerTitle(std::size_t section) const {
        const auto header = std::static_pointer_cast<DateImageListHeaderItemData>(
            worker->currentListWokerData()->sectionDataList[section]->headerData);
        return header->headerWorkerData->timeDescribe();
    }

    std::shared_ptr<DateImageListWorker> worker;
};

using DateGridShape = std::vector<std::vector<std::vector<std::int64_t>>>;

TEST_F(DateImageGridTest, GroupsRecordsByDayInListOrderWithRowsOfFour) {
    std::vector<std::shared_ptr<CARespFile>> nine;
    // Nine photos of one day show the cut at four: 4 + 4 + 1, with the last row left short rather
    // than filled up.
    for (int i = 1; i <= 9; ++i) nine.push_back(gridPhoto(i, 3));
    build(nine);
    EXPECT_EQ(shape(), (DateGridShape{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9}}}));

    // Days A, B, A: A's section holds both of its photos and comes first.
    build({gridPhoto(1, 5), gridPhoto(2, 6), gridPhoto(3, 5)});
    // Photo 3 is five days old like photo 1, so it joins the group that photo 1 opened although
    // photo 2 lies between them. Groups are therefore ordered by first appearance, not by runs of
    // equal days.
    EXPECT_EQ(shape(), (DateGridShape{{{1, 3}}, {{2}}}));
    EXPECT_EQ(worker->dateImagesList.size(), 2u);
    EXPECT_EQ(headerTitle(0), "2026-03-05");
    EXPECT_EQ(headerTitle(1), "2026-03-04");
    // Compares pointers: looking up a group's own date must give that very group, not an equal
    // copy.
    const auto found = worker->FindDateImagesByRankDate(*worker->dateImagesList[1]->date);
    EXPECT_EQ(found, worker->dateImagesList[1]);

    // Without lastOpTime a record goes by its createDate.
    build({gridPhoto(1, 40), gridPhoto(2, 40, false), gridPhoto(3, 41, false)});
    // Photo 2 has only a createDate 40 days back and joins photo 1, which has a lastOpTime of that
    // day. Photo 3, one day older, opens a second group.
    EXPECT_EQ(shape(), (DateGridShape{{{1, 2}}, {{3}}}));

    // Today and yesterday are named; nothing gives no section, and a search row its own section only.
    build({gridPhoto(1, 0), gridPhoto(2, 1)});
    // The names are relative to the clock set in SetUp, so photos 0 and 1 days old get words where
    // older ones get a date.
    EXPECT_EQ(headerTitle(0), "今天");
    EXPECT_EQ(headerTitle(1), "昨天");
    build({});
    EXPECT_TRUE(worker->currentListWokerData()->sectionDataList.empty());
    // The search bar is given before the build because the sections are put together there; the
    // same empty list now yields one section instead of none.
    worker->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    build({});
    ASSERT_EQ(worker->currentListWokerData()->sectionDataList.size(), 1u);
    EXPECT_EQ(worker->searchSec(), worker->currentListWokerData()->sectionDataList[0]);
}

// Records by their local day, each formatted on its own, in order of first appearance: the grouping
// the grid must give whatever shortcuts it takes.
std::vector<std::pair<std::string, std::vector<std::int64_t>>> daysFormattedOneByOne(
    const std::vector<std::shared_ptr<CARespFile>>& files) {
    // Made inside the call, so it comes after the caller has set the zone under test. A formatter
    // kept from an earlier case could go on using that case's zone.
    const platform::DateFormatter dayFormat("yyyy-MM-dd", "en_US");
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> days;
    for (const auto& file : files) {
        const auto when = file->lastOpTime();
        // A record without lastOpTime goes under "--". createDate is not looked at here, so this
        // reference only suits records that carry a lastOpTime or no date at all.
        const std::string key = when ? dayFormat.string(*when) : "--";
        // A linear search over a vector rather than a map, because a map would sort the days and
        // lose the order of first appearance that is being compared.
        auto day = std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.first == key; });
        if (day == days.end()) day = days.insert(days.end(), {key, {}});
        day->second.push_back(file->fileId);
    }
    return days;
}

TEST_F(DateImageGridTest, DaysAndOrderHoldAcrossMidnightsDstChangesAndUnsortedRecords) {
    // UTC seconds of a wall time in UTC.
    const auto utc = [](int y, int mo, int d, int h, int mi, double s) {
        std::tm parts{};
        // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
        parts.tm_year = y - 1900;
        parts.tm_mon = mo - 1;
        parts.tm_mday = d;
        parts.tm_hour = h;
        parts.tm_min = mi;
        // The seconds are added after the conversion because tm_sec is an int and would cut off
        // the fraction: 59.9999 has to stay just short of the next minute.
        return static_cast<double>(::timegm(&parts)) + s;
    };
    struct Case {
        const char* zone;
        std::vector<double> times;   // NaN: a record without a date
    };
    // NaN is unequal even to itself, so the loop below has to test for it with isnan and not with
    // ==.
    const double none = std::numeric_limits<double>::quiet_NaN();
    // Each zone rules out a shortcut that takes a day as 86400 seconds from UTC midnight. In
    // Berlin 22:30 UTC on 29 March is already 00:30 on the 30th, while 23:30 UTC on the 28th is
    // 00:30 on the 29th, a day of 23 hours. In Apia 09:59:59 UTC on 30 December 2011 is still the
    // 29th locally, and one second later it is the 31st.
    const std::vector<Case> cases = {
        // Newest first across midnights, the last millisecond of a day, equal times, a record
        // without a date, then older days out of order and back to a day already seen.
        {"UTC",
         {utc(2026, 3, 10, 0, 0, 0), utc(2026, 3, 10, 0, 0, 0), utc(2026, 3, 9, 23, 59, 59.9999),
          utc(2026, 3, 9, 23, 59, 59.999), utc(2026, 3, 9, 0, 0, 0), utc(2026, 3, 8, 23, 59, 59), none,
          utc(2026, 3, 10, 12, 0, 0), utc(2026, 3, 9, 12, 0, 0), utc(2026, 3, 7, 1, 0, 0), utc(2026, 3, 9, 0, 0, 0),
          utc(2026, 3, 10, 0, 0, 0) - 0.0004, utc(2026, 3, 10, 0, 0, 0)}},
        // Local days that are not UTC days; the spring change to summer time at 02:00.
        {"Europe/Berlin",
         {utc(2026, 3, 29, 22, 30, 0), utc(2026, 3, 29, 21, 59, 59), utc(2026, 3, 29, 1, 30, 0),
          utc(2026, 3, 29, 0, 59, 0), utc(2026, 3, 28, 23, 30, 0), utc(2026, 3, 28, 22, 59, 0),
          utc(2026, 3, 28, 12, 0, 0), utc(2026, 3, 29, 22, 0, 0), utc(2026, 3, 29, 21, 59, 59.999)}},
        // Summer time began at midnight (no 00:00 on 4 November) and ended at midnight (23:00 on
        // 16 February twice).
        {"America/Sao_Paulo",
         {utc(2019, 2, 17, 3, 30, 0), utc(2019, 2, 17, 3, 0, 0), utc(2019, 2, 17, 2, 59, 59),
          utc(2019, 2, 17, 2, 30, 0), utc(2019, 2, 17, 2, 0, 0), utc(2019, 2, 17, 1, 59, 59),
          utc(2019, 2, 17, 1, 30, 0), utc(2019, 2, 16, 2, 0, 0), utc(2019, 2, 16, 1, 59, 59),
          utc(2018, 11, 4, 3, 30, 0), utc(2018, 11, 4, 3, 0, 0), utc(2018, 11, 4, 2, 59, 59),
          utc(2018, 11, 3, 3, 0, 0), utc(2018, 11, 3, 2, 59, 59)}},
        // 30 December 2011 was skipped.
        {"Pacific/Apia",
         {utc(2011, 12, 31, 10, 30, 0), utc(2011, 12, 30, 10, 0, 0), utc(2011, 12, 30, 9, 59, 59),
          utc(2011, 12, 30, 9, 30, 0), utc(2011, 12, 29, 10, 0, 0), utc(2011, 12, 29, 9, 59, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Set before both the build and the reference grouping, since each reads the default zone;
        // they can only agree if they work in the same one.
        ASSERT_TRUE(platform::setDefaultTimeZone(c.zone));
        std::vector<std::shared_ptr<CARespFile>> files;
        for (const double t : c.times) {
            // The id is the position in the list counted from 1, taken before the push. A wrong id
            // in a failure message thus points straight at an entry of `times`.
            auto photo = gridPhoto(static_cast<std::int64_t>(files.size()) + 1, 0);
            if (std::isnan(t)) {
                // A fresh record replaces the one from gridPhoto, which already carries a
                // lastOpTime; this one must have no date whatever.
                photo = std::make_shared<CARespFile>();
                photo->fileId = static_cast<std::int64_t>(files.size()) + 1;
            } else {
                photo->setLastOpTime(platform::Date{t});
            }
            files.push_back(std::move(photo));
        }
        build(files);
        std::vector<std::pair<std::string, std::vector<std::int64_t>>> grouped;
        for (const auto& group : worker->dateImagesList) {
            // The date is dereferenced for every group, so the group of undated records must hold
            // a date object too, one whose key is "--" as in the reference.
            auto& day = grouped.emplace_back(DateImageListWorker::dayKeyOf(*group->date), std::vector<std::int64_t>{});
            for (const auto& file : *group->imageFiles) day.second.push_back(std::static_pointer_cast<CARespFile>(file.object())->fileId);
            // Must also hold for the undated group and for days whose midnight is missing or comes
            // twice.
            EXPECT_EQ(worker->FindDateImagesByRankDate(*group->date), group);
        }
        // Compares the order of the days, the order of the photos within each and the day keys in
        // one go.
        EXPECT_EQ(grouped, daysFormattedOneByOne(files));
    }
    // The days themselves, written out where the zone's changes fall at midnight.
    ASSERT_TRUE(platform::setDefaultTimeZone("America/Sao_Paulo"));
    // The first is 00:00 on 17 February at UTC-3 and the second 23:59:59 on the 16th. The third is
    // 23:30 on the 16th at UTC-2, before the hour was repeated. The fourth is 01:00 on 4 November,
    // the first instant of that day, and the fifth 23:59:59 on the 3rd.
    const std::vector<double> around = {utc(2019, 2, 17, 3, 0, 0), utc(2019, 2, 17, 2, 59, 59), utc(2019, 2, 17, 1, 30, 0),
                                        utc(2018, 11, 4, 3, 0, 0), utc(2018, 11, 4, 2, 59, 59)};
    std::vector<std::shared_ptr<CARespFile>> files;
    for (std::size_t i = 0; i < around.size(); ++i) {
        files.push_back(gridPhoto(static_cast<std::int64_t>(i) + 1, 0));
        files.back()->setLastOpTime(platform::Date{around[i]});
    }
    build(files);
    std::vector<std::string> keys;
    for (const auto& group : worker->dateImagesList) keys.push_back(DateImageListWorker::dayKeyOf(*group->date));
    // Five instants but four keys, because the second and third share 16 February. Literal keys
    // catch an error that the worker and the reference formatter would have in common.
    EXPECT_EQ(keys, (std::vector<std::string>{"2019-02-17", "2019-02-16", "2018-11-04", "2018-11-03"}));
}

TEST_F(DateImageGridTest, PositionsOutsideThePhotosGiveNoRecord) {
    worker->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    // Five photos of one day and one of the day before; with the search row in front the days
    // become sections 1 and 2.
    build({gridPhoto(1, 2), gridPhoto(2, 2), gridPhoto(3, 2), gridPhoto(4, 2), gridPhoto(5, 2), gridPhoto(6, 3)});
    // Section 0 is the search row; day 1 has rows [1..4], [5]; day 2 [6].
    struct Case {
        std::int64_t section, row, position, id;   // id 0: none
    };
    // The first four hit a photo, the rest miss: position 1 in the one-photo row [5], an index of
    // -1 at each level, section 3 after the last, row 2 after the last, and the search row, which
    // exists but holds no photo. Photo ids start at 1, which leaves 0 free to mean none.
    const Case cases[] = {{1, 0, 0, 1}, {1, 0, 3, 4}, {1, 1, 0, 5}, {2, 0, 0, 6}, {1, 1, 1, 0}, {1, -1, 0, 0},
                          {-1, 0, 0, 0}, {1, 0, -1, 0}, {3, 0, 0, 0},  {1, 2, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.row << "/" << c.position);
        const auto file = worker->getFileForIndex3D(c.section, c.row, c.position);
        EXPECT_EQ(file ? file->fileId : 0, c.id);
    }
    // The answer follows the order asked for, not the order on screen, and drops an index without
    // a photo: 6, nothing, 3 becomes {6, 3}.
    const auto files = worker->getFilesFromIndexes(
        {SelectIndex::icon(2, 0, 0), SelectIndex::icon(1, 1, 1), SelectIndex::icon(1, 0, 2)});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->fileId, 6);
    EXPECT_EQ(files[1]->fileId, 3);
    // forRow takes the row first and the section second, the reverse of SelectIndex::icon: (0, 1)
    // is the first strip of section 1, whose last photo is 4.
    EXPECT_EQ(worker->getFirstFileAtIndexPath(platform::ui::IndexPath::forRow(1, 1))->fileId, 5);
    EXPECT_EQ(worker->getLastFileAtIndexPath(platform::ui::IndexPath::forRow(0, 1))->fileId, 4);
    EXPECT_FALSE(worker->getLastFileAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));

    // A tap reaches the delegate; without one nothing happens.
    const auto strip = std::static_pointer_cast<DateImageListItemData>(
        worker->currentListWokerData()->sectionDataList[1]->itemDataList[1]);
    // The block is set by the build even while no delegate is there, so calling it then has to be
    // harmless.
    strip->multiImageitemWorkerData->selectActionBlock(worker->getFileForIndex3D(1, 1, 0));
    auto delegate = std::make_shared<RecordingGridDelegate>();
    worker->lwDelegate = delegate;
    // The delegate was assigned after the build, yet the same block reaches it. The block
    // therefore has to look up the delegate at the tap instead of capturing it at the build.
    strip->multiImageitemWorkerData->selectActionBlock(worker->getFileForIndex3D(1, 1, 0));
    EXPECT_EQ(delegate->tapped, (std::vector<std::int64_t>{5}));
}

TEST_F(DateImageGridTest, OnlyThePhotosOfAStripAreSelectableAndOnlyInMultiSelect) {
    build({gridPhoto(1, 2), gridPhoto(2, 2), gridPhoto(3, 2)});
    auto selectable = std::make_shared<DateImageListSelectabel>();
    selectable->setListWorkerData(worker->currentListWokerData(), true);
    const auto& section = worker->currentListWokerData()->sectionDataList[0];
    EXPECT_FALSE(selectable->isSelectableForItemData(*section->headerData));
    // Outside multi-select nothing can be ticked, though the strip already reports its three
    // photos: the count describes the data, the selectable state the mode.
    EXPECT_FALSE(selectable->isSelectableForItemDataIconPos(*section->itemDataList[0], 0));
    EXPECT_EQ(selectable->iconCountForItemData(*section->itemDataList[0]), 3);
    EXPECT_TRUE(selectable->allSelectableIndexes().empty());

    selectable->setSelectedState(true);
    // In multi-select the header counts as selectable but has no icons, so the list of all indexes
    // holds the strip's three positions and none for the header.
    EXPECT_TRUE(selectable->isSelectableForItemData(*section->headerData));
    EXPECT_EQ(selectable->iconCountForItemData(*section->headerData), 0);
    EXPECT_EQ(selectable->allSelectableIndexes(),
              (std::vector<SelectIndex>{SelectIndex::icon(0, 0, 0), SelectIndex::icon(0, 0, 1), SelectIndex::icon(0, 0, 2)}));
    // The strip has photos at positions 0 to 2; the fourth place of the row is empty and must be
    // refused.
    EXPECT_FALSE(selectable->isSelectableForItemDataIconPos(*section->itemDataList[0], 3));

    // The timeline's selectable refuses a placeholder position.
    const auto strip = std::static_pointer_cast<DateImageListItemData>(section->itemDataList[0]);
    // The section data is shared, so the hole made here is seen by the second selectable. It has
    // to come after the checks above, which need three photos.
    strip->multiImageitemWorkerData->images[1] = nullptr;
    auto photos = std::make_shared<DatePhotosListSelectabel>();
    photos->setListWorkerData(worker->currentListWokerData(), true);
    photos->setSelectedState(true);
    // The photo after the hole keeps position 2; positions are places in the row, not a running
    // count of the photos left.
    EXPECT_EQ(photos->allSelectableIndexes(),
              (std::vector<SelectIndex>{SelectIndex::icon(0, 0, 0), SelectIndex::icon(0, 0, 2)}));
}

TEST_F(DateImageGridTest, StripsShowTheirPhotosAndDropLateAnswersForAnotherRecord) {
    std::vector<std::pair<std::int64_t, LocalThumbnailManager::ResultBlock>> asked;
    // Keeps each callback instead of answering it, so the test decides when and from which thread
    // a thumbnail arrives.
    LocalThumbnailManager::setSource([&](const std::shared_ptr<CARespFile>& file, LocalThumbnailManager::ResultBlock block) {
        asked.emplace_back(file->fileId, std::move(block));
    });
    DateImageListMultiImageItemWorker rows;
    const auto cell = std::dynamic_pointer_cast<DateImageListMultiImageCell>(rows.newItemView({}));
    ASSERT_TRUE(cell);
    // The four views exist before any photo is set; showing a row only hides or reveals them.
    // Position 4 has no view and gives null.
    ASSERT_EQ(cell->imageViewArray.size(), 4u);
    EXPECT_FALSE(cell->getImageViewAtPositon(4));
    auto visible = [&] {
        std::vector<bool> shown;
        for (const auto& view : cell->imageViewArray) shown.push_back(!view->isHidden());
        return shown;
    };
    // One cell is used for rows of one to four photos, so views hidden for a short row must come
    // back for a longer one.
    for (std::size_t count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        std::vector<ObjectPtr> records;
        for (std::size_t i = 0; i < count; ++i) records.push_back(gridPhoto(static_cast<std::int64_t>(i + 1), 1));
        cell->setImages(records);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(visible()[i], i < count);
    }
    // The cell is reused for another row of one photo before the first answers arrive.
    asked.clear();
    // The list of requests was just emptied, so asked[0] and asked[1] belong to photos 10 and 11,
    // and the next request, for photo 20, will be asked[2].
    cell->setImages({gridPhoto(10, 1), gridPhoto(11, 1)});
    ASSERT_EQ(asked.size(), 2u);
    cell->prepareForReuse();
    cell->setImages({gridPhoto(20, 1)});
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false, false}));
    const auto red = platform::Image::fromColor(platform::Color::rgb(255, 0, 0), {4, 4});
    const auto blue = platform::Image::fromColor(platform::Color::rgb(0, 0, 255), {4, 4});
    // The first view now stands for photo 20. Without a check of the record, the late answer for
    // photo 10 would put a wrong picture into the reused cell.
    asked[0].second(red);   // for photo 10, late
    EXPECT_FALSE(cell->firstImageView->image());
    asked[2].second(blue);  // for photo 20
    EXPECT_DOUBLE_EQ(gridBlue(cell->firstImageView->image()), 1.0);
    // An answer from another thread is moved to the main thread.
    cell->setImages({gridPhoto(30, 1)});
    // The thread is joined before the main loop runs, so the answer is already queued when
    // runUntilIdle looks for work.
    std::thread([block = asked.back().second, red] { block(red); }).join();
    platform::RunLoop::main().runUntilIdle();
    // Blue falls from 1.0 to 0.0, which shows that the red picture replaced that of photo 20; a
    // missing image would give -1.
    EXPECT_DOUBLE_EQ(gridBlue(cell->firstImageView->image()), 0.0);
    EXPECT_TRUE(cell->firstImageView->image());

    // Taps hand over the record at the view's tag.
    std::vector<std::int64_t> tapped;
    cell->selectActionBlock = [&](const std::shared_ptr<CARespFile>& file) { tapped.push_back(file->fileId); };
    cell->setImages({gridPhoto(40, 1), gridPhoto(41, 1)});
    // View 1 holds photo 41. View 2 is hidden and has no record, so a tap on it must not call the
    // block: one id is recorded, not two.
    cell->tapOnImageView(1);
    cell->tapOnImageView(2);
    EXPECT_EQ(tapped, (std::vector<std::int64_t>{41}));
}

TEST_F(DateImageGridTest, HeightsAndTheDayHeaderInMultiSelect) {
    EXPECT_DOUBLE_EQ(DateImageListMultiImageCell::cellHeight(), 75);
    platform::ui::Screen::main().selectDevice("phone-4.7");
    // The height grows with the screen width: 75 points at 320 become 75 * 375 / 320 = 87.890625
    // at 375.
    EXPECT_DOUBLE_EQ(DateImageListMultiImageCell::cellHeight(), 87.890625);
    DateImageListMultiImageItemWorker rows;
    // Rows and headers have a fixed height that does not depend on their data, so null must be
    // accepted.
    EXPECT_DOUBLE_EQ(rows.heightForItemData(nullptr), 87.890625);
    DateImageListHeaderItemWorker headers;
    EXPECT_DOUBLE_EQ(headers.heightForItemData(nullptr), 25);
    EXPECT_EQ(headers.itemIdentify(), "DateImageListHeaderView");

    const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(headers.newHeaderItemView(0));
    ASSERT_TRUE(header);
    auto data = std::make_shared<DateImageListHeaderItemWorkerData>();
    // Thirty days before 10 March is 8 February, old enough for the header to show a date instead
    // of a day's name.
    data->date = std::make_shared<GroupSpaceDate>(platform::Date{kGridNow - 30 * kGridDay});
    std::vector<std::string> chosen;
    data->selectDateBlock = [&](const std::string& title) { chosen.push_back(title); };
    headers.updateHeaderItem(header, data);
    EXPECT_EQ(header->firstDateLabel->text(), "2026-02-08");
    EXPECT_DOUBLE_EQ(header->firstDateLabel->frame().x(), 13);
    header->date_Click();
    EXPECT_EQ(chosen, (std::vector<std::string>{"2026-02-08"}));

    // Multi-select moves the title from 13 to 30 points and turns off the header's own touch
    // handling; leaving the mode must undo both.
    header->processEnableMutilSelect(true);
    EXPECT_DOUBLE_EQ(header->firstDateLabel->frame().x(), 30);
    EXPECT_FALSE(header->isUserInteractionEnabled());
    header->processEnableMutilSelect(false);
    EXPECT_DOUBLE_EQ(header->firstDateLabel->frame().x(), 13);
    EXPECT_TRUE(header->isUserInteractionEnabled());
    // An empty title ignores taps.
    header->firstDateLabel->setText("");
    // The data still holds its date, so this shows that the tap goes by the label's current text.
    // The one title recorded earlier stays the only one.
    header->date_Click();
    EXPECT_EQ(chosen.size(), 1u);
}

}  // namespace
