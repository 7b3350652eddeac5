#include "CmnLib/StoredNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

TEST(StoredNamesTest, ALocalNameFitsTheFileSystemAndKeepsTheExtension) {
    struct Case {
        std::string cloud;
        std::string local;
    };
    const Case cases[] = {
        // Fits: unchanged, up to the last byte.
        {"notes.md", "notes.md"},
        {repeated("长", 85), repeated("长", 85)},
        // 255 Chinese characters and ".txt": the stem is cut to whole characters (83 × 3 + 4 = 253).
        {repeated("长", 255) + ".txt", repeated("长", 83) + ".txt"},
        // No extension, or one too long to be one: cut as a whole on a character boundary.
        {repeated("长", 100), repeated("长", 85)},
        {"a." + repeated("长", 100), "a." + repeated("长", 84)},
        // A leading dot is no extension.
        {"." + repeated("x", 300), "." + repeated("x", 254)},
    };
    for (const auto& each : cases) {
        const std::string local = stored_names::localFileName(each.cloud);
        EXPECT_EQ(local, each.local) << each.cloud.substr(0, 30);
        EXPECT_LE(local.size(), stored_names::kMaxNameBytes);
    }
}

TEST(StoredNamesTest, APrefixNeverSplitsACharacter) {
    EXPECT_EQ(stored_names::utf8Prefix("长长", 5), "长");
    EXPECT_EQ(stored_names::utf8Prefix("长长", 6), "长长");
    EXPECT_EQ(stored_names::utf8Prefix("a长", 2), "a");
    EXPECT_EQ(stored_names::utf8Prefix("长", 2), "");
}

}  // namespace
