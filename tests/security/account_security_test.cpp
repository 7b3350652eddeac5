// The account and security screen end to end: its rows for a user with and without a safe mobile,
// the binding, unbinding and result pages they lead to, the Touch ID switch and its prompt, and
// the tablet's rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/CAClientServices.h"
#include "platform/device/local_auth.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "security/TouchIDManager.h"
#include "security/screens/AccountSecurityViewController.h"
#include "security/screens/SafeMobileCancelController.h"
#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeMobileResultController.h"
#include "security/screens/SafeQustionWebViewController.h"
#include "security/security_fixture.h"

namespace {

using platform::ui::IndexPath;

template <class Base>
class AccountSecurityFixture : public securitytest::SecurityFixture<Base> {
protected:
    using Fixture = securitytest::SecurityFixture<Base>;
    void SetUp() override {
        Fixture::SetUp();
        CAClientServices::setUrl(CAOutsideService::MobileWeb, Fixture::server().baseUrl());
        TouchIDManager::instance().setTouchIDState(false);
    }
    void TearDown() override {
        TouchIDManager::instance().setTouchIDState(false);
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "");
        Fixture::TearDown();
    }
    std::shared_ptr<AccountSecurityViewController> open() {
        auto screen = AccountSecurityViewController::initWithNibName();
        Fixture::navigation->pushViewController(screen, false);
        Fixture::ui.advance(0.5);
        return screen;
    }
    std::shared_ptr<AccountSecurityTableViewCell> cell(AccountSecurityViewController& screen, std::int64_t section,
                                                       std::int64_t row) {
        return std::dynamic_pointer_cast<AccountSecurityTableViewCell>(screen.tableView->cellForRowAtIndexPath({section, row}));
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(Fixture::navigation->topViewController());
    }
    void type(platform::ui::TextField& field, const std::string& text) {
        field.setText("");
        Fixture::ui.typeText(field, text);
    }
    // Until the emulator texted a code to the number and the screen took the reply (its toast
    // shows); the code, or empty.
    std::string codeSentTo(const std::string& mobile) {
        const bool sent = Fixture::until([&] {
            return Fixture::server().lastTextMessage(mobile).has_value() &&
                   Fixture::ui.findByText("验证码已发送至您的安全手机") != nullptr;
        });
        return sent ? Fixture::server().lastTextMessage(mobile).value_or("") : "";
    }
};

using AccountSecurityTest = AccountSecurityFixture<browsertest::BrowserTest>;
using TabletAccountSecurityTest = AccountSecurityFixture<browsertest::TabletBrowserTest>;

TEST_F(AccountSecurityTest, WithoutASafeMobileTheRowBindsAndLeadsToTheQuestion) {
    setProfile("", 0);
    APIUtil::getUserInfoExt()->loginName = std::string(browsertest::kLogin) + "@velto.com";
    const auto screen = open();
    EXPECT_EQ(screen->title(), "帐号与安全");
    const auto row = cell(*screen, 1, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lblLeft->text(), "绑定私密空间安全手机");
    EXPECT_EQ(cell(*screen, 0, 0)->lblLeft->text(), "头像");
    EXPECT_EQ(cell(*screen, 0, 2)->lblRight->text(), browsertest::kLogin);
    keepRender("account_security_unbound_phone.png");
    ui.tap("绑定私密空间安全手机");
    ui.advance(1);
    const auto binding = top<SafeMobileModifyController>();
    ASSERT_NE(binding, nullptr);

    // A binding for a user without a security question ends on the result page of kind 3, whose
    // go button opens the question page.
    type(*binding->safeMobileTxtField, "13900001111");
    ui.tap(*binding->getSecCodeBtn);
    const auto code = codeSentTo("13900001111");
    ASSERT_FALSE(code.empty());
    type(*binding->verifyCodeTxtField, code);
    ui.tap(*binding->confirmBtn);
    ASSERT_TRUE(until([&] { return top<SafeMobileResultController>() != nullptr; }));
    const auto result = top<SafeMobileResultController>();
    EXPECT_EQ(result->popType, 3);
    EXPECT_EQ(result->curTitle, "帐号与安全");
    ui.tap(*result->gotoBnt);
    ui.advance(1);
    const auto page = top<SafeQustionWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->safeQustionType, 0);
    EXPECT_NE(page->currentUrl().find("toSetQuestion.action"), std::string::npos);
    // Back on the screen, the row reads the new number.
    navigation->popToViewController(*screen, false);
    ui.advance(0.5);
    EXPECT_EQ(cell(*screen, 1, 0)->lblLeft->text(), "修改私密空间安全手机");
    EXPECT_EQ(cell(*screen, 1, 0)->lblRight->text(), "13900001111");
}

