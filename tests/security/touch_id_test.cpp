// The Touch ID lock on a phone: the decision (sensor, one-shot skip, the user's switch), the lock
// screen in the overlay window with its prompt and outcomes, the fingerprint and other-account
// buttons, a lock-out and an enrolment removed while locked, and the stored keys.
#include <gtest/gtest.h>

#include <atomic>

#include "account/UserManagerNotifications.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "security/screens/TouchIDMaskViewController.h"
#include "security/security_fixture.h"

namespace {

using platform::LocalAuthContext;
using platform::LocalAuthDevice;

class TouchIdTest : public securitytest::SecurityFixture<> {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        signOuts_ = platform::NotificationCenter::defaultCenter().observe(
            UMUserLogoutDidFinishedNotification, nullptr, [this](const platform::Notification&) { ++signOuts; });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().remove(signOuts_);
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        SecurityFixture::TearDown();
    }

    static TouchIDManager& manager() { return TouchIDManager::instance(); }
    static bool lockShown() {
        const auto& lock = manager().tcouchIDMaskView();
        return lock && lock->isLockShown();
    }
    // The decision, then time for the lock to slide in and ask for the finger.
    void decide() {
        manager().basisStateShowMaskView();
        ui.advance(1);
    }
    bool answerWith(std::int64_t code) {
        if (!LocalAuthDevice::shared().answer(code)) return false;
        // The reply comes on a platform queue and moves to the main thread.
        for (int i = 0; i < 20; ++i) ui.advance(0.05);
        settle();
        return true;
    }
    void lockOn() {
        manager().setTouchIDState(true);
        manager().setRequireTouchID(true);
    }

    std::atomic<int> signOuts{0};

private:
    std::shared_ptr<platform::NotificationCenter::Token> signOuts_;
};

TEST_F(TouchIdTest, TheDecisionFollowsTheSensorTheSkipAndTheUsersSwitch) {
    struct Case {
        const char* what;
        bool hardware, enrolled, lockedOut;
        bool require, on;
        bool shows, onAfter, requireAfter;
    };
    const Case cases[] = {
        {"lock on", true, true, false, true, true, true, true, true},
        {"lock off", true, true, false, true, false, false, false, true},
        {"after a hand-off", true, true, false, false, true, false, true, true},
        {"no finger enrolled", true, false, false, true, true, false, true, true},   // kept for later
        {"no sensor", false, true, false, true, true, false, false, true},
        {"sensor locked out", true, true, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& device = LocalAuthDevice::shared();
        device.reset();
        device.setHardware(c.hardware);
        device.setEnrolled(c.enrolled);
        device.setLockedOut(c.lockedOut);
        manager().setTouchIDState(c.on);
        manager().setRequireTouchID(c.require);
        decide();
        EXPECT_EQ(lockShown(), c.shows);
        EXPECT_EQ(manager().getTouchIDStarte(), c.onAfter);
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey("TouchIDState_demo"), c.onAfter);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("CanTouchID"),
                  std::optional<std::string>(c.requireAfter ? "YES" : "NO"));
        if (const auto& lock = manager().tcouchIDMaskView()) lock->dismiss(false);
        ui.advance(0.5);
    }
}

TEST_F(TouchIdTest, AFingerRemovesTheLockAndTheFallbackSignsOut) {
    lockOn();
    struct Case {
        const char* what;
        std::int64_t answer;
        bool stays;
    };
    const Case cases[] = {
        {"cancelled by the user", LocalAuthContext::kUserCancel, true},
        {"cancelled by the system", LocalAuthContext::kSystemCancel, true},
        {"wrong finger", LocalAuthContext::kAuthenticationFailed, true},
        {"accepted", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        decide();
        ASSERT_TRUE(lockShown());
        const auto prompt = LocalAuthDevice::shared().pendingPrompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->reason, TouchIDObject::kReason);
        EXPECT_EQ(prompt->fallbackTitle, std::optional<std::string>(""));
        if (c.answer == 0) keepRender("touch_id_lock_phone.png");
        ASSERT_TRUE(answerWith(c.answer));
        // On a loaded machine the reply may reach the main thread later still.
        if (!c.stays) runMainUntil([&] { return !lockShown(); });
        EXPECT_EQ(lockShown(), c.stays);
        EXPECT_EQ(signOuts.load(), 0);
    }
    // A decision while the lock shows clears it and asks afresh.
    decide();
    decide();
    EXPECT_TRUE(lockShown());
    ASSERT_TRUE(LocalAuthDevice::shared().pendingPrompt());
    ASSERT_TRUE(answerWith(LocalAuthContext::kUserFallback));
    runMainUntil([&] { return signOuts.load() == 1; });   // the reply may reach the main thread later still
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(signOuts.load(), 1);
}

