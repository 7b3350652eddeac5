// The year overview's worker: covers grouped under the listed years, a section per year with
// covers, months in their slots and colours, and taps reported with the slot's month.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/AlbumYearListWorker.h"
#include "platform/foundation/date.h"
#include "storage/Util.h"

namespace {

// Keeps the reported cover data in tap order, including entries whose cover is null.
class YearWorkerRecordingDelegate : public AlbumYearListWorkerDelegate {
public:
    void didSelectedMonthCover(const std::shared_ptr<MonthCoverData>& cover) override { chosen.push_back(cover); }
    std::vector<std::shared_ptr<MonthCoverData>> chosen;
};

// Without a year and month the cover has no shoot time. Otherwise it is dated noon on the 8th, far
// enough from either end of the month that no time zone can move it into another one.
std::shared_ptr<CARespPhotoCoverFile> yearWorkerCover(std::optional<std::pair<int, int>> yearMonth) {
    auto cover = std::make_shared<CARespPhotoCoverFile>();
    if (yearMonth) cover->shootTime = platform::Calendar().date({yearMonth->first, yearMonth->second, 8, 12, 0, 0, 0});
    return cover;
}

std::shared_ptr<CloudPhotoYearDate> yearWorkerYear(std::int64_t year) {
    auto entry = std::make_shared<CloudPhotoYearDate>();
    entry->year = year;
    return entry;
}

// Returns null if the row is of another type, while a section or row out of range throws through
// at().
std::shared_ptr<YearImageListItemWorkerData> yearWorkerRow(const ListWorkerData& data, std::size_t section, std::size_t row) {
    const auto item = std::dynamic_pointer_cast<YearImageListItemData>(data.sectionDataList.at(section)->itemDataList.at(row));
    return item ? item->yearImageListItemWorkerData : nullptr;
}

TEST(AlbumYearListWorker, GroupsCoversUnderListedYearsAndPlacesEachMonthInItsSlot) {
    auto worker = std::make_shared<AlbumYearListWorker>();
    const auto delegate = std::make_shared<YearWorkerRecordingDelegate>();
    worker->albumYearLWDelegate = delegate;
    // The listed years must be in place before updateSourceList, which groups the covers under
    // them.
    worker->timeStructureList = {yearWorkerYear(2016), yearWorkerYear(2015), yearWorkerYear(2014)};
    const auto october = yearWorkerCover(std::pair{2015, 10});
    const auto march = yearWorkerCover(std::pair{2015, 3});
    const auto january = yearWorkerCover(std::pair{2014, 1});
    // Newest first: a cover newer than every listed year and one without a shoot time are dropped.
    worker->updateSourceList({yearWorkerCover(std::pair{2018, 5}), yearWorkerCover(std::nullopt), october, march, january});

    const auto data = worker->currentListWokerData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sectionDataList.size(), 2u);   // 2016 has no cover, so no section
    const auto header = std::dynamic_pointer_cast<YearImageListHeaderItemData>(data->sectionDataList[0]->headerData);
    ASSERT_TRUE(header && header->headerWorkerData->yearDate);
    EXPECT_EQ(header->headerWorkerData->yearDate->year, 2015);
    EXPECT_EQ(worker->sectionForYear(2015), 0);
    EXPECT_EQ(worker->sectionForYear(2014), 1);
    // A year without a section gives 0, just like the first section, so the result alone does not
    // tell whether the year was found.
    EXPECT_EQ(worker->sectionForYear(2016), 0);
    EXPECT_EQ(worker->sectionForYear(1999), 0);

    ASSERT_EQ(data->sectionDataList[0]->itemDataList.size(), 3u);
    // A year has three rows of four slots, and the month is row * 4 + slot + 1: row 2, slot 1 is
    // October. Months without a cover still have a cell, with a null cover.
    for (std::size_t row = 0; row < 3; ++row)
        for (std::int64_t slot = 0; slot < 4; ++slot) {
            const auto cell = yearWorkerRow(*data, 0, row)->coverDataAtIndex(slot);
            ASSERT_TRUE(cell);
            const std::int64_t month = static_cast<std::int64_t>(row) * 4 + slot + 1;
            EXPECT_EQ(cell->month, month);
            EXPECT_EQ(cell->cover, month == 3 ? march : month == 10 ? october : nullptr) << month;
        }
    EXPECT_EQ(yearWorkerRow(*data, 1, 0)->coverDataAtIndex(0)->cover, january);
    // Slots run from 0 to 3; the next one gives null and does not spill over into the following
    // row.
    EXPECT_FALSE(yearWorkerRow(*data, 0, 0)->coverDataAtIndex(4));

    // A tap reports the slot's month, with or without a cover (the screen ignores the latter).
    yearWorkerRow(*data, 0, 0)->cellClickBlock(nullptr, 2);
    yearWorkerRow(*data, 0, 0)->cellClickBlock(nullptr, 0);
    ASSERT_EQ(delegate->chosen.size(), 2u);
    EXPECT_EQ(delegate->chosen[0]->cover, march);
    EXPECT_FALSE(delegate->chosen[1]->cover);
}

TEST(AlbumYearListWorker, MonthColoursFollowTheFixedTableAndNoNeighboursShareOne) {
    const AlbumYearListWorker worker;
    EXPECT_EQ(worker.getCoverBgColor(1), Util::colorFromHexRGB("fdfaf3"));
    EXPECT_EQ(worker.getCoverBgColor(3), Util::colorFromHexRGB("faf8f5"));
    EXPECT_EQ(worker.getCoverBgColor(10), Util::colorFromHexRGB("fcf4ee"));
    EXPECT_EQ(worker.getCoverBgColor(12), Util::colorFromHexRGB("f7f3eb"));
    // Months outside 1 to 12 have no colour, so callers must allow for an empty result.
    for (const std::int64_t outside : {0, 13, -1}) EXPECT_FALSE(worker.getCoverBgColor(outside)) << outside;
    for (std::int64_t month = 1; month <= 12; ++month) {
        // Months 4, 8 and 12 end a row, so the month after them is not their neighbour and may
        // share the colour.
        if (month % 4 != 0) EXPECT_NE(worker.getCoverBgColor(month), worker.getCoverBgColor(month + 1)) << month;
        // month + 4 is the slot directly below; the last row, from month 9 on, has none.
        if (month <= 8) EXPECT_NE(worker.getCoverBgColor(month), worker.getCoverBgColor(month + 4)) << month;
    }
}

// The only cover belongs to a year that is not listed. The list data must still exist, just
// without sections, and no group may be left behind in allyearCover.
TEST(AlbumYearListWorker, NoYearWithCoversGivesAnEmptyList) {
    auto worker = std::make_shared<AlbumYearListWorker>();
    worker->timeStructureList = {yearWorkerYear(2015)};
    worker->updateSourceList({yearWorkerCover(std::pair{2014, 2})});
    ASSERT_TRUE(worker->currentListWokerData());
    EXPECT_TRUE(worker->currentListWokerData()->sectionDataList.empty());
    EXPECT_TRUE(worker->allyearCover.empty());
}

}  // namespace
