// Date arithmetic of the cover calendar and the month covers screen, all through one shared
// calendar. A calendar day is named by its day stamp, 00:00:00 UTC of that day; the shared calendar
// is Gregorian in UTC, so a stamp reads back as its own day in every device zone. Real instants
// (shoot times, dates parsed in the device zone) become stamps of their local day with
// cal_dayStampForLocalDate. Weekdays count 1 = Sunday to 7 = Saturday. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {
class Calendar;
}

// The process-wide calendar; its first weekday is set by the cover calendar view.
platform::Calendar& cal_sharedCalendar();

bool isToday(platform::Date date);
std::int64_t cal_year(platform::Date date);
std::int64_t cal_month(platform::Date date);
std::int64_t cal_day(platform::Date date);
std::int64_t cal_hour(platform::Date date);
std::int64_t cal_minute(platform::Date date);
std::int64_t cal_second(platform::Date date);
std::int64_t cal_weekday(platform::Date date);
std::int64_t cal_weekOfYear(platform::Date date);
std::int64_t cal_numberOfDaysInMonth(platform::Date date);

// Formatted in the device zone and locale.
std::string cal_stringWithFormat(platform::Date date, const std::string& pattern);

platform::Date cal_dateByAddingYears(platform::Date date, std::int64_t years);
platform::Date cal_dateByAddingMonths(platform::Date date, std::int64_t months);
platform::Date cal_dateByAddingWeeks(platform::Date date, std::int64_t weeks);
platform::Date cal_dateByAddingDays(platform::Date date, std::int64_t days);
platform::Date cal_dateBySubtractingYears(platform::Date date, std::int64_t years);
platform::Date cal_dateBySubtractingMonths(platform::Date date, std::int64_t months);
platform::Date cal_dateBySubtractingWeeks(platform::Date date, std::int64_t weeks);
platform::Date cal_dateBySubtractingDays(platform::Date date, std::int64_t days);

// Whole units from `other` to `date`, positive when `date` is the later one.
std::int64_t cal_yearsFrom(platform::Date date, platform::Date other);
std::int64_t cal_monthsFrom(platform::Date date, platform::Date other);
std::int64_t cal_weeksFrom(platform::Date date, platform::Date other);
std::int64_t cal_daysFrom(platform::Date date, platform::Date other);

bool cal_isEqualToDateForYear(platform::Date date, platform::Date other);
bool cal_isEqualToDateForMonth(platform::Date date, platform::Date other);
// Same calendar year (not week-based year) and same week of the year.
bool cal_isEqualToDateForWeek(platform::Date date, platform::Date other);
bool cal_isEqualToDateForDay(platform::Date date, platform::Date other);
bool cal_isGreaterToDateForMonth(platform::Date date, platform::Date other);
bool cal_isGreaterToDateForDay(platform::Date date, platform::Date other);

// "2015-3-7": year, month and day without leading zeros.
std::string dayDescription(platform::Date date);

// Parsed in UTC; none when the text does not match the pattern.
std::optional<platform::Date> cal_dateFromStringFormat(std::string_view text, const std::string& pattern);
// The day stamp of that day.
platform::Date cal_dateWithYearMonthDay(std::int64_t year, std::int64_t month, std::int64_t day);

// The stamp of the day an instant falls on in the device zone, and back: 00:00 of the stamp's day
// in the device zone.
platform::Date cal_dayStampForLocalDate(platform::Date date);
platform::Date cal_localDateForDayStamp(platform::Date stamp);
