// The compact binding dialog against the emulator: the phone's styled alert that stays open until
// it can store, the result messages a second after the store, the resend after a failure, and the
// tablet's panel, which stores without checking its fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "security/screens/SecurityModifyViewController.h"
#include "security/security_fixture.h"

namespace {

// Keeps the answers the dialog gives its delegate in the order they came, so a test can check the
// values and also that nothing has been reported yet.
class RecordingModifyDelegate : public SecurityModifyViewDelegate {
public:
    void SecurityModifyViewReturn(bool success) override { results.push_back(success); }
    std::vector<bool> results;
};

// Base picks the device, so the phone and tablet aliases below share one setup and one set of
// helpers. The base class depends on a template parameter, so inherited members must be reached
// through Fixture:: in here; the TEST_F bodies derive from a finished alias and can write ui or
// server() directly.
template <class Base>
class ModifyDialogFixture : public securitytest::SecurityFixture<Base> {
protected:
    using Fixture = securitytest::SecurityFixture<Base>;
    void SetUp() override {
        Fixture::SetUp();
        // The account starts without a safe mobile, so the number read back from the store after a
        // binding is the one the dialog put there.
        Fixture::setProfile("", 1);
    }
    void TearDown() override {
        // Open alerts and modals sit in lists that outlive the fixture, and a leftover one would
        // be found by the next test's lookups. They go before the base tears down. The loop ends
        // because a dismissal takes a modal out of modalVCArr.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        while (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
        Fixture::TearDown();
    }
    // The result message with the title, a second after the store's answer.
    std::shared_ptr<platform::ui::AlertView> resultAlert(const std::string& title) {
        // The store's answer has to arrive before the clock moves, because the delay counts from
        // it. The two steps bracket the second: nothing may show at 0.5, and the message must be
        // there at 0.5 + 0.6 = 1.1. A caller that advances the clock itself after the answer
        // shifts this window.
        Fixture::settle();
        Fixture::ui.advance(0.5);
        EXPECT_EQ(alertShowing(title), nullptr) << "before the second";
        Fixture::ui.advance(0.6);
        return alertShowing(title);
    }
    static std::shared_ptr<platform::ui::AlertView> alertShowing(const std::string& title) {
        // Gives the first visible alert with that title, or null when there is none, so callers
        // assert on the result before they use it.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts())
            if (alert->title() == title) return alert;
        return nullptr;
    }
    void type(platform::ui::TextField& field, const std::string& text) {
        // Cleared first so that the field ends up holding exactly the given text, whatever an
        // earlier step left in it.
        field.setText("");
        Fixture::ui.typeText(field, text);
    }
    std::shared_ptr<RecordingModifyDelegate> delegate = std::make_shared<RecordingModifyDelegate>();
};

using SecurityModifyTest = ModifyDialogFixture<browsertest::BrowserTest>;
using TabletSecurityModifyTest = ModifyDialogFixture<browsertest::TabletBrowserTest>;

TEST_F(SecurityModifyTest, TheDialogStaysOpenUntilItCanStoreAndCancelReportsNo) {
    const auto dialog = SecurityModifyViewController::init();
    // The same init() yields a different class per device: the plain dialog here, the iPad
    // subclass in the tablet test, which checks the opposite cast.
    ASSERT_EQ(std::dynamic_pointer_cast<SecurityModifyViewController_iPad>(dialog), nullptr);
    dialog->show(delegate);
    ui.advance(0.5);
    ASSERT_NE(dialog->customAlert, nullptr);
    EXPECT_NE(ui.findByText("修改安全手机"), nullptr);
    type(*dialog->textBindMobile, "13900001111");
    ui.tap("确定");   // no code yet
    ui.advance(0.5);
    EXPECT_NE(dialog->customAlert, nullptr);
    EXPECT_TRUE(dialog->textBindMobile->isFirstResponder());
    EXPECT_EQ(server().requestCount("/updateUserInfoExt.action"), 0);
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_EQ(dialog->customAlert, nullptr);
    // A single false: the refused confirm before it reported nothing, and the cancel reported
    // once.
    EXPECT_EQ(delegate->results, std::vector<bool>{false});
}

TEST_F(SecurityModifyTest, ACodeRequestOverTheLimitShowsTheServicesWords) {
    const auto dialog = SecurityModifyViewController::init();
    dialog->show(delegate);
    ui.advance(0.5);
    type(*dialog->textBindMobile, "13900003333");
    // Five requests are within the limit and the sixth, after the loop, is refused. A pass waits
    // for the request to be counted and for the button to be enabled again, so that the next tap
    // is a real request.
    for (int i = 1; i <= 5; ++i) {
        ui.tap(*dialog->btnSendVerify);
        ASSERT_TRUE(until([&] {
            return server().requestCount("/userVerifyApply.action") == i && dialog->btnSendVerify->isEnabled();
        })) << i;
        // Gives the "code sent" message time to go away. If the fifth one were still showing, the
        // check below that the refused request announces no code would find it and fail.
        ui.advance(3);
    }
    ui.tap(*dialog->btnSendVerify);
    ASSERT_TRUE(until([&] { return ui.findByText("获取验证码过于频繁，请10分钟后再试") != nullptr; }));
    EXPECT_EQ(ui.findByText("短信验证码已发送至您的安全手机"), nullptr);
    EXPECT_TRUE(server().lastTextMessage("13900003333"));   // the five before went out
    ui.advance(3);
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_EQ(dialog->customAlert, nullptr);
}

TEST_F(SecurityModifyTest, AFailedStoreResendsTheCodeToTheNumberBeingBoundAndTellsNobody) {
    const auto dialog = SecurityModifyViewController::init();
    dialog->show(delegate);
    ui.advance(0.5);
    // Nine digits fail the number check inside the dialog, so no request goes out; the eleven
    // digits typed afterwards pass it.
    type(*dialog->textBindMobile, "139000011");
    ui.tap(*dialog->btnSendVerify);
    EXPECT_NE(ui.findByText("请输入正确的手机号码"), nullptr);
    EXPECT_EQ(server().requestCount("/userVerifyApply.action"), 0);
    type(*dialog->textBindMobile, "13900001111");
    ui.tap(*dialog->btnSendVerify);
    ASSERT_TRUE(until([&] { return ui.findByText("短信验证码已发送至您的安全手机") != nullptr; }));
    EXPECT_EQ(server().lastRequest("/userVerifyApply.action")->param("mobile"), std::optional<std::string>("13900001111"));

    // The field changes after the code went out: the number the code went to is the one stored.
    type(*dialog->textBindMobile, "13700002222");
    // The code must not be empty, or the phone's dialog would refuse the confirm itself and the
    // service would never get to reject it.
    type(*dialog->textVerifyCode, "000000");
    ui.tap("确定");
    const auto failure = resultAlert("验证失败");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->message(), "重新发送验证码给手机13900001111");
    EXPECT_EQ(server().lastRequest("/updateUserInfoExt.action")->param("safeMobile"),
              std::optional<std::string>("13900001111"));
    // Counted before the button is pressed, so the wait asks for exactly one more request. Button
    // 1 of the failure message is the one that resends, and it leaves the delegate without an
    // answer because the binding is still undecided.
    const int sent = server().requestCount("/userVerifyApply.action");
    failure->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(until([&] { return server().requestCount("/userVerifyApply.action") == sent + 1; }));
    EXPECT_EQ(server().lastRequest("/userVerifyApply.action")->param("mobile"), std::optional<std::string>("13900001111"));
    EXPECT_TRUE(delegate->results.empty());

