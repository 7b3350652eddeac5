/*
 * Exercises a menu that slides in from an edge with a title, some choices and one cancel entry.
 * The shared helper builds a menu with one choice and a cancel, and the tests check its entry list
 * and heights, its place on each edge and its drawn colours. Tapping an entry runs that entry's
 * block; closing the menu is left to the block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/popups/MultiConfirmMenuViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::Rect;


namespace {

using MultiConfirmMenuTest = commonuitest::WindowTest;

// The blocks keep a reference to the log, so the caller's vector must outlive the menu. Cancel is
// set twice to show that the second call replaces the first.
std::shared_ptr<MultiConfirmMenuViewController> twoChoiceMenu(std::vector<std::string>& log) {
    auto menu = MultiConfirmMenuViewController::initMultiConfirm();
    menu->setTopTitle("对选中的文件");
    menu->setCancel("旧取消", [&log] { log.push_back("old cancel"); });
    menu->addConfirm("删除", [&log] { log.push_back("delete"); });
    // The menu stores this block, so a shared pointer to the menu in it would form a cycle and the
    // menu would never be freed.
    menu->setCancel("取消", [&log, m = std::weak_ptr(menu)] {
        log.push_back("cancel");
        if (const auto shown = m.lock()) shown->dismissWithAnimate(true);
    });
    return menu;
}

}  // namespace

TEST_F(MultiConfirmMenuTest, ChoicesGoBeforeTheOneCancelEntry) {
    std::vector<std::string> log;
    auto menu = twoChoiceMenu(log);
    // Two and not three: the old cancel entry was taken out when the new one was set.
    ASSERT_EQ(menu->confirmList.size(), 2u);
    EXPECT_EQ(menu->confirmList[0]->confirmTitle, "删除");
    EXPECT_EQ(menu->confirmList[1], menu->cancelData);
    EXPECT_EQ(menu->cancelData->confirmTitle, "取消");
    EXPECT_EQ(menu->cancelData->buttonImage, "sizeButtonNO");
    // A one-line title and two entries: 41 + 5 + 128 + 9.
    EXPECT_DOUBLE_EQ(menu->menuCellHeight(), 41);
    menu->view()->setFrame(window->bounds());
    // The title takes 41 and each of the two entries 64, which with the margins of 5 and 9 makes
    // 183.
    EXPECT_DOUBLE_EQ(menu->currentInfoFrame(4, window->bounds()).height(), 183);
    // A title beyond three lines is measured as three.
    menu->setTopTitle(std::string(600, 'w'));
    // 600 and 1200 wide letters both need more than three lines, so equal heights prove the cap.
    const double threeLines = menu->menuCellHeight();
    menu->setTopTitle(std::string(1200, 'w'));
    EXPECT_DOUBLE_EQ(menu->menuCellHeight(), threeLines);
    EXPECT_GT(threeLines, 41);
    // The cancel entry goes along with the choices, and its separate pointer must be cleared too.
    menu->removeAllConfirms();
    EXPECT_TRUE(menu->confirmList.empty());
    EXPECT_EQ(menu->cancelData, nullptr);
}

TEST_F(MultiConfirmMenuTest, SlidesInFromEachEdgeAndRowsRunTheirBlocks) {
    struct Case {
        int code;
        const char* name;
    };
    // The code chooses the edge. The panel touches that edge and keeps its height of 183 in all
    // four cases.
    for (const Case c : {Case{1, "left"}, Case{2, "top"}, Case{3, "right"}, Case{4, "bottom"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto menu = twoChoiceMenu(log);
        menu->pushFillInView(window, c.code);
        // Lets the slide finish; before that the frame may still be on its way.
        advanceAndRun(1);
        const Rect f = menu->infoView()->frame();
        const Rect b = window->bounds();
        EXPECT_DOUBLE_EQ(f.height(), 183);
        switch (c.code) {
            case 1: EXPECT_DOUBLE_EQ(f.x(), 0); EXPECT_DOUBLE_EQ(f.midY(), b.midY()); break;
            case 2: EXPECT_DOUBLE_EQ(f.y(), 0); break;
            case 3: EXPECT_DOUBLE_EQ(f.maxX(), b.width()); break;
            case 4: EXPECT_DOUBLE_EQ(f.maxY(), b.height()); break;
        }
        ui.tap("删除");
        EXPECT_EQ(log, (std::vector<std::string>{"delete"}));
        EXPECT_NE(ui.findByText("删除"), nullptr);   // the block did not close it
        ui.tap("取消");
        // The cancel block dismisses with animation, so the entries are looked for only after time
        // has passed.
        advanceAndRun(1);
        EXPECT_EQ(log, (std::vector<std::string>{"delete", "cancel"}));
        EXPECT_EQ(ui.findByText("删除"), nullptr);
    }
}

TEST_F(MultiConfirmMenuTest, RendersTheMenuAtTheBottom) {
    std::vector<std::string> log;
    auto menu = twoChoiceMenu(log);
    menu->pushFillInView(window, 4);
    advanceAndRun(1);
    const auto image = ui.screenshot();
    const Rect f = menu->infoView()->frame();
    // Dimmed above the panel, white panel, the choice row in its light blue image.
    EXPECT_LT(uitest::colorAt(image, {10, 10}).red, 0.75);
    EXPECT_GT(uitest::colorAt(image, {f.x() + 4, f.y() + 2}).red, 0.95);
    // 5 of margin and 41 of title lead to the first choice row; 14 more points land inside it.
    const auto choice = uitest::colorAt(image, {f.x() + 20, f.y() + 5 + 41 + 14});
    EXPECT_NEAR(choice.blue, 252 / 255.0, 0.03);
    // The panel is near white, with red above 0.95, so a lower red shows that the row's image was
    // drawn.
    EXPECT_LT(choice.red, 0.95);
}
