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
        {repeated("长", 256), true, "名称不能超过255个字符"},
        {repeated("x", 11005), true, "名称不能超过255个字符"},
        // Accepted: the longest name counted in characters (765 bytes), a question mark, a dot name.
        {repeated("长", 255), true, std::nullopt},
        {"a?b.txt", false, std::nullopt},
        {".hidden", false, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(file_names::refusal(each.name, each.folder), each.refusal) << each.name.substr(0, 40);
}

}  // namespace
