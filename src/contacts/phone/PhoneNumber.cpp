#include "contacts/phone/PhoneNumber.h"

#include "platform/foundation/text.h"

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";   // U+00A0 in UTF-8

bool isSeparator(char c) {
    return c == '/' || c == '.' || c == '(' || c == ')' || c == '-' || c == ' ';
}

// Calls `keep` with every byte that is no separator, in order; stops early when it returns false.
template <typename Keep>
void forEachKeptByte(std::string_view text, Keep keep) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
            ++i;
            continue;
        }
        if (!isSeparator(text[i]) && !keep(text[i])) return;
    }
}

}  // namespace

std::string unformattedPhoneNumber(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    forEachKeptByte(text, [&](char c) {
        result.push_back(c);
        return true;
    });
    return result;
}

std::string typedMobileNumber(std::string_view text) {
    constexpr std::string_view kCountryCode = "+86";
    std::string number = unformattedPhoneNumber(text);
    if (number.rfind(kCountryCode, 0) == 0) number.erase(0, kCountryCode.size());
    return number;
}

bool isMobileNumber(std::string_view text) {
    // "1" and ten digits of the Basic Multilingual Plane (one UTF-16 unit each), at most 3 bytes each.
    constexpr std::size_t kMaxBytes = 1 + 10 * 3;
    char kept[kMaxBytes];
    std::size_t length = 0;
    bool tooLong = false;
    forEachKeptByte(text, [&](char c) {
        tooLong = length == kMaxBytes;
        if (!tooLong) kept[length++] = c;
        return !tooLong;
    });
    if (tooLong || length < 11 || kept[0] != '1') return false;
    const std::string_view number(kept, length);
    int digits = 0;
    for (std::size_t i = 1; i < number.size();) {
        const std::int32_t c = platform::text::nextCodePoint(number, i);
        if (c > 0xFFFF || !platform::text::isDecimalDigit(c) || ++digits > 10) return false;
    }
    return digits == 10;
}
