// Registration and password recovery end to end: the number screens, the code screen with its
// countdown and rules, and the accounts the flow creates or changes signing in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "account/UserManager.h"
#include "account/screens/GetPasswordViewController.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/RegisterViewController.h"
#include "account/screens/RetrivePasswordViewController.h"
#include "account/screens/account_screens_fixture.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "server/account_service.h"

using platform::ui::ControlState;
using platform::ui::NavigationController;

namespace accountscreens {
namespace {

class RegistrationScreensTest : public AccountScreensFixture {
protected:
    // The login screen (presented once), then the registration (or password recovery) flow over it.
    std::shared_ptr<NavigationController> openFlow(bool registering) {
        if (!login_) login_ = presentLogin();
        if (!login_) return nullptr;
        ui.tap(registering ? "注册帐号" : "忘记密码?");
        advanceAndRun(platform::ui::ViewController::kTransitionDuration);
        return std::dynamic_pointer_cast<NavigationController>(login_->presentedViewController());
    }
    std::shared_ptr<GetPasswordViewController> codeScreen(const NavigationController& flow) const {
        return std::dynamic_pointer_cast<GetPasswordViewController>(flow.topViewController());
    }
    // Types the number and taps the button; runs until the answer is in.
    void submitNumber(MobileNumberViewController& screen, const std::string& number) {
        ui.typeText(*screen.phoneView, number);
        screen.phoneView->resignFirstResponder();
        const std::size_t before = callsOf("account/isUserNameExist.do").size();
        ui.tap("下一步");
        ASSERT_TRUE(runMainUntil([&] { return !screen.progressHUD; }));
        EXPECT_EQ(callsOf("account/isUserNameExist.do").size(), before + 1);
        advanceAndRun(platform::ui::ViewController::kTransitionDuration);
    }
    // Asks for a code; runs until it is sent and answered.
    void requestCode(GetPasswordViewController& screen) {
        ui.tap("获取验证码");
        ASSERT_TRUE(runMainUntil([&] { return topAlert() != nullptr; }));
        EXPECT_EQ(topAlert()->message(), "验证码已经发送到您的手机中!");
        answerAlert("好的");
    }
    // The flow up to its code screen, with a code sent; null (and a failure) when it went otherwise.
    std::shared_ptr<GetPasswordViewController> codeSentFor(bool registering, const std::string& number) {
        const auto flow = openFlow(registering);
        EXPECT_TRUE(flow);
        if (!flow) return nullptr;
        const auto numberScreen = std::dynamic_pointer_cast<MobileNumberViewController>(flow->topViewController());
        EXPECT_TRUE(numberScreen);
        if (!numberScreen) return nullptr;
        submitNumber(*numberScreen, number);
        const auto code = codeScreen(*flow);
        EXPECT_TRUE(code);
        if (code) requestCode(*code);
        return code;
    }
    std::shared_ptr<LoginViewController> login_;
};

TEST_F(RegistrationScreensTest, NumberFieldKeepsElevenCharactersAndChecksTheNumber) {
    const auto flow = openFlow(true);
    ASSERT_TRUE(flow);
    const auto screen = std::dynamic_pointer_cast<RegisterViewController>(flow->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "注册帐号");
    EXPECT_EQ(screen->phoneView->keyboardType(), platform::ui::KeyboardType::DecimalPad);
    EXPECT_FALSE(screen->registerButton()->isEnabled());
    // Rendered: the field's frame and the button, under the navigation bar.
    const auto shot = ui.screenshot();
    const auto button = screen->registerButton()->convertRectToView(screen->registerButton()->bounds(), nullptr);
    EXPECT_EQ(screen->registerButton()->convertRectToView(screen->registerButton()->bounds(), screen->view().get()).y(),
              64 + 89);
    EXPECT_TRUE(near(pixel(shot, button.x() + 4, button.y() + 4), platform::Color::rgb(255, 132, 0)));

    // A paste of 13 digits: the first 11 stay, the paste itself is refused.
    ui.tap(*screen->phoneView);
    ui.paste("1391234567890");
    EXPECT_EQ(screen->phoneView->text(), "13912345678");
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    ui.tap("Clear text");
    EXPECT_EQ(screen->phoneView->text(), "");
    EXPECT_FALSE(screen->registerButton()->isEnabled());
    ui.typeText("1391234567");
    EXPECT_FALSE(screen->registerButton()->isEnabled());
    ui.typeText("8");
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    ui.typeText("9");   // a twelfth digit goes nowhere
    EXPECT_EQ(screen->phoneView->text(), "13912345678");

    // Eleven digits that do not start with 1: a toast, no question to the service.
    screen->phoneView->setText("23912345678");
    const std::size_t calls = accounts().calls().size();
    ui.tap("下一步");
    EXPECT_TRUE(ui.findByText("请输入正确的手机号码"));
    EXPECT_EQ(accounts().calls().size(), calls);
    EXPECT_FALSE(screen->progressHUD);

    advanceAndRun(2.5);   // the toast goes
    ui.tap("取消");
    advanceAndRun(platform::ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(login_->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), login_);
}

TEST_F(RegistrationScreensTest, RegistrationAndRecoveryAnswerTheNumberTheirWay) {
    struct Case {
        bool registering;
        const char* number;
        const char* alert;     // shown instead of the code screen
        const char* purpose;   // of the code screen pushed
    };
    const std::vector<Case> cases = {
        {true, kUser, "手机号码已被注册", nullptr},
        {true, kUnknownMobile, nullptr, "Register"},
        {false, kUser, nullptr, "FindPassword"},
        {false, kUnknownMobile, "帐号不存在", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registering ? "register " : "retrieve ") + c.number);
        const auto flow = openFlow(c.registering);
        ASSERT_TRUE(flow);
        const auto screen = std::dynamic_pointer_cast<MobileNumberViewController>(flow->topViewController());
        ASSERT_TRUE(screen);
        submitNumber(*screen, c.number);
        EXPECT_EQ(callsOf("account/isUserNameExist.do").back().at("userName"), c.number);
        if (c.alert) {
            ASSERT_TRUE(topAlert());
            EXPECT_EQ(topAlert()->title(), "提示");
            EXPECT_EQ(topAlert()->message(), c.alert);
            EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "好的");
            EXPECT_EQ(flow->viewControllers().size(), 1u);
            EXPECT_EQ(screen->phoneView->isFirstResponder(), !c.registering);
            answerAlert("好的");
        } else {
            EXPECT_FALSE(topAlert());
            const auto code = codeScreen(*flow);
            ASSERT_TRUE(code);
            EXPECT_EQ(code->purpose, c.purpose);
            EXPECT_EQ(code->mobile, c.number);
            EXPECT_EQ(code->numberLabel->text(), c.number);
            EXPECT_EQ(code->title(), c.registering ? "注 册" : "重置密码");
            EXPECT_EQ(code->introLabel->isHidden(), !c.registering);
        }
        login_->dismissViewController(false);
        advanceAndRun(1);
    }
}