    // Shown again, the fields are as they were; the right code stores the number.
    dialog->show(delegate);
    ui.advance(0.5);
    EXPECT_EQ(dialog->textBindMobile->text(), "13700002222");
    // The latest text to this number is the resent code. If no text had arrived, the empty
    // fallback would keep the dialog from storing, and the test would stop at the missing success
    // message.
    type(*dialog->textVerifyCode, server().lastTextMessage("13900001111").value_or(""));
    ui.tap("确定");
    const auto success = resultAlert("修改安全手机成功");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->message(), "私密空间已与手机13900001111绑定");
    EXPECT_TRUE(delegate->results.empty());
    // The delegate hears of the success when the message is dismissed, not when the store answers
    // or the message appears; the checks on both sides of this line pin that order.
    success->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(delegate->results, std::vector<bool>{true});
    // Opens the emulator's own data, so the check covers what the service kept and not what the
    // app believes.
    emu::Store store(dataDir());
    EXPECT_EQ(store.userByLogin(browsertest::kLogin)->profile.safeMobile, "13900001111");
}

TEST_F(TabletSecurityModifyTest, ThePanelStoresEvenWithEmptyFieldsAndStaysOpen) {
    const auto dialog = SecurityModifyViewController::init();
    const auto panel = std::dynamic_pointer_cast<SecurityModifyViewController_iPad>(dialog);
    ASSERT_NE(panel, nullptr);
    panel->show(delegate);
    ui.advance(0.5);
    EXPECT_EQ(panel->preferredContentSize().width, 320);
    EXPECT_EQ(panel->preferredContentSize().height, 200);
    ASSERT_EQ(UICustomModalManager::instance().modalVCArr().size(), 1u);
    keepRender("security_modify_panel_tablet.png");
    // Both fields are still empty. The phone's dialog would hold this tap back, while the panel
    // sends the store request and leaves the refusal to the service.
    ui.tap("确定");
    ASSERT_TRUE(until([&] { return server().requestCount("/updateUserInfoExt.action") == 1; }));
    EXPECT_EQ(UICustomModalManager::instance().modalVCArr().size(), 1u);
    const auto failure = resultAlert("验证失败");
    ASSERT_NE(failure, nullptr);
    // Button 0 of the failure message reports false and leaves the panel open, unlike button 1 in
    // the phone test, which resends and reports nothing.
    failure->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(delegate->results, std::vector<bool>{false});
    // Cancel closes the panel and reports NO.
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
    // The second false comes from the cancel. One showing of the panel can therefore answer its
    // delegate more than once.
    EXPECT_EQ(delegate->results, (std::vector<bool>{false, false}));
}

}  // namespace
