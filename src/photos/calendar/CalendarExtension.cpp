/*
 * Does date arithmetic on day stamps by passing calls to one shared UTC calendar, and converts
 * between stamps and local days by pairing it with a second calendar in the device zone. Single
 * date parts are read through calendarExtParts, and the subtracting functions call their adding
 * counterparts with a negated count. The shared calendar can be changed, so a new first weekday
 * alters week results for all callers. cal_stringWithFormat stands apart, since it formats in the
 * device zone.
 */
#include "photos/calendar/CalendarExtension.h"

#include "platform/foundation/date.h"

namespace {

platform::DateComponents calendarExtParts(platform::Date date) { return cal_sharedCalendar().components(date); }

}  // namespace

// Made on first use and never freed, so it stays usable while other statics are being destroyed.
platform::Calendar& cal_sharedCalendar() {
    static auto* shared = new platform::Calendar("UTC");
    return *shared;
}

// Takes a day stamp, so the present instant is first turned into the stamp of its local day. At
// 07:00 on 2 March in UTC+8 it is still 1 March in UTC, but the stamp of 2 March is the one that
// matches.
bool isToday(platform::Date date) {
    return cal_isEqualToDateForDay(date, cal_dayStampForLocalDate(platform::currentDate()));
}

std::int64_t cal_year(platform::Date date) { return calendarExtParts(date).year; }
std::int64_t cal_month(platform::Date date) { return calendarExtParts(date).month; }
std::int64_t cal_day(platform::Date date) { return calendarExtParts(date).day; }
std::int64_t cal_hour(platform::Date date) { return calendarExtParts(date).hour; }
std::int64_t cal_minute(platform::Date date) { return calendarExtParts(date).minute; }
std::int64_t cal_second(platform::Date date) { return calendarExtParts(date).second; }
std::int64_t cal_weekday(platform::Date date) { return calendarExtParts(date).weekday; }
std::int64_t cal_weekOfYear(platform::Date date) { return cal_sharedCalendar().weekOfYear(date); }
std::int64_t cal_numberOfDaysInMonth(platform::Date date) { return cal_sharedCalendar().daysInMonth(date); }

// A day stamp given here is read in the device zone: that of 1 March comes out as 28 February in
// UTC-5. cal_localDateForDayStamp gives a date that formats as the stamp's own day.
std::string cal_stringWithFormat(platform::Date date, const std::string& pattern) {
    return platform::DateFormatter(pattern).string(date);
}

platform::Date cal_dateByAddingYears(platform::Date date, std::int64_t years) {
    return cal_sharedCalendar().adding(date, platform::CalendarUnit::Year, years);
}
platform::Date cal_dateByAddingMonths(platform::Date date, std::int64_t months) {
    return cal_sharedCalendar().adding(date, platform::CalendarUnit::Month, months);
}
platform::Date cal_dateByAddingWeeks(platform::Date date, std::int64_t weeks) {
    return cal_sharedCalendar().adding(date, platform::CalendarUnit::WeekOfYear, weeks);
}
platform::Date cal_dateByAddingDays(platform::Date date, std::int64_t days) {
    return cal_sharedCalendar().adding(date, platform::CalendarUnit::Day, days);
}
platform::Date cal_dateBySubtractingYears(platform::Date date, std::int64_t years) {
    return cal_dateByAddingYears(date, -years);
}
platform::Date cal_dateBySubtractingMonths(platform::Date date, std::int64_t months) {
    return cal_dateByAddingMonths(date, -months);
}
platform::Date cal_dateBySubtractingWeeks(platform::Date date, std::int64_t weeks) {
    return cal_dateByAddingWeeks(date, -weeks);
}
platform::Date cal_dateBySubtractingDays(platform::Date date, std::int64_t days) {
    return cal_dateByAddingDays(date, -days);
}

std::int64_t cal_yearsFrom(platform::Date date, platform::Date other) {
    return cal_sharedCalendar().difference(other, date, platform::CalendarUnit::Year);
}
std::int64_t cal_monthsFrom(platform::Date date, platform::Date other) {
    return cal_sharedCalendar().difference(other, date, platform::CalendarUnit::Month);
}
std::int64_t cal_weeksFrom(platform::Date date, platform::Date other) {
    return cal_sharedCalendar().difference(other, date, platform::CalendarUnit::WeekOfYear);
}
// The arguments change places for the calendar, which counts from its first date to its second: 5
// March from 1 March gives 4.
std::int64_t cal_daysFrom(platform::Date date, platform::Date other) {
    return cal_sharedCalendar().difference(other, date, platform::CalendarUnit::Day);
}

bool cal_isEqualToDateForYear(platform::Date date, platform::Date other) { return cal_year(date) == cal_year(other); }

bool cal_isEqualToDateForMonth(platform::Date date, platform::Date other) {
    const auto a = calendarExtParts(date), b = calendarExtParts(other);
    return a.year == b.year && a.month == b.month;
}

// 31 December 2014 and 1 January 2015 lie in one week but compare unequal, because the years
// differ.
bool cal_isEqualToDateForWeek(platform::Date date, platform::Date other) {
    return cal_year(date) == cal_year(other) && cal_weekOfYear(date) == cal_weekOfYear(other);
}

bool cal_isEqualToDateForDay(platform::Date date, platform::Date other) {
    const auto a = calendarExtParts(date), b = calendarExtParts(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The year decides first, so January 2015 is greater than December 2014.
bool cal_isGreaterToDateForMonth(platform::Date date, platform::Date other) {
    const auto a = calendarExtParts(date), b = calendarExtParts(other);
    if (a.year != b.year) return a.year > b.year;
    return a.month > b.month;
}

// Time of day plays no part: of two instants on the same day, neither is greater.
bool cal_isGreaterToDateForDay(platform::Date date, platform::Date other) {
    const auto a = calendarExtParts(date), b = calendarExtParts(other);
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
}

std::string dayDescription(platform::Date date) {
    const auto parts = calendarExtParts(date);
    return std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" + std::to_string(parts.day);
}

std::optional<platform::Date> cal_dateFromStringFormat(std::string_view text, const std::string& pattern) {
    return platform::DateFormatter(pattern, {}, "UTC").date(text);
}

platform::Date cal_dateWithYearMonthDay(std::int64_t year, std::int64_t month, std::int64_t day) {
    platform::DateComponents parts;
    parts.year = static_cast<int>(year);
    parts.month = static_cast<int>(month);
    parts.day = static_cast<int>(day);
    // The shared calendar runs in UTC, so 00:00 of the day there is the stamp.
    if (const auto made = cal_sharedCalendar().date(parts)) return *made;
    // Parts the calendar can't turn into a date give a default Date, with no other sign to the
    // caller.
    return platform::Date{};
}

// Reads the day in the device zone, then builds it in UTC. 23:30 UTC on 28 February is already 1
// March in UTC+8 and gives 00:00 UTC on 1 March.
platform::Date cal_dayStampForLocalDate(platform::Date date) {
    const auto local = platform::Calendar().components(date);
    return cal_dateWithYearMonthDay(local.year, local.month, local.day);
}

// Swaps the zones of cal_dayStampForLocalDate. The time of day is not restored, so going to a
// stamp and back gives local midnight. If the local date can't be made, the stamp itself is
// returned.
platform::Date cal_localDateForDayStamp(platform::Date stamp) {
    const auto parts = calendarExtParts(stamp);
    platform::DateComponents local;
    local.year = parts.year;
    local.month = parts.month;
    local.day = parts.day;
    if (const auto made = platform::Calendar().date(local)) return *made;
    return stamp;
}
