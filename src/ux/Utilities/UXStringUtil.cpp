#include "ux/Utilities/UXStringUtil.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <mutex>

#include "platform/foundation/date.h"
#include "ux/ApplicationUtil.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux/Utilities/UXLogger.h"

std::string UXStringUtil::getString(const UXText& text, const UXText& defaultText) {
    if (!text || text->empty()) return defaultText.value_or("");
    std::string out;
    out.reserve(text->size());
    for (const char c : *text)
        if (c != '\r' && c != '\n' && c != '\t' && c != '\b' && c != '\f') out.push_back(c);
    return out;
}

bool UXStringUtil::isBlank(const UXText& text) {
    if (!text) return true;
    return std::all_of(text->begin(), text->end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

bool UXCollectionUtil::isDictionaryEmpty(const platform::Dictionary* dictionary) {
    return !dictionary || dictionary->empty();
}

// --- Dates

namespace {

std::string nowIn(const char* pattern) {
    return platform::DateFormatter(pattern).string(platform::currentDate());
}

std::optional<double> readNow(const std::string& text) {
    const auto date = platform::DateFormatter(UXDateUtil::kNowPattern).date(text);
    if (!date) return std::nullopt;
    return date->secondsSince1970;
}

}  // namespace

std::string UXDateUtil::getCreateTime() { return nowIn("yyyyMMddHHmmss"); }
std::string UXDateUtil::getOperaTime() { return nowIn(kNowPattern); }
std::string UXDateUtil::getEnterTimeOrLeaveTime() { return nowIn(kNowPattern); }

std::string UXDateUtil::getCurrentTimeMillis() {
    return std::to_string(static_cast<long long>(platform::currentDate().secondsSince1970 * 1000.0));
}

std::string UXDateUtil::formatTime(double secondsSince1970) {
    if (secondsSince1970 == 0) return {};
    return platform::DateFormatter(kNowPattern).string(platform::Date{secondsSince1970});
}

std::string UXDateUtil::getTotalTimeForCustomEventFrom(const std::string& begin, const std::string& end) {
    const double seconds = readNow(end).value_or(0) - readNow(begin).value_or(0);
    return std::to_string(seconds < 0 ? 0L : static_cast<long>(seconds));
}

bool UXDateUtil::isBeginTimeNotAfterEndTime(const std::string& begin, const std::string& end) {
    const auto first = readNow(begin);
    if (!first) return false;
    return *first <= readNow(end).value_or(0);
}

// --- Log

namespace {

struct LogLines {
    std::mutex mutex;
    std::deque<std::string> lines;
};

LogLines& logLines() {
    static auto* const lines = new LogLines;   // never destroyed: written from any thread
    return *lines;
}

void write(const std::string& text) {
    std::cerr << text << "\n";
    auto& log = logLines();
    std::lock_guard lock(log.mutex);
    log.lines.push_back(text);
    if (log.lines.size() > 200) log.lines.pop_front();
}

}  // namespace

void UXLogger::log(int, const std::string& file, int, const std::string& method, const std::string& message) {
    if (!ApplicationUtil::isUXLogEnable()) return;
    write("+[UXLogger log:inFile:atLine:inMethod:withMessage:] [Line 13] " + file + "         " + method + "         " +
          message);
}

void UXLogger::message(const std::string& text) { write(text); }

void UXLogger::debug(const std::string& text) {
    if (ApplicationUtil::isUXLogEnable()) write(text);
}

std::vector<std::string> UXLogger::recentLines() {
    auto& log = logLines();
    std::lock_guard lock(log.mutex);
    return {log.lines.begin(), log.lines.end()};
}

bool UXLogger::wrote(const std::string& text) {
    const auto lines = recentLines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

void UXLogger::clearRecentLines() {
    auto& log = logLines();
    std::lock_guard lock(log.mutex);
    log.lines.clear();
}
