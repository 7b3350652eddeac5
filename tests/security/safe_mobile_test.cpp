// The safe-mobile screens end to end against the emulator: the binding screen with its code and
// number rules and the service's answers, the result page and its six-second countdown, the
// unbinding screen, and the service's security-question pages reporting through the page bridge.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "account/UserManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/text_field.h"
#include "platform/web/web_view.h"
#include "security/screens/SafeMobileCancelController.h"
#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeMobileResultController.h"
#include "security/screens/SafeQustionWebViewController.h"
#include "security/security_fixture.h"
#include "shell/base/IconTitleConfirmViewController.h"

namespace {

constexpr const char* kNewMobile = "13900001111";

class SafeMobileTest : public securitytest::SecurityFixture<> {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        CAClientServices::setUrl(CAOutsideService::MobileWeb, server().baseUrl());
    }
    void TearDown() override {
        for (const auto& path : {"/updateUserInfoExt.action", "/cancelSafeMobile.action", "/userVerifyApply.action"})
            server().failNextRequests(path, 0, "");
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "");
        SecurityFixture::TearDown();
    }

    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        ui.advance(0.5);
        return screen;
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    bool shows(const std::string& text) { return ui.findByText(text) != nullptr; }
    // Runs until the toast shows (answers arrive on API threads).
    bool toast(const std::string& text) {
        return until([&] { return shows(text); });
    }
    void type(platform::ui::TextField& field, const std::string& text) {
        field.setText("");
        ui.typeText(field, text);
    }
    std::string serviceSafeMobile() {
        emu::Store store(dataDir());
        return store.userByLogin(browsertest::kLogin)->profile.safeMobile;
    }
    std::int64_t serviceQuestion() {
        emu::Store store(dataDir());
        return store.userByLogin(browsertest::kLogin)->profile.safeQuestion;
    }
    static std::string cachedSafeMobile() {
        const auto ext = APIUtil::getUserInfoExt();
        return ext ? ext->safeMobile : "<none>";
    }

    // The binding screen with a block that counts its calls.
    std::shared_ptr<SafeMobileModifyController> openBinding() {
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        return push(SafeMobileModifyController::initSafeMobileModify([this](bool success) {
            ++blockCalls;
            lastResult = success;
        }));
    }

    int blockCalls = 0;
    bool lastResult = false;
};

// --- The binding screen

TEST_F(SafeMobileTest, ConfirmWaitsForAnElevenDigitNumberAndASixDigitCode) {
    setProfile("", 1);
    const auto screen = openBinding();
    EXPECT_EQ(screen->title(), "绑定私密空间安全手机");
    EXPECT_TRUE(screen->safeMobileTxtField->isFirstResponder());
    type(*screen->verifyCodeTxtField, "123456");
    type(*screen->safeMobileTxtField, "1390000111");
    EXPECT_FALSE(screen->confirmBtn->isEnabled());
    ui.typeText(*screen->safeMobileTxtField, "1");
    EXPECT_TRUE(screen->confirmBtn->isEnabled());
    type(*screen->verifyCodeTxtField, "12345");
    EXPECT_FALSE(screen->confirmBtn->isEnabled());
    ui.advance(3);
    keepRender("safe_mobile_binding_phone.png");
}

