// Date and size texts of Util.
#include "storage/Util.h"

#include <cstdio>

#include "platform/foundation/date.h"
#include "storage/DateText.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kHalfDay = 43200;
constexpr double kDay = 86400;

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1048576;
constexpr std::int64_t kGiB = 1073741824;

std::string format(platform::Date date, const char* pattern) {
    return platform::DateFormatter(pattern).string(date);
}

std::string countText(long count, const char* unit) {
    return std::to_string(count) + unit;
}

// Where a date lies relative to now, as the row texts distinguish it.
enum class Age { Future, JustNow, Minutes, Hours, Today, Yesterday, ThisYear, EarlierYear };

Age ageOf(platform::Date date, double elapsed, platform::Date now) {
    if (elapsed < 0) return Age::Future;
    if (elapsed < kMinute) return Age::JustNow;
    if (elapsed < kHour) return Age::Minutes;
    if (elapsed < kHalfDay) return Age::Hours;
    const platform::Calendar calendar;
    if (elapsed < kDay && calendar.isSameDay(date, now)) return Age::Today;
    if (calendar.isSameDay({date.secondsSince1970 + kDay}, now)) return Age::Yesterday;
    return calendar.components(date).year == calendar.components(now).year ? Age::ThisYear : Age::EarlierYear;
}

// "W.hh" + unit for a size of at least one `unitBytes`: the hundredths are truncated and then
// rounded half up, but never up to the next whole unit.
std::string decimalSizeText(std::int64_t bytes, std::int64_t unitBytes, const char* unit) {
    const std::int64_t whole = bytes / unitBytes;
    const std::int64_t scaled = bytes % unitBytes * 100;
    std::int64_t hundredths = scaled / unitBytes;
    if (scaled % unitBytes >= unitBytes / 2 && hundredths != 99) ++hundredths;
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld%s", static_cast<long long>(whole),
                  static_cast<long long>(hundredths), unit);
    return text;
}

}  // namespace

std::optional<std::string> Util::textForDate(std::optional<platform::Date> date) {
    if (!date) return std::nullopt;
    const platform::Date now = platform::currentDate();
    const double elapsed = now.secondsSince1970 - date->secondsSince1970;
    switch (ageOf(*date, elapsed, now)) {
    case Age::JustNow: return "刚刚";
    case Age::Minutes: return countText(static_cast<long>(elapsed / kMinute), "分钟前");
    case Age::Hours: return countText(static_cast<long>(elapsed / kHour), "小时前");
    case Age::Today: return format(*date, "今天 HH:mm");
    case Age::Yesterday: return format(*date, "昨天 HH:mm");
    case Age::ThisYear: return format(*date, "MM-dd HH:mm");
    case Age::Future:
    case Age::EarlierYear: break;
    }
    return format(*date, "yyyy-MM-dd HH:mm");
}

std::optional<DateText> Util::dateTextForDate(std::optional<platform::Date> date) {
    if (!date) return std::nullopt;
    const platform::Date now = platform::currentDate();
    const double elapsed = now.secondsSince1970 - date->secondsSince1970;
    switch (ageOf(*date, elapsed, now)) {
    case Age::JustNow: return DateText{std::nullopt, "刚刚"};
    case Age::Minutes: return DateText{std::nullopt, countText(static_cast<long>(elapsed / kMinute), "分钟前")};
    case Age::Hours: return DateText{std::nullopt, countText(static_cast<long>(elapsed / kHour), "小时前")};
    case Age::Today: return DateText{"今天", format(*date, "HH:mm")};
    case Age::Yesterday: return DateText{"昨天", format(*date, "HH:mm")};
    case Age::ThisYear: return DateText{format(*date, "MM-dd"), format(*date, "HH:mm")};
    case Age::Future:
    case Age::EarlierYear: break;
    }
    return DateText{format(*date, "yyyy-MM-dd"), format(*date, "HH:mm")};
}

std::optional<platform::Date> Util::dateFromString(const std::string& text) {
    return platform::DateFormatter("yyyy-MM-dd", "en_US").date(text);
}

std::string Util::stringFromDate(platform::Date date, const std::string& format) {
    return platform::DateFormatter(format).string(date);
}

std::string Util::converToTimeTextForSeconds(double seconds) {
    // Not a number, infinite, negative or beyond any duration: nothing to show.
    if (!(seconds >= 0 && seconds < 9.2e18)) return "00:00:00";
    const auto whole = static_cast<long long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60, whole % 60);
    return text;
}

std::string Util::textForSize(std::int64_t bytes) {
    if (bytes <= 1023) return std::to_string(bytes) + "B";
    if (bytes < kMiB) {
        std::int64_t kilobytes = bytes / kKiB;
        // Rounded half up, except near the top so that the text never reaches 1024KB.
        if (bytes % kKiB >= kKiB / 2 && bytes < 1023 * kKiB) ++kilobytes;
        return std::to_string(kilobytes) + "KB";
    }
    if (bytes < kGiB) return decimalSizeText(bytes, kMiB, "M");
    return decimalSizeText(bytes, kGiB, "G");
}

std::optional<std::string> Util::formatFileSize(std::int64_t bytes) {
    if (bytes == 0) return std::string();
    char text[64];
    if (bytes >= kGiB) {
        std::snprintf(text, sizeof text, "%.2fG", static_cast<double>(static_cast<float>(bytes) / kGiB));
        return text;
    }
    if (bytes >= kMiB) {
        std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(bytes / kMiB));
        return text;
    }
    return std::nullopt;
}

std::int64_t Util::GBFromLonglongBytes(std::int64_t bytes) { return bytes / kGiB; }

std::int64_t Util::MBFromLonglongBytes(std::int64_t bytes) { return bytes / kMiB; }

double Util::GBFromFloatBytes(double bytes) { return bytes / kGiB; }

double Util::ratioForUsedSpace(std::int64_t used, std::int64_t capacity) {
    if (capacity <= 0) return 0;
    return static_cast<double>(used) / static_cast<double>(capacity);
}
