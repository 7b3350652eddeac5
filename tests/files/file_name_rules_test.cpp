#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/FileNameRules.h"

namespace {

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

TEST(FileNameRulesTest, RefusesWhatTheServiceOrTheDeviceCannotTake) {
    struct Case {
        std::string name;
        bool folder;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"", false, "文件名不能为空"},
        {" \t ", true, "文件夹名不能为空"},
        {"a/b?.txt", false, "名称不能包含字符“/”"},
        {"..", true, "名称不能为“.”或“..”"},
        {"line\nbreak", false, "名称不能包含控制字符"},
        // Counted in bytes, as the service and the file system count: 86 Chinese characters are 258.
        {repeated("长", 86), true, "名称不能超过255字节(一个汉字占3字节)"},
        {repeated("长", 255), false, "名称不能超过255字节(一个汉字占3字节)"},
        {repeated("x", 256), true, "名称不能超过255字节(一个汉字占3字节)"},
        // Accepted: the longest names (85 Chinese characters, 255 bytes), a question mark, a dot name.
        {repeated("长", 85), true, std::nullopt},
        {repeated("x", 255), false, std::nullopt},
        {"a?b.txt", false, std::nullopt},
        {".hidden", false, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(file_names::refusal(each.name, each.folder), each.refusal) << each.name.substr(0, 40);
}

}  // namespace