TEST_F(SafeMobileTest, BindingStoresTheNumberWithTheCodeTextedToIt) {
    setProfile("", 1);
    const auto screen = openBinding();
    type(*screen->safeMobileTxtField, kNewMobile);
    ui.tap(*screen->getSecCodeBtn);
    ASSERT_TRUE(toast("验证码已发送至您的安全手机"));
    const auto asked = server().lastRequest("/userVerifyApply.action");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->param("mobile"), std::optional<std::string>(kNewMobile));
    EXPECT_EQ(screen->getSecCodeBtn->title(platform::ui::ControlState::Disabled), "30秒后重发");
    const std::string code = server().lastTextMessage(kNewMobile).value_or("");
    ASSERT_EQ(code.size(), 6u);
    type(*screen->verifyCodeTxtField, code);
    ui.tap(*screen->confirmBtn);
    ASSERT_TRUE(toast("绑定成功"));
    const auto stored = server().lastRequest("/updateUserInfoExt.action");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->method, "POST");
    EXPECT_EQ(stored->param("safeMobile"), std::optional<std::string>(kNewMobile));
    EXPECT_EQ(stored->param("safeMobileVerifyCode"), std::optional<std::string>(code));
    EXPECT_EQ(blockCalls, 1);
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(top<SafeMobileModifyController>(), nullptr);
    EXPECT_EQ(cachedSafeMobile(), kNewMobile);
    EXPECT_EQ(serviceSafeMobile(), kNewMobile);
}

TEST_F(SafeMobileTest, WithANumberBoundTheCodeGoesToThatNumber) {
    const auto screen = openBinding();
    type(*screen->safeMobileTxtField, "12");   // not checked: the code goes to the bound number
    ui.tap(*screen->getSecCodeBtn);
    ASSERT_TRUE(toast("验证码已发送至您的安全手机"));
    EXPECT_EQ(server().lastRequest("/userVerifyApply.action")->param("mobile"),
              std::optional<std::string>(securitytest::kSafeMobile));
    EXPECT_FALSE(server().lastTextMessage("12"));
    // The store checks the typed number, then the service takes the bound number's code.
    type(*screen->verifyCodeTxtField, lastCode());
    screen->clickSure();
    EXPECT_TRUE(shows("请输入正确的手机号码"));
    EXPECT_EQ(server().requestCount("/updateUserInfoExt.action"), 0);
    type(*screen->safeMobileTxtField, kNewMobile);
    screen->clickSure();
    ASSERT_TRUE(toast("绑定成功"));
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(serviceSafeMobile(), kNewMobile);
}

TEST_F(SafeMobileTest, RefusedStoresKeepTheScreenWithTheirToasts) {
    setProfile("", 1);
    const struct {
        const char* error;   // the emulator's refusal; none: a wrong code
        const char* toast;
    } cases[] = {
        {nullptr, "验证码错误，请重新输入"},
        {"VerificationCodeInvalid", "验证码失效，请重新获取"},
        {"InternalError", "验证失败"},
    };
    const auto screen = openBinding();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        if (c.error) server().failNextRequests("/updateUserInfoExt.action", 1, c.error);
        type(*screen->safeMobileTxtField, kNewMobile);
        type(*screen->verifyCodeTxtField, "000000");
        screen->clickSure();
        ASSERT_TRUE(toast(c.toast));
        EXPECT_EQ(top<SafeMobileModifyController>(), screen);
        ui.advance(3);
    }
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(serviceSafeMobile(), "");
    // A code that is not six characters is refused before anything is sent.
    const int stores = server().requestCount("/updateUserInfoExt.action");
    type(*screen->verifyCodeTxtField, "12345");
    screen->clickSure();
    EXPECT_TRUE(shows(SecurityInputController::kIllegalCode));
    EXPECT_TRUE(screen->verifyCodeTxtField->isFirstResponder());
    ui.advance(0.5);
    EXPECT_EQ(server().requestCount("/updateUserInfoExt.action"), stores);
}

// --- The result page

