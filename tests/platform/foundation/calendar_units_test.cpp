// Stepping and measuring dates in whole calendar units, and weeks from a chosen first weekday.
#include <gtest/gtest.h>

#include "platform/foundation/date.h"
#include "platform/foundation/value.h"

namespace {

// Builds an instant from UTC fields, on the hour. The result is dereferenced unchecked, so the
// fields must form a real date.
platform::Date calendarUnitsUtc(int year, int month, int day, int hour = 0) {
    return *platform::Calendar("UTC").date({year, month, day, hour, 0, 0, 0});
}

TEST(CalendarUnits, AddsWholeUnitsKeepingTheTimeAndClampingTheDay) {
    // UTC has no daylight saving changes, so a day is 24 hours in these cases.
    const platform::Calendar utc("UTC");
    struct Case {
        platform::CalendarUnit unit;
        std::int64_t amount;
        platform::Date from, expected;
    } cases[] = {
        {platform::CalendarUnit::Day, 1, calendarUnitsUtc(2015, 2, 28, 9), calendarUnitsUtc(2015, 3, 1, 9)},
        {platform::CalendarUnit::Day, -1, calendarUnitsUtc(2016, 3, 1), calendarUnitsUtc(2016, 2, 29)},
        {platform::CalendarUnit::WeekOfYear, 2, calendarUnitsUtc(2015, 12, 25), calendarUnitsUtc(2016, 1, 8)},
        {platform::CalendarUnit::Month, 1, calendarUnitsUtc(2015, 1, 31), calendarUnitsUtc(2015, 2, 28)},
        {platform::CalendarUnit::Month, -13, calendarUnitsUtc(2016, 3, 15), calendarUnitsUtc(2015, 2, 15)},
        {platform::CalendarUnit::Year, 1, calendarUnitsUtc(2016, 2, 29), calendarUnitsUtc(2017, 2, 28)},
        {platform::CalendarUnit::Day, 0, calendarUnitsUtc(2015, 3, 7, 5), calendarUnitsUtc(2015, 3, 7, 5)},
    };
    // The rows cover crossing a month or year end and clamping: 31 January plus one month becomes
    // 28 February, and 29 February 2016 plus one year becomes 28 February 2017. Minus 13 months
    // from March 2016 goes back past the year to February 2015.
    for (const auto& c : cases)
        EXPECT_EQ(utc.adding(c.from, c.unit, c.amount).secondsSince1970, c.expected.secondsSince1970)
            << static_cast<int>(c.unit) << " " << c.amount;
}

TEST(CalendarUnits, DifferencesCountWholeUnitsWithTheirSign) {
    const platform::Calendar utc("UTC");
    // The result counts from the first date to the second, so it is negative when the second is
    // earlier.
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2015, 3, 6), calendarUnitsUtc(2015, 3, 7), platform::CalendarUnit::Day), 1);
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2015, 3, 8), calendarUnitsUtc(2015, 3, 7), platform::CalendarUnit::Day), -1);
    // 23 hours are no whole day.
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2015, 3, 6, 1), calendarUnitsUtc(2015, 3, 7), platform::CalendarUnit::Day), 0);
    // Two months from 31 January would be 31 March, one day past the second date, so just one
    // month is whole.
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2015, 1, 31), calendarUnitsUtc(2015, 3, 30), platform::CalendarUnit::Month), 1);
    // Going back from 1 June 2016 to 2 June 2015 is one day short of a year. Partial units are cut
    // toward zero, giving 0 and not -1.
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2016, 6, 1), calendarUnitsUtc(2015, 6, 2), platform::CalendarUnit::Year), 0);
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2016, 6, 1), calendarUnitsUtc(2014, 6, 1), platform::CalendarUnit::Year), -2);
    // 21 days make exactly three weeks.
    EXPECT_EQ(utc.difference(calendarUnitsUtc(2015, 3, 1), calendarUnitsUtc(2015, 3, 22), platform::CalendarUnit::WeekOfYear), 3);
}

TEST(CalendarUnits, WeekOfYearFollowsTheFirstWeekday) {
    platform::Calendar utc("UTC");
    // Sunday 4 January 2015: with Sunday first it starts week 2; with Monday first it ends week 1.
    EXPECT_EQ(utc.weekOfYear(calendarUnitsUtc(2015, 1, 4)), 2);
    // Weekdays count from Sunday as 1, so 2 is Monday.
    utc.setFirstWeekday(2);
    EXPECT_EQ(utc.firstWeekday(), 2);
    EXPECT_EQ(utc.weekOfYear(calendarUnitsUtc(2015, 1, 4)), 1);
    // Monday 5 January starts the second week, which shows the boundary moved by one day.
    EXPECT_EQ(utc.weekOfYear(calendarUnitsUtc(2015, 1, 5)), 2);
    // Weekdays run from 1 to 7; a value outside that range leaves the earlier setting in place.
    utc.setFirstWeekday(9);   // ignored
    EXPECT_EQ(utc.firstWeekday(), 2);
    // Another calendar of the same zone keeps its own first weekday.
    EXPECT_EQ(platform::Calendar("UTC").weekOfYear(calendarUnitsUtc(2015, 1, 4)), 2);
}

}  // namespace
