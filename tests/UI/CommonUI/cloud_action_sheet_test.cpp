/*
 * Shows cloud action sheets in a test window, taps their buttons by title and checks which index
 * the block receives. One test opens and closes the short form three times and collects the
 * answers in one list. The other uses the form with an anchor rectangle on a tablet and keeps two
 * sheets open at once, watching the shared list of live sheets. Time must be advanced after each
 * show and each tap before the result is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "kesto/KestoActionSheet.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_fixture.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "window_test_support.h"


namespace {

class CloudActionSheetTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Captures the window, so it follows the base setup. The weak pointer keeps the hook from
        // extending the window's life.
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window)] { return w.lock(); }});
    }
    void TearDown() override {
        // The hooks are global, so they are emptied before the base class tears the window down.
        Util::setUIHooks({});
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(CloudActionSheetTest, KitSheetNumbersOptionsThenTheAlertRow) {
    std::vector<std::int64_t> chosen;
    const auto open = [&] {
        CloudActionSheet::showActionSheetWithNoteTitle(std::string("对文件"), {"用其他应用打开", "保存到手机"}, "删除",
                                                       [&chosen](std::int64_t i) { chosen.push_back(i); });
        advanceAndRun(1);
        EXPECT_NE(ui.findByClass("KestoActionSheet"), nullptr);
    };
    open();
    ui.tap("保存到手机");
    advanceAndRun(1);
    open();
    ui.tap("删除");
    advanceAndRun(1);
    open();
    ui.tap("取消");
    advanceAndRun(1);
    // Options count from 0, so the second one gives 1. The alert row follows the two options and
    // gives 2. Cancelling adds nothing.
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(ui.findByText("保存到手机"), nullptr);

    // No block: a choice only closes the sheet.
    CloudActionSheet::showActionSheetWithNoteTitle(std::nullopt, {"一"}, "", nullptr);
    advanceAndRun(1);
    ui.tap("一");
    advanceAndRun(1);
    EXPECT_EQ(ui.findByText("一"), nullptr);
}

TEST_F(CloudActionSheetTest, TabletSheetSkipsNonTextEntriesAndKeepsDelegatesWhileOpen) {
    platform::ui::Screen::main().selectDevice("tablet");
    window->setFrame(platform::ui::Screen::main().bounds());
    advanceAndRun(0.5);
    std::vector<std::int64_t> chosen;
    const platform::Array titles{platform::Value("设为封面"), platform::Value(7), platform::Value("保存")};
    CloudActionSheet::showActionSheetWithNoteTitle("图片", titles, "删除", {100, 100, 50, 50}, *window, true,
                                                   [&chosen](std::int64_t i) { chosen.push_back(i); });
    advanceAndRun(1);
    ASSERT_NE(CloudActionSheet::liveSheets(), nullptr);
    EXPECT_EQ(CloudActionSheet::liveSheets()->size(), 1u);
    EXPECT_NE(ui.findByText("设为封面"), nullptr);
    EXPECT_EQ(ui.findByText("7"), nullptr);
    CloudActionSheet::showActionSheetWithNoteTitle("第二", platform::Array{platform::Value("乙")}, "", {300, 300, 40, 40},
                                                   *window, false, nullptr);
    advanceAndRun(1);
    EXPECT_EQ(CloudActionSheet::liveSheets()->size(), 2u);

    // Closing the newer one keeps the older one's delegate alive.
    ui.tap("乙");
    advanceAndRun(1);
    ASSERT_NE(CloudActionSheet::liveSheets(), nullptr);
    EXPECT_EQ(CloudActionSheet::liveSheets()->size(), 1u);
    EXPECT_TRUE(chosen.empty());
    // The platform numbering: "取消" 0 and "删除" 1 from the initialiser, then the added buttons;
    // the skipped entry took no index.
    ui.tap("保存");
    advanceAndRun(1);
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{3}));
    // With the last sheet closed the list itself is gone, so callers must expect null rather than
    // an empty list.
    EXPECT_EQ(CloudActionSheet::liveSheets(), nullptr);
}
