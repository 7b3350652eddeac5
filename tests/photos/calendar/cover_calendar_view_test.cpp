// The cover calendar on its own: months from the data source (deduplicated, newest first), the day
// grid of each month from Monday, covers by day, which days can be tapped, and scrolling to a month.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photos/calendar/CalendarExtension.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/calendar/CoverCalendarView.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "storage/LocalThumbnailManager.h"
#include "platform/foundation/date.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"

namespace {

class CoverCalendarSource : public CoverCalendarDataSource, public CoverCalendarDelegate {
public:
    std::vector<platform::Date> monthDatasForCalendar(CoverCalendarView&) override { return months; }
    bool implementsImagesForMonth() const override { return true; }
    std::optional<CoverCalendarImages> calendarImagesForMonth(CoverCalendarView&, platform::Date month) override {
        CoverCalendarImages found;
        for (const auto& cover : covers)
            if (cal_isEqualToDateForMonth(cover->date, month)) found.push_back(cover);
        if (found.empty()) return std::nullopt;
        return found;
    }
    void calendarDidSelectDate(CoverCalendarView&, platform::Date date) override { selected.push_back(date); }
    std::vector<platform::Date> months;
    CoverCalendarImages covers;
    std::vector<platform::Date> selected;
};

class CoverCalendarViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::setDefaultTimeZone(GetParam()));
        calendar = CoverCalendarView::create(platform::Rect(0, 0, 320, 504));
        calendar->dataSource = source;
        calendar->delegate = source;
    }
    void TearDown() override {
        calendar.reset();
        cal_sharedCalendar().setFirstWeekday(1);
        platform::setDefaultTimeZone("");
    }
    static platform::Date stamp(int y, int m, int d) { return cal_dateWithYearMonthDay(y, m, d); }

    std::shared_ptr<CoverCalendarSource> source = std::make_shared<CoverCalendarSource>();
    std::shared_ptr<CoverCalendarView> calendar;
};

TEST_P(CoverCalendarViewTest, MonthsAreListedOnceNewestFirstWithDayGridsFromMonday) {
    source->months = {stamp(2015, 3, 9), stamp(2021, 2, 1), stamp(2015, 3, 20)};
    calendar->reloadMonthDatas();
    ASSERT_EQ(calendar->monthDatas.size(), 2u);
    EXPECT_EQ(calendar->monthDatas[0], stamp(2021, 2, 1));
    EXPECT_EQ(calendar->monthDatas[1], stamp(2015, 3, 9));   // the first date of a month wins
    EXPECT_EQ(calendar->numberOfItemsInSection(0), 28);      // February 2021 starts on a Monday
    EXPECT_EQ(calendar->numberOfItemsInSection(1), 42);      // March 2015 starts on a Sunday
    for (int item = 0; item < 6; ++item)
        EXPECT_EQ(dayDescription(*calendar->getDateForIndexPath({1, item})), "2015-2-" + std::to_string(23 + item));
    EXPECT_EQ(calendar->indexPathForDate(stamp(2015, 3, 7)), platform::ui::IndexPath::forItem(12, 1));
    EXPECT_FALSE(calendar->scrollToDate(stamp(2016, 1, 1), false));
    EXPECT_TRUE(calendar->scrollToDate(stamp(2015, 3, 15), false));

    // Seven cells a row: Sunday 15 March 2015 shares its row with Monday the 9th.
    calendar->layoutIfNeeded();
    const auto layout = calendar->collectionViewFlowLayout.lock();
    calendar->collectionView.lock()->layoutIfNeeded();
    const auto monday = layout->layoutAttributesForItemAtIndexPath(*calendar->indexPathForDate(stamp(2015, 3, 9)));
    const auto sunday = layout->layoutAttributesForItemAtIndexPath(*calendar->indexPathForDate(stamp(2015, 3, 15)));
    ASSERT_TRUE(monday && sunday);
    EXPECT_EQ(sunday->frame.y(), monday->frame.y());
    EXPECT_GT(sunday->frame.x(), monday->frame.x());

    calendar->setMonthSortType(1);
    EXPECT_EQ(calendar->monthDatas[0], stamp(2015, 3, 9));
}