TEST_F(SafeMobileTest, KindThreeCountsSixSecondsDownThenLeadsOnOnce) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto page = push(SafeMobileResultController::initSafeMbileResultView("帐号与安全", 3, false, [this](bool leave) {
        ++blockCalls;
        lastResult = leave;
    }));
    EXPECT_EQ(page->title(), "帐号与安全");
    EXPECT_EQ(page->contentLabOne->text(), "绑定安全手机成功,现在去设置安全问题");
    EXPECT_EQ(page->contentLabTwo->text(), std::string("安全手机:") + securitytest::kSafeMobile);
    EXPECT_FALSE(page->gotoBnt->isHidden());
    EXPECT_EQ(page->gotoLab->text(), "正在跳转页面(6s)");
    keepRender("safe_mobile_result_kind3_phone.png");
    for (int left = 5; left >= 1; --left) {
        ui.advance(1);
        EXPECT_EQ(page->gotoLab->text(), "正在跳转页面(" + std::to_string(left) + "s)");
        EXPECT_EQ(blockCalls, 0);
    }
    ui.advance(1);
    EXPECT_EQ(blockCalls, 1);
    EXPECT_FALSE(lastResult);
    EXPECT_EQ(top<SafeMobileResultController>(), nullptr);
    ui.advance(10);
    EXPECT_EQ(blockCalls, 1);
}

TEST_F(SafeMobileTest, TheGoButtonLeadsOnOnceAndTheLaterCountdownDoesNothing) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto page = push(SafeMobileResultController::initSafeMbileResultView("私密空间", 4, true, [this](bool leave) {
        ++blockCalls;
        lastResult = leave;
    }));
    ui.advance(2);
    ui.tap(*page->gotoBnt);
    EXPECT_EQ(blockCalls, 1);
    EXPECT_FALSE(lastResult);
    EXPECT_EQ(top<SafeMobileResultController>(), nullptr);
    ui.advance(10);
    EXPECT_EQ(blockCalls, 1);
}

TEST_F(SafeMobileTest, KindTwoReportsTheFailureInRedWithoutACountdown) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto page = push(SafeMobileResultController::initSafeMbileResultView("帐号与安全", 2, false, [this](bool) {
        ++blockCalls;
    }));
    EXPECT_EQ(page->contentLabOne->text(), "绑定失败");
    EXPECT_EQ(page->contentLabOne->textColor(), platform::Color::rgb(255, 0, 0));
    EXPECT_EQ(page->contentLabTwo->text(), "请稍后重试");
    EXPECT_TRUE(page->gotoLab->isHidden());
    EXPECT_TRUE(page->gotoBnt->isHidden());
    keepRender("safe_mobile_result_kind2_phone.png");
    ui.advance(10);
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(top<SafeMobileResultController>(), page);
    // Its close button returns to the root.
    ui.tap("返回");
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(SafeMobileTest, ClosingAPageWithAPopBoxAsksFirst) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto page = push(SafeMobileResultController::initSafeMbileResultView("私密空间", 4, true, [this](bool leave) {
        ++blockCalls;
        lastResult = leave;
    }));
    ui.tap(*page->leftButton);
    ui.advance(0.5);
    ASSERT_TRUE(shows("返回将退出私密空间,确认退出?"));
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_FALSE(page->gotoLab->isHidden());
    ui.advance(7);   // the countdown runs again but no longer leads on
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(top<SafeMobileResultController>(), page);
    ui.tap(*page->leftButton);
    ui.advance(0.5);
    ASSERT_TRUE(shows("返回将退出私密空间,确认退出?"));
    ui.tap("确定");
    ui.advance(0.5);
    EXPECT_EQ(blockCalls, 1);
    EXPECT_TRUE(lastResult);
}

// --- Unbinding