TEST_F(AccountSecurityTest, WithASafeMobileTheRowUnbindsFirstThenBinds) {
    const auto screen = open();
    EXPECT_EQ(cell(*screen, 1, 0)->lblLeft->text(), "修改私密空间安全手机");
    EXPECT_EQ(cell(*screen, 1, 0)->lblRight->text(), securitytest::kSafeMobile);
    keepRender("account_security_bound_phone.png");
    ui.tap("修改私密空间安全手机");
    ui.advance(1);
    const auto cancel = top<SafeMobileCancelController>();
    ASSERT_NE(cancel, nullptr);
    ui.tap(*cancel->getSecCodeBtn);
    const auto code = codeSentTo(securitytest::kSafeMobile);
    ASSERT_FALSE(code.empty());
    type(*cancel->verifyCodeTxtField, code);
    ui.tap(*cancel->confirmBtn);
    ASSERT_TRUE(until([&] { return top<SafeMobileModifyController>() != nullptr; }));
    EXPECT_EQ(navigation->viewControllers().size(), 3u);   // root, this screen, the binding screen
}

TEST_F(AccountSecurityTest, TheTouchIdSwitchFollowsThePrompt) {
    const auto screen = open();
    const auto row = cell(*screen, 1, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(row->lblLeft->text(), "指纹密码");
    const auto toggle = row->switchUI.lock();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    const struct {
        std::int64_t answer;   // 0: the finger matched
        bool on;
    } cases[] = {{platform::LocalAuthContext::kUserCancel, false},
                 {platform::LocalAuthContext::kSystemCancel, false},
                 {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TouchIDManager::instance().setTouchIDState(false);
        toggle->setOn(false);
        ui.tap(*toggle);
        ASSERT_TRUE(toggle->isOn());
        ASSERT_TRUE(platform::LocalAuthDevice::shared().pendingPrompt().has_value());
        ASSERT_TRUE(platform::LocalAuthDevice::shared().answer(c.answer));
        // The reply comes on a platform queue; the switch already shows "on" before an accepted
        // finger's outcome arrives, so wait for the stored state as well.
        ASSERT_TRUE(until([&] {
            return toggle->isOn() == c.on && TouchIDManager::instance().getTouchIDStarte() == c.on;
        }));
        ui.advance(0.2);
        EXPECT_EQ(toggle->isOn(), c.on);
        EXPECT_EQ(TouchIDManager::instance().getTouchIDStarte(), c.on);
    }
    EXPECT_NE(ui.findByText("开启成功"), nullptr);
    // Without an enrolled finger the panel explains, and closing it turns the lock off.
    platform::LocalAuthDevice::shared().setEnrolled(false);
    ui.advance(3);
    ui.tap(*toggle);
    EXPECT_FALSE(platform::LocalAuthDevice::shared().pendingPrompt().has_value());
    ASSERT_NE(ui.findByText("未设置Touch ID指纹"), nullptr);
    ui.tap("关闭");
    ui.advance(0.5);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(TouchIDManager::instance().getTouchIDStarte());
}

TEST_F(TabletAccountSecurityTest, TabletsHaveNoTouchIdRowAndTheAccountRowDoesNothing) {
    setProfile("", 1);
    const auto screen = open();
    EXPECT_TRUE(cell(*screen, 1, 1)->isHidden());
    EXPECT_FALSE(screen->tableViewWillSelectRowAtIndexPath(*screen->tableView, IndexPath{0, 2}).has_value());
    EXPECT_TRUE(cell(*screen, 0, 2)->imgArrow->isHidden());
    keepRender("account_security_unbound_tablet.png");
    // A binding on a tablet returns to the root with a toast.
    ui.tap("绑定私密空间安全手机");
    ui.advance(1);
    const auto binding = top<SafeMobileModifyController>();
    ASSERT_NE(binding, nullptr);
    type(*binding->safeMobileTxtField, "13900001111");
    ui.tap(*binding->getSecCodeBtn);
    const auto code = codeSentTo("13900001111");
    ASSERT_FALSE(code.empty());
    ui.advance(3);   // the toast over the screen goes
    type(*binding->verifyCodeTxtField, code);
    ui.tap(*binding->confirmBtn);
    ASSERT_TRUE(until([&] { return navigation->viewControllers().size() == 1u; }));
    EXPECT_NE(ui.findByText("绑定成功"), nullptr);
}

}  // namespace
