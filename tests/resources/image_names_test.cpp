// Every image the code of the app and its host asks for by name is supplied by a file
// of the bundle: the names given to Image::named, the image files the code's tables hold ("….png")
// and the names of its icon and operation tables ("icon_…", "op_tool_…").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = std::filesystem;

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '~' || c == '+' || c == '.' ||
           c == '-' || c == '/';
}

// The image names of one source: string literals given to Image::named, literals naming a PNG file
// and literals naming an "icon_" or "op_tool_" image; comments and other literals are passed over.
void collectImageNames(const std::string& code, std::set<std::string>& names) {
    constexpr std::string_view kNamed = "Image::named(";
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos) return;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) return;
            ++i;
        } else if (code[i] == '"' && i > 0 && code[i - 1] == 'R') {
            // A raw literal: R"delimiter( ... )delimiter".
            const std::size_t open = code.find('(', i);
            if (open == std::string::npos) return;
            i = code.find(")" + code.substr(i + 1, open - i - 1) + "\"", open);
            if (i == std::string::npos) return;
        } else if (code[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
            // A character literal ('"', '\\').
            i = code.find('\'', code[i + 1] == '\\' ? i + 3 : i + 2);
            if (i == std::string::npos) return;
        } else if (code[i] == '"') {
            std::size_t close = i + 1;
            while (close < code.size() && code[close] != '"') close += code[close] == '\\' ? 2 : 1;
            if (close >= code.size()) return;
            const std::string text = code.substr(i + 1, close - i - 1);
            std::size_t before = i;
            while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
            const bool named = before >= kNamed.size() && code.compare(before - kNamed.size(), kNamed.size(), kNamed) == 0;
            const bool plain = !text.empty() && std::isalnum(static_cast<unsigned char>(text[0])) &&
                               std::all_of(text.begin(), text.end(), isNameCharacter);
            if ((named && !text.empty()) ||
                (plain && (text.ends_with(".png") ||
                           ((text.starts_with("icon_") || text.starts_with("op_tool_")) && !text.ends_with("_")))))
                names.insert(text);
            i = close;
        }
    }
}

// The image names the sources below `root` ask for, its test folders passed over.
std::set<std::string> askedImageNames(const fs::path& root) {
    std::set<std::string> names;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_directory() && entry->path().filename() == "test") {
            entry.disable_recursion_pending();
            continue;
        }
        const auto extension = entry->path().extension();
        if (!entry->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry->path());
        std::stringstream text;
        text << in.rdbuf();
        collectImageNames(text.str(), names);
    }
    return names;
}

std::vector<std::string> unresolved(const std::set<std::string>& names) {
    std::vector<std::string> missing;
    for (const auto& name : names)
        if (!platform::Image::named(name)) missing.push_back(name);
    platform::Image::takeMissingNames();   // leave no record behind
    return missing;
}

TEST(ImageNamesTest, EveryImageTheAppAsksForResolves) {
    std::set<std::string> names;
    for (const char* folder : {"src", "app"}) names.merge(askedImageNames(fs::path(CV_SOURCE_DIR) / folder));
    ASSERT_GT(names.size(), 100u);   // the scan found the code's names
    EXPECT_EQ(unresolved(names), std::vector<std::string>{});
}

TEST(ImageNamesTest, ANameNoResourceSuppliesIsReported) {
    TemporarySandbox sandbox;
    const fs::path dir = fs::path(sandbox.home()) / "code";
    fs::create_directories(dir);
    std::ofstream(dir / "screen.cpp") << "void f() {\n"
                                         "    // Image::named(\"commented_out\")\n"
                                         "    view->setImage(platform::Image::named(\"no_such_image\"));\n"
                                         "    button->setImage(Image::named(\"loginLogo\"));\n"
                                         "    const char* kIcon = \"icon_file_nothing\";\n"
                                         "    const char* kPrefix = \"icon_file_\"; /* \"hidden.png\" */\n"
                                         "    const char quote = '\"';\n"
                                         "}\n";
    const auto names = askedImageNames(dir);
    EXPECT_EQ(names, (std::set<std::string>{"icon_file_nothing", "loginLogo", "no_such_image"}));
    EXPECT_EQ(unresolved(names), (std::vector<std::string>{"icon_file_nothing", "no_such_image"}));
}

}  // namespace