TEST_F(SafeMobileTest, UnbindingChecksTheCodeAndEmptiesTheCachedNumber) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto screen = push(SafeMobileCancelController::initSafeMobileCancelView([this] { ++blockCalls; }));
    EXPECT_EQ(screen->title(), "修改私密空间安全手机");
    EXPECT_EQ(screen->secPhoneLable->text(), "安全手机:138****5678");
    ui.tap(*screen->getSecCodeBtn);
    ASSERT_TRUE(toast("验证码已发送至您的安全手机"));
    EXPECT_EQ(server().lastRequest("/getCancelBindCode.action")->method, "GET");

    // Wrong and expired codes keep the screen with their toasts.
    const struct {
        const char* error;
        const char* toast;
    } refusals[] = {{nullptr, "验证码错误，请重新输入"}, {"VerificationCodeInvalid", "验证码失效，请重新获取"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.toast);
        if (r.error) server().failNextRequests("/cancelSafeMobile.action", 1, r.error);
        const std::string wrong = lastCode() == "0000" ? "1111" : "0000";
        type(*screen->verifyCodeTxtField, wrong);
        ui.tap(*screen->confirmBtn);
        ASSERT_TRUE(toast(r.toast));
        if (!r.error)
            EXPECT_EQ(server().lastRequest("/cancelSafeMobile.action")->param("cancelKey"), std::optional<std::string>(wrong));
        EXPECT_EQ(top<SafeMobileCancelController>(), screen);
        EXPECT_TRUE(screen->verifyCodeTxtField->isFirstResponder());
        ui.advance(3);
    }
    EXPECT_EQ(blockCalls, 0);

    type(*screen->verifyCodeTxtField, lastCode());
    ui.tap(*screen->confirmBtn);
    ASSERT_TRUE(toast("解绑成功"));
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(cachedSafeMobile(), "");
    EXPECT_EQ(serviceSafeMobile(), "");
    EXPECT_EQ(top<SafeMobileCancelController>(), nullptr);
}

// --- The security-question page

class SafeQuestionPageTest : public SafeMobileTest {
protected:
    std::shared_ptr<SafeQustionWebViewController> openPage(std::int64_t type, bool withBlock, const std::string& path) {
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        auto page = withBlock ? SafeQustionWebViewController::initSafeQustionWebView([this] { ++blockCalls; }, type)
                              : SafeQustionWebViewController::initSafeQustionWebView(type);
        page->loadURL(path.rfind("http", 0) == 0 ? path
                                                 : UserManager::instance().ssoLogin(server().baseUrl() + path));
        push(page);
        EXPECT_TRUE(loaded(*page));
        return page;
    }
    bool loaded(SafeQustionWebViewController& page) {
        return until([&] { return page.webView() && !page.webView()->isLoading() && page.state() != 1; });
    }
    std::string documentTitle(SafeQustionWebViewController& page) {
        return page.webView()->evaluateJavaScript("document.title");
    }
    std::string bridgeUrl(const std::string& command, const std::string& user, int result) {
        const std::string json = "{\"cmd\":\"" + command + "\",\"params\":{\"user\":\"" + user +
                                 "\",\"result\":" + std::to_string(result) + "}}";
        std::string escaped;
        for (const char c : json) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                escaped += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                escaped += hex;
            }
        }
        return server().baseUrl() + "/web/bridge.html?cmd=" + escaped;
    }
};

TEST_F(SafeQuestionPageTest, SettingTheQuestionOnTheServicePageUpdatesTheAccountAndPops) {
    setProfile("", 0);
    const auto page = openPage(0, true, "/toSetQuestion.action");
    EXPECT_EQ(page->title(), "设置安全问题");
    EXPECT_TRUE(page->rightButton() == nullptr || page->rightButton()->isHidden());
    keepRender("safe_question_page_phone.png");
    page->webView()->followLink("/toSetQuestion.action?answer=cloud");
    ASSERT_TRUE(until([&] { return blockCalls == 1; }));
    const auto ext = APIUtil::getUserInfoExt();
    EXPECT_EQ(ext->safeQustion, 1);
    EXPECT_EQ(ext->safeMobile, browsertest::kLogin);   // the account without its mail suffix
    EXPECT_EQ(top<SafeQustionWebViewController>(), nullptr);
    EXPECT_EQ(serviceQuestion(), 1);
}

