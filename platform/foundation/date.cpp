#include "platform/foundation/date.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/icu_strings.h"
#include "platform/foundation/lent_pool.h"
#include "platform/foundation/value.h"

namespace platform {
namespace {

using icu_strings::fromUtf8;
using icu_strings::toUtf8;

UDate toUDate(Date date) { return date.secondsSince1970 * 1000.0; }
Date fromUDate(UDate ms) { return Date{ms / 1000.0}; }

struct Defaults {
    std::mutex mutex;
    std::string locale;   // empty: the device's
    std::string zone;     // empty: the device's
};

Defaults& defaults() {
    static auto* instance = new Defaults();
    return *instance;
}

const std::string& deviceZone() {
    static const std::string* zone = [] {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        host->getID(id);
        return new std::string(toUtf8(id));
    }();
    return *zone;
}

std::string resolvedLocale(const std::string& localeId) { return localeId.empty() ? defaultLocale() : localeId; }
std::string resolvedZone(const std::string& zoneId) { return zoneId.empty() ? defaultTimeZone() : zoneId; }

icu::TimeZone* newZone(const std::string& zoneId) { return icu::TimeZone::createTimeZone(fromUtf8(zoneId)); }

// ICU formatters and calendars by key (pattern, locale and zone; or zone): making one reads the
// locale's or zone's data, which costs more than the use.
using detail::Lent;

class LentFormatter : public Lent<icu::SimpleDateFormat> {
public:
    LentFormatter(const std::string& pattern, const std::string& locale, const std::string& zone)
        : Lent(key(pattern, locale, zone), [&]() -> std::unique_ptr<icu::SimpleDateFormat> {
              UErrorCode status = U_ZERO_ERROR;
              auto made = std::make_unique<icu::SimpleDateFormat>(fromUtf8(pattern), icu::Locale(locale.c_str()), status);
              if (U_FAILURE(status)) return nullptr;
              made->adoptTimeZone(newZone(zone));
              made->setLenient(false);
              return made;
          }) {}

private:
    static std::string key(const std::string& pattern, const std::string& locale, const std::string& zone) {
        std::string joined = pattern;
        joined.append(1, '\0').append(locale).append(1, '\0').append(zone);
        return joined;
    }
};

class LentCalendar : public Lent<icu::Calendar> {
public:
    explicit LentCalendar(const std::string& zone)
        : Lent(zone, [&]() -> std::unique_ptr<icu::Calendar> {
              UErrorCode status = U_ZERO_ERROR;
              auto made = std::make_unique<icu::GregorianCalendar>(newZone(zone), icu::Locale::getRoot(), status);
              if (U_FAILURE(status)) return nullptr;
              return made;
          }) {}
};

}  // namespace

Date currentDate() { return Date{Clock::current().now()}; }

void setDefaultLocale(std::string localeId) {
    std::lock_guard lock(defaults().mutex);
    defaults().locale = std::move(localeId);
}

std::string defaultLocale() {
    {
        std::lock_guard lock(defaults().mutex);
        if (!defaults().locale.empty()) return defaults().locale;
    }
    return icu::Locale::getDefault().getName();
}

bool setDefaultTimeZone(std::string zoneId) {
    if (!zoneId.empty()) {
        std::unique_ptr<icu::TimeZone> zone(newZone(zoneId));
        if (*zone == icu::TimeZone::getUnknown()) return false;
    }
    std::lock_guard lock(defaults().mutex);
    defaults().zone = std::move(zoneId);
    return true;
}

std::string defaultTimeZone() {
    {
        std::lock_guard lock(defaults().mutex);
        if (!defaults().zone.empty()) return defaults().zone;
    }
    return deviceZone();
}

DateFormatter::DateFormatter(std::string pattern, std::string localeId, std::string zoneId)
    : pattern_(std::move(pattern)), locale_(std::move(localeId)), zone_(std::move(zoneId)) {}

std::string DateFormatter::string(Date date) const {
    const LentFormatter lent(pattern_, resolvedLocale(locale_), resolvedZone(zone_));
    auto* icuFormatter = lent.get();
    if (!icuFormatter) return {};
    icu::UnicodeString out;
    icuFormatter->format(toUDate(date), out);
    return toUtf8(out);
}

namespace {

// The stamp form the service writes its times in.
constexpr std::string_view kStampPattern = "yyyy-MM-dd HH:mm:ss";

// Locales that write the stamp's fields in ASCII digits.
bool writesAsciiStamps(const std::string& locale) {
    return locale == "en" || locale == "zh" || locale.starts_with("en_") || locale.starts_with("zh_");
}

// A stamp read without ICU's parser, which costs more than the request that brought it: the fields
// go through the zone's calendar and count only when they read back unchanged. nullopt where ICU's
// strict parse decides instead: any other shape, a day past the month's end, a wall time the zone
// skips.
std::optional<Date> parseStamp(std::string_view text, const std::string& zone) {
    if (text.size() != kStampPattern.size() || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto field = [text](std::size_t at, std::size_t length, int& out) {
        out = 0;
        for (const char c : text.substr(at, length)) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    DateComponents parts;
    if (!field(0, 4, parts.year) || !field(5, 2, parts.month) || !field(8, 2, parts.day) || !field(11, 2, parts.hour) ||
        !field(14, 2, parts.minute) || !field(17, 2, parts.second))
        return std::nullopt;
    if (parts.year < 1 || parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.hour > 23 || parts.minute > 59 ||
        parts.second > 59)
        return std::nullopt;
    const Calendar calendar(zone);
    const std::optional<Date> date = calendar.date(parts);
    if (!date) return std::nullopt;
    const DateComponents back = calendar.components(*date);
    if (back.year != parts.year || back.month != parts.month || back.day != parts.day || back.hour != parts.hour ||
        back.minute != parts.minute || back.second != parts.second)
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<Date> DateFormatter::date(std::string_view text) const {
    if (pattern_ == kStampPattern && writesAsciiStamps(resolvedLocale(locale_)))
        if (auto stamp = parseStamp(text, resolvedZone(zone_))) return stamp;
    const LentFormatter lent(pattern_, resolvedLocale(locale_), resolvedZone(zone_));
    auto* icuFormatter = lent.get();
    if (!icuFormatter) return std::nullopt;
    const icu::UnicodeString input = fromUtf8(text);
    icu::ParsePosition position(0);
    const UDate parsed = icuFormatter->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return fromUDate(parsed);
}

std::string DateFormatter::rfc1123(Date date) {
    // Written directly from 1583, the first whole year of ICU's Gregorian calendar, to 9999 (every
    // request carries one); ICU for the rest.
    const double seconds = std::floor(date.secondsSince1970);
    std::tm parts{};
    if (const auto whole = static_cast<std::time_t>(seconds);
        std::isfinite(seconds) && std::abs(seconds) < 1e15 && gmtime_r(&whole, &parts) && parts.tm_year >= 1583 - 1900 &&
        parts.tm_year <= 9999 - 1900) {
        static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                                         parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                                         parts.tm_min, parts.tm_sec);
        if (length > 0 && length < static_cast<int>(sizeof text)) return std::string(text, static_cast<std::size_t>(length));
    }
    return DateFormatter("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", "en_US", "GMT").string(date);
}

Calendar::Calendar(std::string zoneId) : zone_(std::move(zoneId)) {}

DateComponents Calendar::components(Date date) const {
    DateComponents parts;
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return parts;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    parts.year = cal->get(UCAL_YEAR, status);
    parts.month = cal->get(UCAL_MONTH, status) + 1;
    parts.day = cal->get(UCAL_DATE, status);
    parts.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = cal->get(UCAL_MINUTE, status);
    parts.second = cal->get(UCAL_SECOND, status);
    parts.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? parts : DateComponents{};
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return std::nullopt;
    cal->clear();
    cal->set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(ms);
}

Date Calendar::addingDays(Date date, int days) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return date;
    // The calendar works in whole milliseconds; the fraction below is carried over unchanged.
    const UDate start = toUDate(date);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(start, status);
    cal->add(UCAL_DATE, days, status);
    const UDate moved = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start + (moved - std::floor(start))) : date;
}

bool Calendar::isSameDay(Date a, Date b) const {
    const DateComponents x = components(a);
    const DateComponents y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

int Calendar::daysInMonth(Date date) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    const int days = cal->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

}  // namespace platform

namespace platform {
namespace {

UCalendarDateFields calendarField(CalendarUnit unit) {
    switch (unit) {
    case CalendarUnit::Year: return UCAL_YEAR;
    case CalendarUnit::Month: return UCAL_MONTH;
    case CalendarUnit::WeekOfYear: return UCAL_WEEK_OF_YEAR;
    case CalendarUnit::Day: return UCAL_DATE;
    }
    return UCAL_DATE;
}

}  // namespace

void Calendar::setFirstWeekday(int weekday) {
    if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

int Calendar::weekOfYear(Date date) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return 0;
    cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday_));
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    const int week = cal->get(UCAL_WEEK_OF_YEAR, status);
    cal->setFirstDayOfWeek(UCAL_SUNDAY);
    return U_SUCCESS(status) ? week : 0;
}

Date Calendar::adding(Date date, CalendarUnit unit, std::int64_t amount) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal || amount == 0) return date;
    if (amount > INT32_MAX || amount < INT32_MIN) return date;
    const UDate start = toUDate(date);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(start, status);
    // A week is seven days, whatever the first weekday.
    if (unit == CalendarUnit::WeekOfYear)
        cal->add(UCAL_DATE, static_cast<int32_t>(amount * 7), status);
    else
        cal->add(calendarField(unit), static_cast<int32_t>(amount), status);
    const UDate moved = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start + (moved - std::floor(start))) : date;
}

std::int64_t Calendar::difference(Date from, Date to, CalendarUnit unit) const {
    const LentCalendar cal(resolvedZone(zone_));
    if (!cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(from), status);
    std::int64_t result = 0;
    if (unit == CalendarUnit::WeekOfYear) {
        result = cal->fieldDifference(toUDate(to), UCAL_DATE, status) / 7;
    } else {
        result = cal->fieldDifference(toUDate(to), calendarField(unit), status);
    }
    return U_SUCCESS(status) ? result : 0;
}

}  // namespace platform
