// The emulator's time structure, day pages and covers west of UTC: a day runs from local midnight
// to local midnight, so an evening photo stays on its day though it is the next day in UTC.
#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "photos/service/CloudPhotoDate.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;

class TimelineEmulatorWestTest : public TimelineTest {
protected:
    const char* zone() const override { return "America/New_York"; }

    template <class List>
    List structure(int type) {
        Arrivals<List> heard;
        manager().queryTimeStrutureListType(type, [&](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError>) {
            heard.put(std::get<List>(lists));
        });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : List{};
    }
    std::vector<std::int64_t> coverIds(std::int64_t timeType, platform::Date begin, platform::Date end) {
        Arrivals<std::vector<std::int64_t>> heard;
        CAGetListPhotoCoverBlock().getListPhotoCover(
            {.beginDate = begin, .endDate = end, .timeType = timeType},
            [&](std::shared_ptr<CARespGetListPhotoCover> reply, const CloudAPIError&) {
                std::vector<std::int64_t> ids;
                if (reply)
                    for (const auto& cover : reply->coverFileArray) ids.push_back(cover->coverId);
                heard.put(ids);
            });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : std::vector<std::int64_t>{};
    }
};

TEST_F(TimelineEmulatorWestTest, DaysSplitAtLocalMidnightInTheStructureThePagesAndTheCovers) {
    const auto evening = addPhoto("evening.jpg", at(2016, 4, 30, 23, 30));   // 03:30 UTC on 1 May
    const auto morning = addPhoto("morning.jpg", at(2016, 5, 1, 0, 10));
    addPhoto("later.jpg", at(2016, 5, 1, 21));

    const auto days = structure<CloudPhotoDayList>(0);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(std::tuple(days[0]->year(), days[0]->month(), days[0]->day(), days[0]->count), std::tuple(2016, 5, 1, 2));
    EXPECT_EQ(std::tuple(days[1]->year(), days[1]->month(), days[1]->day(), days[1]->count), std::tuple(2016, 4, 30, 1));
    const auto months = structure<CloudPhotoMonthList>(1);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0]->year * 100 + months[0]->month, 201605);
    EXPECT_EQ(months[1]->year * 100 + months[1]->month, 201604);
    const auto years = structure<CloudPhotoYearList>(2);
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(years[0]->year, 2016);

    // The evening's page holds only the evening photo.
    const auto answers = std::make_shared<Arrivals<ListAnswer>>();
    manager().queryHaveTimePhotoFileListForDate(days[1]->date, 1, 0, 0, true, collect(answers));
    ASSERT_TRUE(answers->waitFor(1));
    const auto page = answers->items()[0];
    ASSERT_TRUE(page.day && page.day->size() == 1 && page.day->front());
    EXPECT_EQ(page.day->front()->fileId, evening);

    EXPECT_THAT(coverIds(1, at(2016, 4, 1, 0), at(2016, 5, 31, 0)), ElementsAre(20160501, 20160430));
    EXPECT_THAT(coverIds(2, at(2016, 1, 1, 0), at(2016, 12, 31, 0)), ElementsAre(201605, 201604));
    EXPECT_NE(morning, evening);
}

}  // namespace
}  // namespace timelinetest
