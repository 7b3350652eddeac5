#include "CmnLib/StoredNames.h"

namespace stored_names {

namespace {

// An extension longer than this is no extension worth keeping whole.
constexpr std::size_t kMaxExtensionBytes = 32;

}  // namespace

std::string tooLongText(std::string_view what) {
    return std::string(what) + "不能超过" + std::to_string(kMaxNameBytes) + "字节(一个汉字占3字节)";
}

std::string utf8Prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    std::size_t end = bytes;
    // Back off continuation bytes so that the cut falls before the start of a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::string localFileName(std::string_view cloudName) {
    if (cloudName.size() <= kMaxNameBytes) return std::string(cloudName);
    const std::size_t dot = cloudName.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || cloudName.size() - dot > kMaxExtensionBytes)
        return utf8Prefix(cloudName, kMaxNameBytes);
    const std::string_view extension = cloudName.substr(dot);
    return utf8Prefix(cloudName.substr(0, dot), kMaxNameBytes - extension.size()) + std::string(extension);
}

}  // namespace stored_names
