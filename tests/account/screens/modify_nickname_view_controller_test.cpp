// The nickname screen end to end: its bar, the change through the cloud service, and the result
// alert a second later on the clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/CARewardTasks.h"
#include "account/screens/ModifyNicknameViewController.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/test_views.h"
#include "platform/ui/text_field.h"
#include "session_screen_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::AlertView;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

class ModifyNicknameTest : public sessionscreens::SessionScreenTest {
protected:
    // The screen pushed on a navigation controller over a first one, as a settings page reaches it.
    void showScreen() {
        screen = ModifyNicknameViewController::create();
        navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        root->presentViewController(navigation, false);
        navigation->pushViewController(screen, false);
        advanceAndRun(0);
    }

    // Lets the clock run in small steps, while the reply makes its way, until an alert shows; the
    // clock time that passed.
    double clockUntilAlert() {
        double passed = 0;
        serverSaw([&] {
            if (!AlertView::visibleAlerts().empty()) return true;
            advanceAndRun(0.25);
            passed += 0.25;
            return !AlertView::visibleAlerts().empty();
        });
        return passed;
    }

    std::shared_ptr<ModifyNicknameViewController> screen;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(ModifyNicknameTest, SavingShowsTheResultAndTheScreenStays) {
    signInClient();
    showScreen();
    EXPECT_EQ(screen->title(), "昵称");
    const auto& left = screen->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0]->isFixedSpace());
    EXPECT_DOUBLE_EQ(left[0]->width(), -16);
    ASSERT_TRUE(left[1]->customView());
    EXPECT_EQ(left[1]->customView()->frame().size, (platform::Size{60, 44}));
    ASSERT_TRUE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "保存");

    EXPECT_NE(ui.findByText("昵称"), nullptr);
    EXPECT_NE(ui.findByText("取消"), nullptr);
    EXPECT_NE(ui.findByText("保存"), nullptr);
    ui.typeText(*screen->nickname, "阿U");
    const Rect field = screen->nickname->convertRectToView(screen->nickname->bounds(), nullptr);
    EXPECT_FALSE(uitest::inkBox(ui.screenshot(), field, Color::white()).isNull());   // the name is drawn

    struct Case {
        bool fail;
        const char* message;
    };
    for (const Case& c : {Case{false, "您的昵称已成功修改"}, Case{true, "修改失败"}}) {
        SCOPED_TRACE(c.message);
        cloud().clearRequests();
        if (c.fail) cloud().failNextRequests("/updateUserInfoExt.action", 1, "InternalError", 500);
        ui.tap("保存");
        ASSERT_TRUE(serverSaw([&] { return cloud().requestCount("/updateUserInfoExt.action") == 1; }));
        if (!c.fail) {   // a request failed on purpose is counted, not kept
            const auto sent = cloud().lastRequest("/updateUserInfoExt.action");
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->param("nickname"), "阿U");
        }
        EXPECT_GE(clockUntilAlert(), ModifyNicknameViewController::kResultDelay);
        ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
        const auto alert = AlertView::visibleAlerts().front();
        EXPECT_EQ(alert->title(), "修改昵称");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->cancelButtonTitle(), "确定");
        alert->dismiss();
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    CloudAPI::instance().getUserInfoExt(std::make_shared<CADelegateGetUserInfoExt>());
    ASSERT_TRUE(serverSaw([&] {
        const auto record = CloudAPI::instance().getUserInfoExt();
        return record && record->nickname == "阿U";
    }));

    ui.tap("取消");
    ui.advance(NavigationController::kTransitionDuration);
    EXPECT_NE(navigation->topViewController(), screen);
}

TEST_F(ModifyNicknameTest, TheReplyWaitsOnTheClockWithoutHoldingItsThread) {
    showScreen();
    CATaskUserSignCheck task;   // any task: the reply does not read it
    screen->updateUserInfoExtResponse(task, nullptr, CloudAPIError());
    advanceAndRun(ModifyNicknameViewController::kResultDelay - 0.01);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    advanceAndRun(0.01);
    ASSERT_EQ(alertTexts(), std::vector<std::string>{"修改昵称|您的昵称已成功修改"});
}

}  // namespace
