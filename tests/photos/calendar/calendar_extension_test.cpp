// The cover calendar's date operations: day stamps, components, comparisons and differences, in a
// zone east of UTC and in one west of it.
#include <gtest/gtest.h>

#include <string>

#include "photos/calendar/CalendarExtension.h"
#include "platform/foundation/date.h"

namespace {

class CalendarExtensionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::setDefaultTimeZone(GetParam()));
        cal_sharedCalendar().setFirstWeekday(2);
    }
    void TearDown() override {
        platform::setDefaultTimeZone("");
        cal_sharedCalendar().setFirstWeekday(1);
    }
    static platform::Date stamp(int y, int m, int d) { return cal_dateWithYearMonthDay(y, m, d); }
};

TEST_P(CalendarExtensionTest, ADayStampIsMidnightUtcAndReadsBackAsItsOwnDay) {
    const auto first = stamp(2015, 3, 1);
    EXPECT_EQ(first, *platform::Calendar("UTC").date({2015, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cal_year(first), 2015);
    EXPECT_EQ(cal_month(first), 3);
    EXPECT_EQ(cal_day(first), 1);
    EXPECT_EQ(cal_weekday(first), 1);   // a Sunday
    EXPECT_EQ(cal_hour(first), 0);
    EXPECT_EQ(cal_dateFromStringFormat("2015-03-01", "yyyy-MM-dd"), first);
    EXPECT_EQ(cal_dateFromStringFormat("2015/03/01", "yyyy-MM-dd"), std::nullopt);
    EXPECT_EQ(dayDescription(stamp(2015, 3, 7)), "2015-3-7");
    EXPECT_EQ(cal_numberOfDaysInMonth(stamp(2016, 2, 10)), 29);
    EXPECT_EQ(cal_numberOfDaysInMonth(stamp(2015, 2, 28)), 28);
}

TEST_P(CalendarExtensionTest, RealInstantsBecomeTheStampOfTheirLocalDayAndBack) {
    // 23:30 on 7 March in the device zone.
    const auto late = *platform::Calendar().date({2015, 3, 7, 23, 30, 0, 0});
    EXPECT_EQ(cal_dayStampForLocalDate(late), stamp(2015, 3, 7));
    EXPECT_EQ(platform::DateFormatter("yyyy-MM-dd HH:mm").string(cal_localDateForDayStamp(stamp(2015, 3, 7))),
              "2015-03-07 00:00");
}

TEST_P(CalendarExtensionTest, ComparesAndMeasuresByTheNamedUnits) {
    EXPECT_FALSE(cal_isEqualToDateForWeek(stamp(2015, 12, 31), stamp(2016, 1, 1)));
    EXPECT_TRUE(cal_isEqualToDateForWeek(stamp(2015, 3, 2), stamp(2015, 3, 8)));    // Monday to Sunday
    EXPECT_FALSE(cal_isEqualToDateForWeek(stamp(2015, 3, 1), stamp(2015, 3, 2)));   // Sunday ends a week
    EXPECT_FALSE(cal_isGreaterToDateForMonth(stamp(2015, 6, 1), stamp(2016, 3, 1)));
    EXPECT_TRUE(cal_isGreaterToDateForMonth(stamp(2016, 3, 1), stamp(2015, 6, 1)));
    EXPECT_FALSE(cal_isGreaterToDateForMonth(stamp(2015, 6, 1), stamp(2015, 6, 30)));
    EXPECT_FALSE(cal_isGreaterToDateForDay(stamp(2015, 3, 20), stamp(2015, 5, 10)));
    EXPECT_TRUE(cal_isGreaterToDateForDay(stamp(2015, 5, 10), stamp(2015, 3, 20)));
    EXPECT_TRUE(cal_isEqualToDateForMonth(stamp(2015, 3, 1), stamp(2015, 3, 31)));
    EXPECT_FALSE(cal_isEqualToDateForYear(stamp(2015, 12, 31), stamp(2016, 1, 1)));
    EXPECT_EQ(cal_daysFrom(stamp(2015, 3, 7), stamp(2015, 3, 6)), 1);
    EXPECT_EQ(cal_daysFrom(stamp(2015, 3, 7), stamp(2015, 3, 8)), -1);
    EXPECT_EQ(cal_monthsFrom(stamp(2016, 3, 1), stamp(2015, 6, 1)), 9);
    EXPECT_EQ(cal_yearsFrom(stamp(2015, 3, 1), stamp(2016, 3, 1)), -1);
    EXPECT_EQ(cal_weeksFrom(stamp(2015, 3, 15), stamp(2015, 3, 1)), 2);
    EXPECT_EQ(cal_dateBySubtractingDays(stamp(2015, 3, 1), 6), stamp(2015, 2, 23));
    EXPECT_EQ(cal_dateBySubtractingDays(stamp(2015, 3, 1), 0), stamp(2015, 3, 1));
    EXPECT_EQ(cal_dateByAddingMonths(stamp(2015, 1, 31), 1), stamp(2015, 2, 28));
}

// Shanghai is UTC+8; New York lies west of UTC, where a stamp is still the evening before locally.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarExtensionTest, ::testing::Values("Asia/Shanghai", "America/New_York"),
                         [](const auto& info) { return std::string(info.param[0] == 'A' && info.param[1] == 's' ? "East" : "West"); });

}  // namespace
