/*
 * Checks the day count of a month for leap years, month ends and dates whose month differs between
 * zones.
 */
#include "platform/foundation/date.h"
#include "platform/foundation/value.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarDaysInMonth, CountsTheDaysOfTheDatesMonthInItsZone) {
    const platform::Calendar shanghai("Asia/Shanghai");
    struct Case {
        int year, month, day, hour;
        int days;
    };
    const Case cases[] = {
        {2016, 2, 1, 0, 29},    // leap February
        {2015, 2, 28, 23, 28},  // common February, last hour
        {2000, 2, 10, 12, 29},  // divisible by 400
        {1900, 2, 10, 12, 28},  // divisible by 100 only
        {2016, 4, 30, 23, 30},
        {2016, 12, 1, 0, 31},
    };
    for (const Case& c : cases) {
        // Fields run from year to nanosecond-sized remainder, in the calendar's own zone. Hour 23
        // on the last day would show a count that slipped into the next month.
        const auto date = shanghai.date({c.year, c.month, c.day, c.hour, 0, 0, 0});
        ASSERT_TRUE(date);
        EXPECT_EQ(shanghai.daysInMonth(*date), c.days) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(CalendarDaysInMonth, FollowsTheZoneOfTheCalendar) {
    // 2016-03-01 00:30 in Shanghai is still 29 February in UTC.
    const auto date = platform::Calendar("Asia/Shanghai").date({2016, 3, 1, 0, 30, 0, 0});
    ASSERT_TRUE(date);
    // One instant, two answers: Shanghai is already in March with 31 days, while UTC is still in
    // leap February with 29.
    EXPECT_EQ(platform::Calendar("Asia/Shanghai").daysInMonth(*date), 31);
    EXPECT_EQ(platform::Calendar("UTC").daysInMonth(*date), 29);
}

}  // namespace
