#include "contacts/phone/PhoneNumber.h"

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";   // U+00A0 in UTF-8

bool isSeparator(char c) {
    return c == '/' || c == '.' || c == '(' || c == ')' || c == '-' || c == ' ';
}

}  // namespace

std::string unformattedPhoneNumber(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
            ++i;
            continue;
        }
        if (!isSeparator(text[i])) result.push_back(text[i]);
    }
    return result;
}
