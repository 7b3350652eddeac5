// The date of a group-space or album entry, split into year, month, day and time of day, with
// "今天" or "昨天" when it is today or yesterday.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class GroupSpaceDate {
public:
    // From a date: "yyyy", "MM", "dd" and "HH:mm" in the device's zone, described against now.
    explicit GroupSpaceDate(platform::Date lastOpTime);
    // From a "yyyy-MM-dd..." text, described against the text of the present `nowStr`. An absent
    // or blank text gives empty year, month, day and time and nothing else.
    GroupSpaceDate(std::optional<std::string_view> lastOpTime, std::optional<std::string> nowStr);

    // "今天", "昨天" or none, for a date against now.
    static std::optional<std::string> getDescribe(platform::Date date);
    // The same for a "yyyy-MM-dd..." text against nowTime.
    std::optional<std::string> getDescribeByStr(std::optional<std::string_view> text) const;

    std::optional<std::string> year;
    std::optional<std::string> month;
    std::optional<std::string> day;
    std::optional<std::string> time;
    std::optional<std::string> dateDescribe;
    std::optional<std::string> nowTime;
};
