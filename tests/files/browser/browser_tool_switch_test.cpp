// The browser's tool-button switches on the clock: the tool-to-exit switch starts at once and lasts
// 0.25 s, the way back starts 0.2 s late and lasts 0.125 s; visibility and the enabled state follow
// the groups' start and end.
#include <gtest/gtest.h>

#include "files/browser/browser_test_support.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"

namespace browsertest {
namespace {

TEST_F(BrowserTest, TheToolAndExitButtonsSwitchOnTheirGroupsTimes) {
    const auto screen = show(folderId("Paged"));
    auto tool = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    auto exit = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    auto entry = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 40, 40});
    exit->setHidden(true);
    for (const auto& view : {std::shared_ptr<platform::ui::View>(tool), std::shared_ptr<platform::ui::View>(exit), entry})
        screen->view()->addSubview(view);
    screen->transEntranceView = entry;

    screen->switchToptoolButton(nullptr, exit, true);   // a missing view changes nothing
    EXPECT_FALSE(entry->isHidden());

    screen->switchToptoolButton(tool, exit, true);
    EXPECT_TRUE(entry->isHidden());
    advanceAndRun(0.01);
    EXPECT_TRUE(tool->isHidden());
    EXPECT_FALSE(exit->isHidden());
    EXPECT_FALSE(exit->isEnabled());   // shown disabled
    ASSERT_NE(exit->layer()->animationForKey(FileBrowserController::kShowExitKey), nullptr);
    EXPECT_DOUBLE_EQ(exit->layer()->animationForKey(FileBrowserController::kShowExitKey)->duration, 0.25);
    advanceAndRun(0.23);
    EXPECT_NE(tool->layer()->animationForKey(FileBrowserController::kHideToolKey), nullptr);
    advanceAndRun(0.02);
    EXPECT_EQ(tool->layer()->animationForKey(FileBrowserController::kHideToolKey), nullptr);
    EXPECT_EQ(exit->layer()->animationForKey(FileBrowserController::kShowExitKey), nullptr);
    EXPECT_TRUE(tool->isHidden());
    EXPECT_FALSE(exit->isHidden());

    screen->switchExitButton(exit, tool, true);
    advanceAndRun(0.19);
    EXPECT_FALSE(exit->isHidden());   // not begun yet
    EXPECT_TRUE(tool->isHidden());
    advanceAndRun(0.02);
    EXPECT_TRUE(exit->isHidden());
    EXPECT_FALSE(tool->isHidden());
    EXPECT_FALSE(tool->isEnabled());
    ASSERT_NE(tool->layer()->animationForKey(FileBrowserController::kShowToolKey), nullptr);
    EXPECT_DOUBLE_EQ(tool->layer()->animationForKey(FileBrowserController::kShowToolKey)->duration, 0.125);
    advanceAndRun(0.125);
    EXPECT_EQ(tool->layer()->animationForKey(FileBrowserController::kShowToolKey), nullptr);
    EXPECT_EQ(exit->layer()->animationForKey(FileBrowserController::kHideExitKey), nullptr);

    // The reset shows the tool button usable again and the exit button hidden.
    screen->resetViewsState();
    EXPECT_FALSE(tool->isHidden());
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_TRUE(exit->isHidden());
}

}  // namespace
}  // namespace browsertest