TEST_F(TouchIdTest, TheButtonsAskAgainWithThePasswordFallbackOrSignOut) {
    lockOn();
    decide();
    ASSERT_TRUE(lockShown());
    ui.tap(TouchIDMaskViewController::kTouchTitle);
    ui.advance(0.5);
    const auto prompt = LocalAuthDevice::shared().pendingPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->fallbackTitle, std::optional<std::string>(TouchIDObject::kFallbackTitle));
    EXPECT_TRUE(lockShown());   // the first prompt, cancelled by the second, left it in place
    ui.tap(TouchIDMaskViewController::kOtherTitle);
    ui.advance(0.5);
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(signOuts.load(), 1);
}

TEST_F(TouchIdTest, ALockedOutSensorKeepsTheLockWithTheOtherAccountWayOut) {
    lockOn();
    LocalAuthDevice::shared().setLockedOut(true);
    decide();
    EXPECT_TRUE(lockShown());
    EXPECT_TRUE(manager().getTouchIDStarte());
    EXPECT_FALSE(LocalAuthDevice::shared().pendingPrompt());
    EXPECT_EQ(ui.findByText(TouchIDMaskViewController::kNotEnrolledMessage), nullptr);
    ui.tap(TouchIDMaskViewController::kOtherTitle);
    ui.advance(0.5);
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(signOuts.load(), 1);
}

TEST_F(TouchIdTest, FingersRemovedWhileLockedLeaveTheLockAndSayHowToAddOne) {
    lockOn();
    decide();
    ASSERT_TRUE(lockShown());
    LocalAuthDevice::shared().setEnrolled(false);
    ui.tap(TouchIDMaskViewController::kTouchTitle);
    ui.advance(0.5);
    EXPECT_NE(ui.findByText(TouchIDMaskViewController::kNotEnrolledMessage), nullptr);
    EXPECT_TRUE(lockShown());
    // The next decision shows nothing while no finger is enrolled, but keeps the user's switch: the
    // lock comes back once a finger is enrolled again.
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    manager().tcouchIDMaskView()->dismiss(false);
    decide();
    EXPECT_FALSE(lockShown());
    EXPECT_TRUE(manager().getTouchIDStarte());
    LocalAuthDevice::shared().setEnrolled(true);
    decide();
    EXPECT_TRUE(lockShown());
}

TEST_F(TouchIdTest, TheSwitchIsKeptPerUserAndReadsOffWithNobodySignedIn) {
    manager().setTouchIDState(true);
    EXPECT_TRUE(manager().getTouchIDStarte());
    auto other = std::make_shared<CARespUserInfo>();
    other->loginName = "alice@example.com";
    const auto demo = APIUtil::getUserInfo();
    APIUtil::setUserInfo(other);
    EXPECT_EQ(TouchIDManager::getUserTag(), "alice");
    EXPECT_FALSE(manager().getTouchIDStarte());
    APIUtil::setUserInfo(nullptr);
    EXPECT_EQ(TouchIDManager::getUserTag(), "");
    EXPECT_FALSE(manager().getTouchIDStarte());
    APIUtil::setUserInfo(demo);
    EXPECT_TRUE(manager().getTouchIDStarte());
    // "CanTouchID" and "UserFirstLogin" count only "YES".
    platform::UserDefaults::standard().removeObjectForKey("CanTouchID");
    EXPECT_FALSE(manager().getRequireTouchID());
    manager().setUserFirstLogin(true);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("UserFirstLogin"), std::optional<std::string>("YES"));
}

}  // namespace
