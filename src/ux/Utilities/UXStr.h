// Small text, number and date helpers of the agent; nothing in this client calls them.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "ux/Utilities/UXStringUtil.h"

class UXStr {
public:
    // Calendar units by the platform's numbers: year 4, month 8, day 16, hour 32, minute 64, second 128.
    enum Unit : int { kYear = 4, kMonth = 8, kDay = 16, kHour = 32, kMinute = 64, kSecond = 128 };

    // 0 for a missing or empty text, else the decimal number it holds (none when unreadable).
    static std::optional<double> stringToNSNumber(const UXText& text);
    // Percent-escaped UTF-8, also escaping "!*'();:@&=+$,/?%#[]".
    static std::string stringToUTF8String(const std::string& text);
    static std::optional<platform::Date> getDateFromString(const std::string& text, const std::string& format);
    static std::string getDateStringFromDate(platform::Date date, const std::string& format);
    static std::optional<platform::Date> convertDateWithMonthStr(const std::string& month, unsigned long day,
                                                                 const std::string& format);
    static platform::Date addValue(int value, int unit, platform::Date date);
    static platform::Date setValue(int value, int unit, platform::Date date);
    static int getValueFromDate(platform::Date date, int unit);
    static std::string flowToStringFromDouble(int digits, double amount);
    static std::string flowToStringFromDouble(double amount);
    static std::string flowToStringFromNumber(const platform::Value& number);
    // "晚上" for hours 0 to 3 and 18 to 24, "早上" for 4 to 11, "下午" for 12 to 17.
    static std::string getTimeCaption(platform::Date date);
};
