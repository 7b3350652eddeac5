#include "files/FileNameRules.h"

namespace file_names {
namespace {

// The number of characters of UTF-8 text, and whether one of them is a control character.
struct Scan {
    std::size_t characters = 0;
    bool control = false;
};

Scan scan(const std::string& text) {
    Scan result;
    for (const unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++result.characters;
        if (byte < 0x20 || byte == 0x7F) result.control = true;
    }
    return result;
}

}  // namespace

std::optional<std::string> refusal(const std::string& name, bool folder) {
    if (name.find_first_not_of(" \t\r\n") == std::string::npos)
        return std::string(folder ? "文件夹名不能为空" : "文件名不能为空");
    if (name.find('/') != std::string::npos) return std::string("名称不能包含字符“/”");
    if (name == "." || name == "..") return std::string("名称不能为“.”或“..”");
    const Scan found = scan(name);
    if (found.control) return std::string("名称不能包含控制字符");
    if (found.characters > kMaxNameCharacters)
        return "名称不能超过" + std::to_string(kMaxNameCharacters) + "个字符";
    return std::nullopt;
}

}  // namespace file_names
