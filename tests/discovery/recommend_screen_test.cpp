// The recommendation screen: the invitation by text message (or the alerts of a device without it)
// and by WeChat, carrying the user's invitation code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "discovery/screens/RecommendViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/composers.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/screen.h"
#include "support/clock_fixture.h"
#include "support/window_support.h"

namespace {

using platform::ui::MessageComposeViewController;

// Each test gets a fresh recommendation screen on top of a phone-sized main window. No server is
// involved: the user is set directly, and the composer and the WeChat sender are controlled
// through static switches.
class RecommendScreenTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        ASSERT_TRUE(platform::ui::Screen::main().selectDevice("phone"));
        navigation_ = testsupport::showMainWindow(window_);
        navigation_->navigationBar()->setTranslucent(false);
        maskWindow_ = testsupport::hookMaskWindow(window_);
        screen_ = std::make_shared<RecommendViewController>();
        navigation_->pushViewController(screen_, false);
        ui_.advance(0.5);
    }
    void TearDown() override {
        // A test that stops early can leave an alert or the composer up, so both are taken down
        // before the windows are hidden.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
        ui_.advance(1);
        // These switches are static and outlive the test; without the reset, the next one would
        // start on a device without text messaging.
        MessageComposeViewController::setAvailable(true);
        MessageComposeViewController::setCanSendText(true);
        // The sender set by a test captures a local vector by reference. That vector is gone by
        // now, so the sender must not stay installed.
        RecommendViewController::setWeChatSender({});
        APIUtil::setUserInfo(nullptr);
        window_->setHidden(true);
        maskWindow_->setHidden(true);
        Util::setUIHooks({});
        ClockFixture::TearDown();
    }
    // The login name is all that is filled in, since the invitation code is taken from it.
    void signedInAs(const std::string& loginName) {
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = loginName;
        APIUtil::setUserInfo(user);
    }
    // Title and message are joined with "|" so that one comparison checks both texts as well as
    // the number of visible alerts.
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const auto& alert : platform::ui::AlertView::visibleAlerts())
            messages.push_back(alert->title() + "|" + alert->message());
        return messages;
    }

    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    std::shared_ptr<RecommendViewController> screen_;
    platform::ui::UIDriver ui_;
};

TEST_F(RecommendScreenTest, WithoutTextMessagingAnAlertAndNothingSent) {
    EXPECT_EQ(screen_->title(), "推荐给好友");
    MessageComposeViewController::setCanSendText(false);
    ui_.tap("短信邀请");
    ui_.advance(0.5);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"提示|设备没有短信功能"});
    EXPECT_FALSE(navigation_->presentedViewController());
    // Left open, this alert would appear in the second list too, and the comparison with a single
    // entry would fail.
    platform::ui::AlertView::visibleAlerts()[0]->dismiss();
    ui_.advance(0.5);

    // Text sending is still switched off here, so the test also shows that a missing composer is
    // reported ahead of a device that cannot send.
    MessageComposeViewController::setAvailable(false);
    ui_.tap("短信邀请");
    ui_.advance(0.5);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"提示|系统不支持短信功能"});
}

TEST_F(RecommendScreenTest, TheInvitationCarriesTheLoginNameBeforeItsAt) {
    signedInAs("alice@velto.com");
    ui_.tap("短信邀请");
    ui_.advance(1);
    const auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(navigation_->presentedViewController());
    ASSERT_TRUE(composer);
    const std::string body = composer->body();
    EXPECT_EQ(body.rfind(RecommendViewController::kInvitation, 0), 0u);
    const std::string ending = "，邀请码：alice";
    // The sizes are unsigned: for a body shorter than the ending, the subtraction below would wrap
    // round, so the test stops here first.
    ASSERT_GE(body.size(), ending.size());
    // The code stops before the "@", so "alice" must be the very end of the body, with no domain
    // after it.
    EXPECT_EQ(body.substr(body.size() - ending.size()), ending);
    ui_.tap("发送");   // whatever the result, the composer goes
    ui_.advance(1);
    EXPECT_FALSE(navigation_->presentedViewController());

    // Without "@" the whole login name; WeChat gets the same text as a chat.
    signedInAs("13800001111");
    std::vector<std::pair<int, std::string>> sent;
    RecommendViewController::setWeChatSender([&sent](int type, const std::string& text) { sent.emplace_back(type, text); });
    ui_.tap("微信邀请");
    // The clock is not advanced after the tap, so the sender has to be called while the tap is
    // handled, and exactly once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, RecommendViewController::kWeChatChat);
    // invitationText() is built from the user signed in at the moment, so the comparison holds as
    // long as the user has not changed since the tap.
    EXPECT_EQ(sent[0].second, RecommendViewController::invitationText());
    EXPECT_NE(sent[0].second.find("，邀请码：13800001111"), std::string::npos);
}

}  // namespace