TEST_F(RegistrationScreensTest, CodeScreenAppliesItsSixRulesInOrder) {
    const auto code = std::make_shared<GetPasswordViewController>();
    code->purpose = GetPasswordViewController::kPurposeRegister;
    code->mobile = kUnknownMobile;
    auto flow = std::make_shared<NavigationController>(code);
    root->presentViewController(flow, false);
    advanceAndRun(1);

    struct Case {
        const char* code;
        const char* password;
        const char* alert;   // none: valid
        bool focusOnCode;
    };
    const std::vector<Case> cases = {
        {"", "", "请输入验证码!", true},
        {"123456", "", "请输入密码", false},
        {"12345", "abc123", "请输入6位验证码!", true},
        {"1234567", "abc123", "请输入6位验证码!", true},
        {"123456", "ab12c", "密码须至少6位", false},
        {"123456", "123456", "密码必须由字母和数字组成", false},
        {"123456", "abcdef", "密码必须由字母和数字组成", false},
        {"123456", "abc12!", nullptr, false},
        {"123456", "a1b2c3", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.password);
        code->messagePassword->setText(c.code);
        code->userPassword->setText(c.password);
        const bool valid = code->checkValidityTextField();
        EXPECT_EQ(valid, c.alert == nullptr);
        if (!c.alert) {
            EXPECT_FALSE(topAlert());
            continue;
        }
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->message(), c.alert);
        EXPECT_EQ(topAlert()->title(), "提示");
        EXPECT_EQ(code->messagePassword->isFirstResponder(), c.focusOnCode);
        EXPECT_EQ(code->userPassword->isFirstResponder(), !c.focusOnCode);
        answerAlert("好的");
    }
    // Refused input never reaches the service.
    code->messagePassword->setText("12345");
    ui.tap("确定");
    answerAlert("好的");
    EXPECT_TRUE(callsOf("account/register.do").empty());
}

