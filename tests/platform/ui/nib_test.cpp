// Interface descriptions by name, and localised strings.
#include "platform/ui/nib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/foundation/bundle.h"
#include "platform/ui/localization.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A panel owned by a controller: the builder connects the controller's view, as an outlet would.
class PanelController : public ViewController {
public:
    PanelController() : ViewController("NibTestPanel") {}
    std::shared_ptr<View> badge;   // an outlet
};

CV_REGISTER_NIB("NibTestPanel", [](const std::shared_ptr<Object>& owner) {
    auto view = std::make_shared<View>(Rect{0, 0, 300, 200});
    auto badge = std::make_shared<View>(Rect{10, 10, 20, 20});
    badge->setTag(42);
    view->addSubview(badge);
    if (auto controller = std::dynamic_pointer_cast<PanelController>(owner)) {
        controller->badge = badge;
        controller->setView(view);
    }
    return Nib::Objects{view};
});

CV_REGISTER_NIB("NibTestCell", [](const std::shared_ptr<Object>&) {
    return Nib::Objects{std::make_shared<View>(Rect{0, 0, 320, 44})};
});
CV_REGISTER_NIB("NibTestCell~ipad", [](const std::shared_ptr<Object>&) {
    return Nib::Objects{std::make_shared<View>(Rect{0, 0, 768, 44})};
});

class NibTest : public uitest::UiTest {
protected:
    void TearDown() override {
        Screen::main().selectDevice("phone");
        UiTest::TearDown();
    }
};

TEST_F(NibTest, BuildersMakeTheirObjectsByName) {
    EXPECT_TRUE(Nib::exists("NibTestCell"));
    EXPECT_EQ(Nib::instantiate<View>("NibTestCell")->frame().width(), 320);
    Screen::main().selectDevice("tablet");
    EXPECT_EQ(Nib::instantiate<View>("NibTestCell")->frame().width(), 768);   // the tablet's variant first

    EXPECT_FALSE(Nib::exists("NibTestMissing"));
    try {
        Nib::load("NibTestMissing");
        ADD_FAILURE() << "no error for a missing name";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("NibTestMissing"), std::string::npos);
    }
    EXPECT_THROW(Nib::instantiate<ViewController>("NibTestCell"), std::runtime_error);
}

TEST_F(NibTest, AControllerLoadsItsViewFromItsDescription) {
    auto controller = std::make_shared<PanelController>();
    const auto& view = controller->view();
    EXPECT_EQ(view->frame(), Rect(0, 0, 300, 200));
    ASSERT_NE(controller->badge, nullptr);
    EXPECT_EQ(view->viewWithTag(42), controller->badge);
    EXPECT_EQ(view->nextResponder(), controller);

    // A name without a description: the plain view.
    EXPECT_EQ(std::make_shared<ViewController>("NibTestMissing")->view()->frame(), Screen::main().bounds());
}

// --- Localised strings ---

TEST(StringsTable, ParsesTheTextForm) {
    const auto table = parseStringsTable(
        "/* 提示 */\n\"确定\" = \"OK\";\n// a line comment\n\"换行\" = \"a\\nb \\\"q\\\" \\u4E2D\\U0001\";\n"
        "bare_key = \"v\";\n\"自己\";\n\"😀\" = \"\\uD83D\\uDE00\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("确定").toText(), "OK");
    EXPECT_EQ(table->at("换行").toText(), std::string("a\nb \"q\" 中\x01"));
    EXPECT_EQ(table->at("bare_key").toText(), "v");
    EXPECT_EQ(table->at("自己").toText(), "自己");
    EXPECT_EQ(table->at("😀").toText(), "😀");

    for (const char* bad : {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a = \"b\";", "/* open", "\"a\" = \"\\q\";",
                            "\"a\" = \"\\u12\";", "= \"b\";"})
        EXPECT_FALSE(parseStringsTable(bad)) << bad;
    EXPECT_TRUE(parseStringsTable(" \n/* only a comment */ ")->empty());
}

class LocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = Bundle::main().bundlePath();
        folder_ = std::filesystem::temp_directory_path() /
                  ("cloudvelto-strings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        Bundle::setMainPath(folder_.string());
    }
    void TearDown() override {
        Bundle::setMainPath(original_);
        std::filesystem::remove_all(folder_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    std::string original_;
    std::filesystem::path folder_;
};

TEST_F(LocalizedStringTest, TheKeyIsTheDefault) {
    EXPECT_EQ(localizedString("上传"), "上传");   // no table
    write("Localizable.strings", "\"上传\" = \"Upload\";");
    EXPECT_EQ(localizedString("上传"), "Upload");
    EXPECT_EQ(localizedString("下载"), "下载");
    write("Broken.strings", "\"上传\" = ");
    EXPECT_EQ(localizedString("上传", "Broken"), "上传");
}

TEST_F(LocalizedStringTest, ReadsUtf16AndPropertyListTables) {
    // "取消" = "Cancel"; in UTF-16 little-endian with its mark.
    const std::u16string text = u"\"取消\" = \"Cancel\";";
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    write("Localizable.strings", bytes);
    EXPECT_EQ(localizedString("取消"), "Cancel");
    write("Plist.strings",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>删除</key>"
          "<string>Delete</string></dict></plist>");
    EXPECT_EQ(localizedString("删除", "Plist"), "Delete");
}

}  // namespace
