#include "ux/Utilities/UXStr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/date.h"
#include "platform/foundation/text.h"

std::optional<double> UXStr::stringToNSNumber(const UXText& text) {
    if (!text || text->empty()) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0') return std::nullopt;
    return value;
}

std::string UXStr::stringToUTF8String(const std::string& text) {
    return platform::text::percentEncode(text, platform::text::kUrlUnreserved);
}

std::optional<platform::Date> UXStr::getDateFromString(const std::string& text, const std::string& format) {
    return platform::DateFormatter(format).date(text);
}

std::string UXStr::getDateStringFromDate(platform::Date date, const std::string& format) {
    return platform::DateFormatter(format).string(date);
}

std::optional<platform::Date> UXStr::convertDateWithMonthStr(const std::string& month, unsigned long day,
                                                              const std::string& format) {
    return getDateFromString(month + (day > 9 ? "" : "0") + std::to_string(day), format);
}

platform::Date UXStr::addValue(int value, int unit, platform::Date date) {
    const platform::Calendar calendar;
    switch (unit) {
        case kDay: return calendar.adding(date, platform::CalendarUnit::Day, value);
        case kMonth: return calendar.adding(date, platform::CalendarUnit::Month, value);
        case kYear: return calendar.adding(date, platform::CalendarUnit::Year, value);
        default: return date;
    }
}

platform::Date UXStr::setValue(int value, int unit, platform::Date date) {
    const platform::Calendar calendar;
    auto parts = calendar.components(date);
    switch (unit) {
        case kDay: parts.day = value; break;
        case kMonth: parts.month = value; break;
        case kYear: parts.year = value; break;
        default: return date;
    }
    return calendar.date(parts).value_or(date);
}

int UXStr::getValueFromDate(platform::Date date, int unit) {
    const auto parts = platform::Calendar().components(date);
    switch (unit) {
        case kYear: return parts.year;
        case kMonth: return parts.month;
        case kDay: return parts.day;
        case kHour: return parts.hour;
        case kMinute: return parts.minute;
        case kSecond: return parts.second;
        default: return 0;
    }
}

std::string UXStr::flowToStringFromDouble(int digits, double amount) {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    double magnitude = std::fabs(amount);
    int unit = 0;
    while (magnitude > 1024 && unit < 4) {
        magnitude /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", digits, amount < 0 ? -magnitude : magnitude, kUnits[unit]);
    return text;
}

std::string UXStr::flowToStringFromDouble(double amount) { return flowToStringFromDouble(2, amount); }

std::string UXStr::flowToStringFromNumber(const platform::Value& number) {
    return flowToStringFromDouble(2, number.toDouble());
}

std::string UXStr::getTimeCaption(platform::Date date) {
    const int hour = platform::Calendar().components(date).hour;
    if (hour >= 4 && hour <= 11) return "早上";
    if (hour >= 12 && hour <= 17) return "下午";
    return "晚上";
}
