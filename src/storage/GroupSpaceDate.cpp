#include "storage/GroupSpaceDate.h"

#include <cctype>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/date.h"
#include "platform/foundation/text.h"

namespace {

std::string format(platform::Date date, const char* pattern) {
    return platform::DateFormatter(pattern).string(date);
}

// The leading integer of a text, as the platform reads one: white space skipped, an optional
// sign, then digits up to the first other character; 0 when there are none.
long long leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000000000000LL; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// "今天" for the same day, "昨天" when `day` is the day before `today` (same year and month).
std::optional<std::string> describe(long long day, long long today) {
    if (today - day == 1) return "昨天";
    if (today == day) return "今天";
    return std::nullopt;
}

std::optional<std::string> part(const std::vector<std::string>& parts, std::size_t index) {
    if (index < parts.size()) return parts[index];
    return std::nullopt;
}

}  // namespace

GroupSpaceDate::GroupSpaceDate(platform::Date lastOpTime)
    : year(format(lastOpTime, "yyyy")),
      month(format(lastOpTime, "MM")),
      day(format(lastOpTime, "dd")),
      time(format(lastOpTime, "HH:mm")),
      dateDescribe(getDescribe(lastOpTime)) {}

GroupSpaceDate::GroupSpaceDate(std::optional<std::string_view> lastOpTime, std::optional<std::string> nowStr) {
    if (APIUtil::isEmptyStr(lastOpTime)) {
        year = month = day = time = std::string();
        return;
    }
    const auto parts = platform::text::split(*lastOpTime, "-");
    year = part(parts, 0);
    month = part(parts, 1);
    day = part(parts, 2);
    nowTime = std::move(nowStr);
    dateDescribe = getDescribeByStr(lastOpTime);
}

std::optional<std::string> GroupSpaceDate::getDescribe(platform::Date date) {
    const platform::Date now = platform::currentDate();
    if (format(date, "yyyy") != format(now, "yyyy") || format(date, "MM") != format(now, "MM")) return std::nullopt;
    return describe(leadingInteger(format(date, "dd")), leadingInteger(format(now, "dd")));
}

std::optional<std::string> GroupSpaceDate::getDescribeByStr(std::optional<std::string_view> text) const {
    if (!text || !nowTime) return std::nullopt;
    const auto parts = platform::text::split(*text, "-");
    const auto nowParts = platform::text::split(*nowTime, "-");
    if (parts.size() < 3 || nowParts.size() < 3) return std::nullopt;
    if (parts[0] != nowParts[0] || parts[1] != nowParts[1]) return std::nullopt;
    return describe(leadingInteger(parts[2]), leadingInteger(nowParts[2]));
}