TEST_P(CoverCalendarViewTest, CoveredDaysCanBeTappedAndAnEmptyAnswerClearsTheMonth) {
    source->months = {stamp(2015, 3, 1)};
    source->covers = {CoverCalendarCellImage::imageWithName("", stamp(2015, 3, 7))};
    calendar->reloadMonthDatas();
    calendar->reloadDataForMonth(stamp(2015, 3, 1));
    EXPECT_TRUE(calendar->getImageForDate(stamp(2015, 3, 7)));
    EXPECT_FALSE(calendar->getImageForDate(stamp(2015, 3, 8)));
    calendar->layoutIfNeeded();
    const auto grid = calendar->collectionView.lock();
    grid->layoutIfNeeded();
    const auto covered = grid->cellForItemAtIndexPath(*calendar->indexPathForDate(stamp(2015, 3, 7)));
    const auto bare = grid->cellForItemAtIndexPath(*calendar->indexPathForDate(stamp(2015, 3, 8)));
    const auto outside = std::dynamic_pointer_cast<CoverCalendarCell>(grid->cellForItemAtIndexPath({0, 0}));   // 23 February
    ASSERT_TRUE(covered && bare && outside);
    EXPECT_FALSE(outside->date);   // cleared: no day, no cover
    EXPECT_EQ(outside->contentView()->backgroundColor(), platform::Color::white());
    auto& bridge = dynamic_cast<platform::ui::CollectionViewDelegate&>(*grid->delegate());
    EXPECT_FALSE(bridge.collectionViewShouldSelectItemAtIndexPath(*grid, {0, 0}));
    EXPECT_FALSE(bridge.collectionViewShouldSelectItemAtIndexPath(*grid, *calendar->indexPathForDate(stamp(2015, 3, 8))));
    ASSERT_TRUE(bridge.collectionViewShouldSelectItemAtIndexPath(*grid, *calendar->indexPathForDate(stamp(2015, 3, 7))));
    bridge.collectionViewDidSelectItemAtIndexPath(*grid, *calendar->indexPathForDate(stamp(2015, 3, 7)));
    EXPECT_EQ(source->selected, std::vector<platform::Date>{stamp(2015, 3, 7)});

    source->covers.clear();
    calendar->reloadDataForMonth(stamp(2015, 3, 20));
    EXPECT_FALSE(calendar->getImageForDate(stamp(2015, 3, 7)));
}

// The month in view is estimated from the offset at six rows a month: past the last month's end it
// stays the last month.
TEST_P(CoverCalendarViewTest, ScrollingPastTheEndKeepsTheLastMonthInView) {
    source->months = {stamp(2015, 5, 1), stamp(2015, 4, 1), stamp(2015, 3, 1)};
    calendar->reloadMonthDatas();
    calendar->curMonth = calendar->monthDatas.front();
    const auto grid = calendar->collectionView.lock();
    ASSERT_TRUE(grid);
    grid->setContentOffset({0, 100000});
    ASSERT_TRUE(calendar->curMonth);
    EXPECT_EQ(*calendar->curMonth, stamp(2015, 3, 1));
}

// A day cell reused for another day drops the cover that arrives late for the first one.
TEST_P(CoverCalendarViewTest, ALateCoverForADayTheCellNoLongerShowsIsDropped) {
    std::vector<LocalThumbnailManager::ResultBlock> asked;
    LocalThumbnailManager::setSource([&](const std::shared_ptr<CARespFile>&, LocalThumbnailManager::ResultBlock block) {
        asked.push_back(std::move(block));
    });
    auto coverOf = [](std::int64_t id, platform::Date day) {
        auto file = std::make_shared<CARespPhotoCoverFile>();
        file->fileId = id;
        auto cover = CoverCalendarCellImage::imageWithFile(file, day);
        cover->coverFile = file;
        return cover;
    };
    auto cell = std::make_shared<CoverCalendarCell>();
    cell->setCalendarImage(coverOf(7, stamp(2015, 3, 7)));
    cell->setCalendarImage(coverOf(8, stamp(2015, 3, 8)));
    ASSERT_EQ(asked.size(), 2u);
    const auto red = platform::Image::fromColor(platform::Color::rgb(255, 0, 0), {4, 4});
    const auto blue = platform::Image::fromColor(platform::Color::rgb(0, 0, 255), {4, 4});
    const auto view = cell->imageView.lock();
    ASSERT_TRUE(view);
    asked[0](red);   // for 7 March, late
    EXPECT_TRUE(view->image().isNull());
    asked[1](blue);
    EXPECT_FALSE(view->image().isNull());
    LocalThumbnailManager::setSource({});
}

INSTANTIATE_TEST_SUITE_P(Zones, CoverCalendarViewTest, ::testing::Values("Asia/Shanghai", "America/New_York"),
                         [](const auto& info) { return std::string(info.param[1] == 's' ? "East" : "West"); });

}  // namespace
