// The alert registry: registration on show, the clean-up check 5 s after the last registration,
// and closing everything at once.
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "shell/UIAlertViewMgr.h"
#include "shell_fixture.h"

using platform::ui::AlertView;

namespace {

class AlertRegistryTest : public shelltest::ShellTest {
protected:
    void TearDown() override {
        UIAlertViewMgr::dismissAll();
        ShellTest::TearDown();
    }
    static std::shared_ptr<AlertView> alert(const char* title) {
        return std::make_shared<AlertView>(title, "", "确定");
    }
    UIAlertViewManager& registry = UIAlertViewManager::instance();
};

TEST_F(AlertRegistryTest, ThreeAlertsKeepOneCheckDueFiveSecondsAfterTheThird) {
    auto first = alert("one");
    auto second = alert("two");
    auto third = alert("three");
    registry.pushAlertView(first);
    advanceAndRun(2);
    registry.pushAlertView(second);
    advanceAndRun(2);
    registry.pushAlertView(third);
    // Closed and released by their owners; the list still holds them.
    first->dismiss();
    second->dismiss();
    first.reset();
    second.reset();
    advanceAndRun(4.9);
    EXPECT_EQ(registry.alertViews().size(), 3u);
    advanceAndRun(0.1);
    ASSERT_EQ(registry.alertViews().size(), 1u);   // only the one still held
    EXPECT_EQ(registry.alertViews()[0], third);
    EXPECT_TRUE(registry.hasPendingCheck());       // checks again while alerts remain

    third->dismiss();
    third.reset();
    advanceAndRun(5);
    EXPECT_TRUE(registry.alertViews().empty());
    EXPECT_FALSE(registry.hasPendingCheck());
}

TEST_F(AlertRegistryTest, DismissAllClosesEveryListedAlertAgainAndStopsTheCheck) {
    UIAlertViewMgr::dismissAll();   // nothing shown: nothing to do, no timer
    EXPECT_FALSE(registry.hasPendingCheck());

    // Shown alerts register through the hook, as after launch; the hook stays for the process, so
    // an alert pushed by hand as well would be listed twice once an earlier test installed it.
    UIAlertViewMgr::InitMgr();
    const auto held = alert("held");
    const auto shown = alert("shown");
    held->show();
    shown->show();
    held->dismiss();   // closed, but its owner keeps it
    advanceAndRun(5);
    EXPECT_EQ(registry.alertViews().size(), 2u);

    UIAlertViewMgr::dismissAll();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(registry.alertViews().empty());
    EXPECT_FALSE(registry.hasPendingCheck());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    registry.pushAlertView(held);
    registry.removeAlertView(held.get());
    EXPECT_FALSE(registry.hasPendingCheck());
}

TEST_F(AlertRegistryTest, AShownAlertRegistersThroughTheShowHook) {
    UIAlertViewMgr::InitMgr();
    UIAlertViewMgr::InitMgr();   // once
    const auto shown = alert("hooked");
    shown->show();
    EXPECT_TRUE(shown->isVisible());
    ASSERT_EQ(registry.alertViews().size(), 1u);
    EXPECT_EQ(registry.alertViews()[0], shown);
    UIAlertViewMgr::dismissAll();
}

// A question waiting in showModal (the file browser's delete confirmation) ends as "取消" when every
// alert is closed from outside, so no nested run loop waits for ever.
TEST_F(AlertRegistryTest, DismissAllEndsAModalQuestionAsItsCancelButton) {
    UIAlertViewMgr::InitMgr();
    const auto question = std::make_shared<AlertView>("", "是否确定删除所选文件", "取消");
    question->addButtonWithTitle("确定");
    platform::RunLoop::main().post([] { UIAlertViewMgr::dismissAll(); });
    EXPECT_EQ(question->showModal(), 0);
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(registry.alertViews().empty());
}

}  // namespace