TEST_F(RegistrationScreensTest, CodeButtonCountsDownSixtySecondsAfterTheCodeWasSent) {
    const auto code = codeSentFor(true, kUnknownMobile);
    ASSERT_TRUE(code);
    ASSERT_EQ(callsOf("account/captcha.do").size(), 1u);
    EXPECT_EQ(callsOf("account/captcha.do")[0].at("type"), "1");
    EXPECT_EQ(callsOf("account/captcha.do")[0].at("mobile"), kUnknownMobile);

    const auto& button = *code->getCodeButton;
    EXPECT_TRUE(button.isEnabled());
    advanceAndRun(1);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.currentTitle(), "重新获取(60)");
    // Rendered counting down: the button drawn on its background, its text the count.
    const auto shot = ui.screenshot();
    const auto frame = button.convertRectToView(button.bounds(), nullptr);
    EXPECT_TRUE(near(pixel(shot, frame.x() + 3, frame.y() + 3), platform::Color::rgb(59, 143, 229)));
    EXPECT_NE(ui.outlineLine(button).find("\"重新获取(60)\" (disabled)"), std::string::npos);
    advanceAndRun(1);
    EXPECT_EQ(button.currentTitle(), "重新获取(59)");
    advanceAndRun(57);
    EXPECT_EQ(button.currentTitle(), "重新获取(2)");
    EXPECT_FALSE(button.isEnabled());
    advanceAndRun(1);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.currentTitle(), "获取验证码");
    advanceAndRun(5);   // stopped
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(code->countDown, GetPasswordViewController::kCountDown);
}

TEST_F(RegistrationScreensTest, RegistrationCreatesAnAccountThatSignsIn) {
    const auto code = codeSentFor(true, kUnknownMobile);
    ASSERT_TRUE(code);
    const auto sent = accounts().lastTextMessage(kUnknownMobile);
    ASSERT_TRUE(sent);

    // A wrong code: the service's message, the screen stays.
    ui.typeText(*code->messagePassword, sent->front() == '0' ? "111111" : "000000");
    ui.typeText(*code->userPassword, "new2026pw");
    ui.tap("确定");
    ASSERT_TRUE(runMainUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), "验证码错误");
    EXPECT_FALSE(code->progressHUD);
    answerAlert("好的");
    EXPECT_EQ(code->navigationController()->topViewController(), code);

    code->messagePassword->setText(*sent);
    ui.tap("确定");
    ASSERT_TRUE(runMainUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), "注册成功! 请重新登录!");
    answerAlert("好的");
    advanceAndRun(platform::ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(login_->presentedViewController());   // the flow is gone, the login screen stays
    EXPECT_EQ(root->presentedViewController(), login_);

    ui.typeText(*login_->text_UserName, kUnknownMobile);
    ui.typeText(*login_->text_Password, "new2026pw");
    ui.tap("登录");
    // The operator account signs in with the new password, and the cloud opens a session for it.
    EXPECT_TRUE(serverSaw([&] { return issuedTo(kUnknownMobile); }));
    EXPECT_TRUE(runMainUntil([&] { return !manager->isLoginLoading(); }));
    ASSERT_TRUE(runMainUntil([&] {
        const auto user = APIUtil::getUserInfo();
        return user && user->loginName == kUnknownMobile;
    }));
    EXPECT_TRUE(APIUtil::getSessionKey().has_value());
}

TEST_F(RegistrationScreensTest, PasswordResetLetsTheNewPasswordSignIn) {
    const auto code = codeSentFor(false, kUser);
    ASSERT_TRUE(code);
    EXPECT_EQ(callsOf("account/captcha.do").back().at("type"), "4");
    ui.typeText(*code->messagePassword, accounts().lastTextMessage(kUser).value_or(""));
    ui.typeText(*code->userPassword, "reset2026x");
    ui.tap("确定");
    ASSERT_TRUE(runMainUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), "修改密码成功! 请重新登录!");
    answerAlert("好的");
    advanceAndRun(platform::ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(login_->presentedViewController());

    ui.typeText(*login_->text_UserName, kUser);
    ui.typeText(*login_->text_Password, "reset2026x");
    ui.tap("登录");
    EXPECT_TRUE(runMainUntil([&] { return manager->getSavedPassword() == "reset2026x"; }));
}

}  // namespace
}  // namespace accountscreens