TEST_F(SafeQuestionPageTest, TheReportsChangeTheCachedRecordOnlyWithResultOne) {
    const std::string mailUser = std::string(browsertest::kLogin) + "@velto.com";
    const struct {
        const char* command;
        int result;
        const char* safeMobileBefore;
        const char* answer;          // the page's document title shows the bridge's answer
        const char* safeMobileAfter;
        std::int64_t questionAfter;
    } cases[] = {
        {"onSetSafeQuestion", 1, "", "{\"ret\":{\"resultCode\":\"Success\"}}", "demo", 1},
        {"onSetSafeQuestion", 1, securitytest::kSafeMobile, "{\"ret\":{\"resultCode\":\"Success\"}}",
         securitytest::kSafeMobile, 1},
        {"onSetSafeQuestion", 0, "", "undefined", "", 0},
        {"onVerifySafeQuestion", 1, securitytest::kSafeMobile, "{\"ret\":{\"resultCode\":\"Success\"}}", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.result) + " " + c.safeMobileBefore);
        setProfile(c.safeMobileBefore, 0);
        blockCalls = 0;
        const auto page = openPage(c.command == std::string("onSetSafeQuestion") ? 0 : 1, true,
                                   bridgeUrl(c.command, mailUser, c.result));
        EXPECT_EQ(documentTitle(*page), c.answer);
        ui.advance(0.5);
        const auto ext = APIUtil::getUserInfoExt();
        EXPECT_EQ(ext->safeMobile, c.safeMobileAfter);
        EXPECT_EQ(ext->safeQustion, c.questionAfter);
        EXPECT_EQ(blockCalls, c.result == 1 ? 1 : 0);
        EXPECT_EQ(top<SafeQustionWebViewController>() == page, c.result != 1);
        navigation->popToRootViewController(false);
        ui.advance(0.5);
    }
}

TEST_F(SafeQuestionPageTest, AnsweringTheQuestionRemovesTheSafeMobileOnTheServiceToo) {
    const auto page = openPage(1, true, "/removeMobile.action");
    EXPECT_EQ(page->title(), "回答安全问题");
    page->webView()->followLink("/removeMobile.action?answer=wrong");
    ASSERT_TRUE(loaded(*page));
    ui.advance(0.5);
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(serviceSafeMobile(), securitytest::kSafeMobile);
    page->webView()->followLink("/removeMobile.action?answer=cloud");
    ASSERT_TRUE(until([&] { return blockCalls == 1; }));
    EXPECT_EQ(cachedSafeMobile(), "");
    EXPECT_EQ(serviceSafeMobile(), "");
}

TEST_F(SafeQuestionPageTest, TheBackArrowOfASetPageWithABlockAsksBeforeLeaving) {
    setProfile(securitytest::kSafeMobile, 0);
    const auto page = openPage(0, true, "/toSetQuestion.action");
    ASSERT_FALSE(page->webView()->canGoBack());
    ui.tap("返回");
    ui.advance(0.5);
    ASSERT_TRUE(shows("返回将退出私密空间,确认退出?"));
    ui.tap("确定");
    ui.advance(0.5);
    EXPECT_EQ(blockCalls, 1);
    const auto ext = APIUtil::getUserInfoExt();
    EXPECT_EQ(ext->safeMobile, securitytest::kSafeMobile);
    EXPECT_EQ(ext->safeQustion, 0);
    // Without a block the arrow just leaves; after a link it goes back in the page first.
    navigation->popToRootViewController(false);
    ui.advance(0.5);
    const auto plain = openPage(0, false, "/toSetQuestion.action");
    plain->webView()->followLink("/web/page.html?title=next");
    ASSERT_TRUE(loaded(*plain));
    ui.tap("返回");
    ASSERT_TRUE(loaded(*plain));
    EXPECT_EQ(top<SafeQustionWebViewController>(), plain);
    ui.tap("返回");
    ui.advance(1);
    EXPECT_EQ(top<SafeQustionWebViewController>(), nullptr);
    EXPECT_EQ(blockCalls, 1);
}

}  // namespace
