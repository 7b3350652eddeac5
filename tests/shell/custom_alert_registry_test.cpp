// The alert registry with the styled alert adapter: showing lists it, closing all closes it.
#include <gtest/gtest.h>

#include <memory>

#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/alerts/StyledAlertView.h"
#include "shell/UIAlertViewMgr.h"
#include "shell_fixture.h"

namespace {

class CustomAlertRegistryTest : public shelltest::ShellTest {
protected:
    void TearDown() override {
        UIAlertViewMgr::dismissAll();
        // The queue is shared by all styled alerts, so one left over would reach the next test.
        // Each round dismisses the newest without animation and gives it a second on the clock to
        // leave; the loop ends only if every dismissal shrinks the queue.
        while (!StyledAlertView::sharedQueue().empty()) {
            StyledAlertView::sharedQueue().back()->dismissAnimated(false, true);
            advanceAndRun(1);
        }
        // The animating flag is shared as well and has to be put back by hand.
        StyledAlertView::setAnimating(false);
        advanceAndRun(1);
        ShellTest::TearDown();
    }
};

TEST_F(CustomAlertRegistryTest, DismissAllClosesAShownStyledAlert) {
    UIAlertViewMgr::InitMgr();
    auto alert = std::make_shared<CustomAlertView>("提示", "内容", nullptr, "取消", std::vector<std::string>{"确定"});
    alert->show();
    advanceAndRun(1);
    ASSERT_EQ(UIAlertViewManager::instance().alertViews().size(), 1u);
    EXPECT_EQ(UIAlertViewManager::instance().alertViews()[0], alert);
    EXPECT_TRUE(alert->styledAlertView()->isVisible());

    UIAlertViewMgr::dismissAll();
    advanceAndRun(1);
    EXPECT_FALSE(alert->styledAlertView()->isVisible());
    EXPECT_TRUE(StyledAlertView::sharedQueue().empty());
    // The alert must also have dropped its reference to itself, or it would stay alive after the
    // last outside owner lets go.
    EXPECT_EQ(alert->strongSelf(), nullptr);
    EXPECT_TRUE(UIAlertViewManager::instance().alertViews().empty());
}

}  // namespace
