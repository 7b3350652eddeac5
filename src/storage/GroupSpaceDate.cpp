#include "storage/GroupSpaceDate.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/date.h"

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

// The first three parts of a text cut at every "-", as platform::text::split gives them, without
// making a list: a day's date is made for every day of a photo list.
struct DashParts {
    std::array<std::string_view, 3> first;
    std::size_t count = 0;   // parts, counted up to three
};

DashParts dashParts(std::string_view text) {
    DashParts parts;
    for (std::size_t start = 0; parts.count < parts.first.size();) {
        const std::size_t at = text.find('-', start);
        parts.first[parts.count++] = text.substr(start, at == std::string_view::npos ? at : at - start);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::optional<std::string> part(const DashParts& parts, std::size_t index) {
    if (index < parts.count) return std::string(parts.first[index]);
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
    const auto parts = dashParts(*lastOpTime);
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
    const auto parts = dashParts(*text);
    const auto nowParts = dashParts(*nowTime);
    if (parts.count < 3 || nowParts.count < 3) return std::nullopt;
    if (parts.first[0] != nowParts.first[0] || parts.first[1] != nowParts.first[1]) return std::nullopt;
    return describe(leadingInteger(parts.first[2]), leadingInteger(nowParts.first[2]));
}
