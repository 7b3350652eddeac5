// Dates as the app writes and reads them: ICU patterns with a locale and a time zone, the
// Gregorian calendar of the device zone, and the HTTP "Date" header form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Date;

// The present moment on the process clock.
Date currentDate();

// Process-wide locale and time zone used wherever none is named. Unset, they are the device's:
// ICU's default locale and the host's zone. Tests pin them (e.g. "zh_CN", "Asia/Shanghai").
void setDefaultLocale(std::string localeId);   // "" restores the device locale
std::string defaultLocale();
bool setDefaultTimeZone(std::string zoneId);   // false (nothing changes) for an unknown zone; "" restores the device zone
std::string defaultTimeZone();

// A date pattern in ICU syntax, applied as written ("yyyy-MM-dd HH:mm", "今天 HH:mm", "YYYY" is the
// week year). An empty locale or zone follows the process default at each use. Thread-safe: the
// ICU formatters behind it are cached per thread.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, std::string localeId = {}, std::string zoneId = {});

    const std::string& pattern() const { return pattern_; }

    std::string string(Date date) const;
    // Strict: the whole text must match the pattern and name a real date; nullopt otherwise.
    std::optional<Date> date(std::string_view text) const;

    // "EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'" in "en_US" and GMT, the HTTP "Date" header form.
    static std::string rfc1123(Date date);

private:
    std::string pattern_;
    std::string locale_;
    std::string zone_;
};

struct DateComponents {
    int year = 0;
    int month = 0;     // 1 ... 12
    int day = 0;       // of the month, 1 ... 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;   // 1 = Sunday ... 7 = Saturday; ignored when making a date
};

enum class CalendarUnit { Year, Month, WeekOfYear, Day };

// The Gregorian calendar in a zone (empty: the process default zone at each use). Weeks start on
// `firstWeekday` (1 = Sunday, the default); the first week of a year is the one holding 1 January.
// A calendar object is not synchronised: set its first weekday before sharing it between threads.
class Calendar {
public:
    explicit Calendar(std::string zoneId = {});

    const std::string& zone() const { return zone_; }
    int firstWeekday() const { return firstWeekday_; }
    // Values outside 1 ... 7 are ignored.
    void setFirstWeekday(int weekday);

    DateComponents components(Date date) const;
    // Out-of-range fields carry over (day 32 of January is 1 February). nullopt when ICU refuses them.
    std::optional<Date> date(const DateComponents& components) const;
    // The same wall-clock time `days` calendar days later (earlier when negative), across DST changes.
    Date addingDays(Date date, int days) const;
    // Same year, month and day.
    bool isSameDay(Date a, Date b) const;
    // The number of days of the month the date falls in (28 ... 31); 0 when ICU refuses the zone.
    int daysInMonth(Date date) const;
    // The week of the year (1 ... 53) by the first weekday; 0 when ICU refuses the zone.
    int weekOfYear(Date date) const;
    // `amount` whole units later (earlier when negative), keeping the wall-clock time; a day past
    // the end of the new month is clamped (31 January + 1 month is 28 or 29 February).
    Date adding(Date date, CalendarUnit unit, std::int64_t amount) const;
    // Whole units from `from` to `to`: positive when `to` is later, truncated towards zero.
    std::int64_t difference(Date from, Date to, CalendarUnit unit) const;

private:
    std::string zone_;
    int firstWeekday_ = 1;
};

}  // namespace platform
