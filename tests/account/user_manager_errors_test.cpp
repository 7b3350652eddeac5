// How the session manager shows a failed sign-in.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "account/screens/LoginViewController.h"
#include "account/UserManager.h"
#include "account/sso/AurinAccountSDKError.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

using platform::ui::AlertView;

namespace {

// Puts a manager over a window whose root controller can present the login screen. What showError
// does depends on whether that screen's view is loaded: tests that call loadViewIfNeeded get an
// ordinary alert, and the others follow the silent sign-in path.
class UserManagerErrorsTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        testsupport::clearKeychain();
        platform::ui::Screen::main().selectDevice("tablet");
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root = std::make_shared<platform::ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        // The hook holds its own reference to the window, which therefore lives at least until
        // TearDown replaces the hooks.
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        manager = UserManager::create();
    }

    void TearDown() override {
        // Visible alerts are listed for the whole process, so one left open would upset a later
        // test's count. The clock then moves on to let the dismissal finish before the manager
        // goes away.
        for (const auto& alert : AlertView::visibleAlerts()) alert->dismiss();
        advanceAndRun(2);
        manager.reset();
        Util::setUIHooks({});
        window->setHidden(true);
        platform::ui::Screen::main().selectDevice("phone");
        advanceAndRun(2);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<UserManager> manager;

private:
    std::optional<TemporarySandbox> sandbox_;
};

TEST_F(UserManagerErrorsTest, LoginScreenShowsTheTextOfTheCode) {
    manager->getLoginViewController()->loadViewIfNeeded();
    ASSERT_TRUE(manager->isLoginViewLoaded());
    // 2002 and 2006 share the text for a wrong name or password, 3000 has the timeout text, and
    // 3001 and 3003 the one for a failed connection. 2004, 9999 and -1000 share the general server
    // text.
    const struct {
        std::int64_t code;
        const char* text;
    } cases[] = {
        {2002, "用户名或密码错误"},
        {2006, "用户名或密码错误"},
        {3000, "连接超时, 请检查无线网络连接"},
        {3001, "网络连接失败, 请检查无线网络连接"},
        {3003, "网络连接失败, 请检查无线网络连接"},
        {2004, "服务器连接失败, 请稍候再试"},
        {9999, "服务器连接失败, 请稍候再试"},
        {-1000, "服务器连接失败, 请稍候再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        manager->showError(CloudAPIError::errorWithCode(c.code));
        const auto alerts = AlertView::visibleAlerts();
        // Checked before alerts[0] is read, since the list may be empty. The alert is dismissed at
        // the end of each round, or the next round would count two.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "登录");
        EXPECT_EQ(alerts[0]->message(), c.text);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), "确定");
        EXPECT_FALSE(manager->isLoginLoading());
        alerts[0]->dismiss();
    }
}

// A refusal after too many wrong passwords, by the cloud or by the account service, is shown in
// the service's own words, which say when to try again.
TEST_F(UserManagerErrorsTest, LoginScreenShowsALimitsOwnWords) {
    manager->getLoginViewController()->loadViewIfNeeded();
    ASSERT_TRUE(manager->isLoginViewLoaded());
    const platform::Dictionary cloudWords{
        {platform::Error::kLocalizedDescriptionKey, platform::Value("密码错误次数过多，请1分钟后再试")}};
    // Both errors carry their words under the localized description key, one from each service.
    // The waiting times differ, 1 and 15 minutes, so a mix-up of the two texts would fail the
    // comparison.
    const platform::Error errors[] = {
        CloudAPIError::errorWithCode(cloudapi::kTooManyRequests, cloudWords),
        AurinAccountSDKError::errorWithCode(AurinAccountSDKError::kTooManyTries, "密码错误次数过多，请15分钟后再试",
                                            {{platform::Error::kLocalizedDescriptionKey,
                                              platform::Value("密码错误次数过多，请15分钟后再试")}}),
    };
    const char* shown[] = {"密码错误次数过多，请1分钟后再试", "密码错误次数过多，请15分钟后再试"};
    for (std::size_t i = 0; i < std::size(errors); ++i) {
        manager->showError(errors[i]);
        const auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), shown[i]);
        alerts[0]->dismiss();
    }
}

// A service whose disk cannot take the sign-in says so, for a silent sign-in and on the login screen
// (in its words, or in the same words when it gave none).
TEST_F(UserManagerErrorsTest, ASilentSignInRefusedForWantOfSpaceSaysSo) {
    const platform::Dictionary words{{platform::Error::kLocalizedDescriptionKey, platform::Value("存储空间不足")}};
    std::optional<std::string> notice;
    // showError does not return until the modal notice is closed, so the answer has to be posted
    // beforehand. It runs inside the notice's loop, keeps the message and presses the cancel
    // button. If it never ran, notice would stay empty and the comparison below would fail.
    platform::RunLoop::main().post([&] {
        const auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        notice = alerts[0]->message();
        alerts[0]->dismissWithClickedButtonIndex(alerts[0]->cancelButtonIndex(), false);
    });
    manager->showError(CloudAPIError::errorWithCode(cloudapi::kInsufficientStorageSpace, words));
    // The silent path puts its own lead-in before the service's words; the login screen shows the
    // words alone.
    EXPECT_EQ(notice, "自动登录失败：存储空间不足");
}

TEST_F(UserManagerErrorsTest, LoginScreenSaysASignInWasRefusedForWantOfSpace) {
    const platform::Dictionary words{{platform::Error::kLocalizedDescriptionKey, platform::Value("存储空间不足")}};
    manager->getLoginViewController()->loadViewIfNeeded();
    ASSERT_TRUE(manager->isLoginViewLoaded());
    // The second error brings no words, so the manager has to supply the text, and both rounds
    // expect the same message.
    for (const auto& error : {CloudAPIError::errorWithCode(cloudapi::kInsufficientStorageSpace, words),
                              CloudAPIError::errorWithCode(cloudapi::kInsufficientStorageSpace)}) {
        manager->showError(error);
        const auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), "存储空间不足");
        alerts[0]->dismiss();
    }
}

// The login view is not loaded here, so the three codes that raise an alert on the login screen
// show nothing. A refused password, code 2002, does interrupt a silent sign-in, as the next test
// shows.
TEST_F(UserManagerErrorsTest, SilentSignInHidesNetworkErrors) {
    for (const std::int64_t code : {3000, 3001, 3003}) {
        manager->showError(CloudAPIError::errorWithCode(code));
        EXPECT_TRUE(AlertView::visibleAlerts().empty()) << code;
    }
    EXPECT_FALSE(manager->isLoginLoading());
}

TEST_F(UserManagerErrorsTest, FailedSilentSignInAsksAgainAndSwitchesAccount) {
    std::optional<std::string> notice;
    // Answered from inside the modal notice's run loop.
    platform::RunLoop::main().post([&] {
        const auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        notice = alerts[0]->title() + "|" + alerts[0]->message();
        alerts[0]->dismissWithClickedButtonIndex(alerts[0]->cancelButtonIndex(), false);
    });
    // Blocks until the task posted above has dismissed the notice.
    manager->showError(CloudAPIError::errorWithCode(2002));
    EXPECT_EQ(notice, "提示|自动登录失败，请重新登录");
    // The account switch signs out and leaves the login screen up, even with a saved password.
    advanceAndRun(2);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()));
    // Name and password are saved after the switch, so both are there when doLogin runs. It must
    // still not start a sign-in, which the loading state shows.
    manager->saveLoginName("u");
    manager->savePassword("pw");
    manager->doLogin(nullptr);
    EXPECT_FALSE(manager->isLoginLoading());
}

}  // namespace
