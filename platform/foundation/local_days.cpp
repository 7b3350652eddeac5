#include "platform/foundation/local_days.h"

#include <cmath>
#include <utility>

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include "platform/foundation/icu_strings.h"
#include "platform/foundation/value.h"

namespace platform {

namespace {

constexpr double kMillisPerDay = 86400000.0;
constexpr double kLimit = 1e8 * kMillisPerDay;   // well inside ICU's range and a 32-bit day number

}  // namespace

// The zone, and its offset over the span between two of its changes that held the last date asked.
struct LocalDays::Zone {
    std::unique_ptr<icu::TimeZone> zone;
    double from = 0;   // [from, until) in milliseconds: empty at first
    double until = 0;
    std::int32_t offset = 0;

    // The zone's offset at a time, as ICU's calendar takes it; nullopt when ICU fails.
    std::optional<std::int32_t> offsetAt(double ms) {
        if (from <= ms && ms < until) return offset;
        std::int32_t raw = 0;
        std::int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        zone->getOffset(ms, false, raw, dst, status);
        if (U_FAILURE(status)) return std::nullopt;
        offset = raw + dst;
        from = until = 0;
        // The span between the zone's changes around the time, where the zone can tell them.
        if (const auto* changes = dynamic_cast<const icu::BasicTimeZone*>(zone.get())) {
            icu::TimeZoneTransition previous;
            icu::TimeZoneTransition next;
            const double start = changes->getPreviousTransition(ms, true, previous) ? previous.getTime() : -kLimit;
            const double end = changes->getNextTransition(ms, false, next) ? next.getTime() : kLimit;
            if (start <= ms && ms < end) {
                from = start;
                until = end;
            }
        }
        return offset;
    }
};

LocalDays::LocalDays(std::string zoneId)
    : zone_(zoneId.empty() ? defaultTimeZone() : std::move(zoneId)),
      icuZone_(std::make_unique<Zone>(Zone{std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu_strings::fromUtf8(zone_)))})) {}

LocalDays::~LocalDays() = default;
LocalDays::LocalDays(LocalDays&&) noexcept = default;
LocalDays& LocalDays::operator=(LocalDays&&) noexcept = default;

std::optional<double> LocalDays::localMillis(Date date) const {
    // As ICU's calendar places a time: the zone's offset at that instant.
    const double ms = date.secondsSince1970 * 1000.0;
    if (!(ms > -kLimit && ms < kLimit)) return std::nullopt;
    const auto offset = icuZone_->offsetAt(ms);
    if (!offset) return std::nullopt;
    return ms + *offset;
}

std::optional<std::int64_t> LocalDays::dayOf(Date date) const {
    // Whole days of the local milliseconds, rounded down.
    const auto local = localMillis(date);
    if (!local) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(*local / kMillisPerDay));
}

namespace {

void writeDigits(char* text, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
}

// Writes the day's "yyyy-MM-dd" (the proleptic Gregorian date of a day number, days from
// 1970-01-01) into `text`; false outside 1583 (the first whole year of ICU's Gregorian calendar) to
// 9999, which ICU writes instead.
bool writeDay(std::int64_t day, char* text) {
    const std::int64_t shifted = day + 719468;   // from 1 March of year 0
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t ofEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
    const std::int64_t ofYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * ofYear + 2) / 153;
    const int dayOfMonth = static_cast<int>(ofYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1583 || year > 9999) return false;
    writeDigits(text, static_cast<int>(year), 4);
    text[4] = '-';
    writeDigits(text + 5, month, 2);
    text[7] = '-';
    writeDigits(text + 8, dayOfMonth, 2);
    return true;
}

}  // namespace

std::string LocalDays::dayText(Date date) const {
    char text[10];
    if (const auto day = dayOf(date); day && writeDay(*day, text)) return std::string(text, sizeof text);
    return DateFormatter("yyyy-MM-dd", "en_US", zone_).string(date);
}

std::string LocalDays::stampText(Date date) const {
    if (const auto local = localMillis(date)) {
        const auto day = static_cast<std::int64_t>(std::floor(*local / kMillisPerDay));
        char text[19];
        if (writeDay(day, text)) {
            // The time of day as the calendar's fields take it: whole milliseconds into the day,
            // rounded down, then whole seconds.
            const auto seconds = static_cast<int>(static_cast<std::int64_t>(*local - static_cast<double>(day) * kMillisPerDay) / 1000);
            text[10] = ' ';
            writeDigits(text + 11, seconds / 3600, 2);
            text[13] = ':';
            writeDigits(text + 14, seconds / 60 % 60, 2);
            text[16] = ':';
            writeDigits(text + 17, seconds % 60, 2);
            return std::string(text, sizeof text);
        }
    }
    return DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US", zone_).string(date);
}

std::string stampTextInDefaultZone(Date date) {
    thread_local std::optional<LocalDays> days;
    std::string zone = defaultTimeZone();
    if (!days || days->zone() != zone) days.emplace(std::move(zone));
    return days->stampText(date);
}

}  // namespace platform
