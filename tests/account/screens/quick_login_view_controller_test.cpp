// The quick-login screen end to end: the token exchange and the identity it shows, the hand-over
// to the login screen without a network identity, and the screen the session manager keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/UserManager.h"
#include "account/screens/QuickLoginViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/renderer.h"
#include "session_screen_fixture.h"
#include "platform/ui/test_views.h"

using platform::Color;
using platform::Rect;
using platform::ui::ViewController;
using sessionscreens::kExchangePath;
using sessionscreens::kUser;

namespace {

class QuickLoginScreenTest : public sessionscreens::SessionScreenTest {
protected:
    void SetUp() override {
        SessionScreenTest::SetUp();
        manager = UserManager::create();
    }
    void TearDown() override {
        SessionScreenTest::TearDown();
        manager.reset();
    }

    std::shared_ptr<QuickLoginViewController> shownQuickLogin() const {
        return std::dynamic_pointer_cast<QuickLoginViewController>(root->presentedViewController());
    }

    // Taps the identity and lets the screen's animated dismissal pass.
    void confirm(QuickLoginViewController& screen) {
        ui.tap(*screen.quickLoginBtn);
        advanceAndRun(0);
        advanceAndRun(ViewController::kTransitionDuration);
    }

    // The token of the last exchange the cloud service saw.
    std::optional<std::string> exchangedToken() {
        const auto request = cloud().lastRequest(kExchangePath);
        return request ? request->param("accessToken") : std::nullopt;
    }

    static Rect onScreen(const platform::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

    std::shared_ptr<UserManager> manager;
};

TEST_F(QuickLoginScreenTest, ATokenGoesStraightToTheExchangeAndTheIdentityShowsMasked) {
    ASSERT_TRUE(cloud().addOperatorAccessToken("tok-u", kUser));
    const auto screen = QuickLoginViewController::initQuickLoginView(manager, "tok-u");
    root->presentViewController(screen, false);

    // Checking, before any answer reached the main thread: the animation runs, the button hides.
    ASSERT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(screen->promptLab->text(), "帐号安全检测中...");
    EXPECT_TRUE(screen->quickLoginBtn->isHidden());
    EXPECT_FALSE(screen->LoginImage->isHidden());
    EXPECT_TRUE(screen->LoginImage->isAnimating());
    EXPECT_EQ(screen->LoginImage->animationImages().size(), 3u);
    EXPECT_DOUBLE_EQ(screen->LoginImage->animationDuration(), 0.5);
    auto shot = platform::ui::renderScreen();
    const Rect animation = onScreen(*screen->LoginImage);
    EXPECT_FALSE(uitest::inkBox(shot, animation, Color::white()).isNull());
    EXPECT_FALSE(uitest::inkBox(shot, onScreen(*screen->promptLab), Color::white()).isNull());

    // Ready: the session is the exchanged one, the name saved, the identity on the blue button.
    ASSERT_TRUE(runMainUntil([&] { return !screen->quickLoginBtn->isHidden(); }));
    EXPECT_EQ(cloud().requestCount(kExchangePath), 1);
    EXPECT_EQ(exchangedToken(), "tok-u");
    EXPECT_TRUE(accounts().calls().empty());   // no network identity asked for
    EXPECT_TRUE(APIUtil::getSessionKey().has_value());
    EXPECT_EQ(APIUtil::getEAccessToken(), "tok-u");
    EXPECT_EQ(UserManager::getSavedLoginName(), kUser);
    EXPECT_EQ(screen->promptLab->text(), "正在使用Aurin帐号登录");
    EXPECT_EQ(screen->quickLoginBtn->currentTitle(), "登录身份：138****5678");
    EXPECT_FALSE(screen->LoginImage->isAnimating());
    EXPECT_TRUE(screen->LoginImage->isHidden());
    EXPECT_DOUBLE_EQ(screen->quickLoginBtn->layer()->cornerRadius(), screen->quickLoginBtn->frame().width() * 0.02);

    shot = ui.screenshot();
    const Rect button = onScreen(*screen->quickLoginBtn);
    const Rect status = onScreen(*screen->promptLab);
    EXPECT_LT(status.maxY(), button.minY());   // the status line above the button
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {button.minX() + 4, button.midY()}), Color::rgb(59, 143, 229), 0.03));
    EXPECT_TRUE(uitest::inkBox(shot, animation, Color::white()).isNull());   // the animation hid
    // The white identity text is drawn on the blue.
    EXPECT_FALSE(uitest::inkBox(shot, onScreen(*screen->quickLoginBtn->titleLabel()), Color::rgb(59, 143, 229)).isNull());

    // Continuing stores the token for the saved account.
    ui.tap(*screen->quickLoginBtn);
    EXPECT_EQ(APIUtil::getAccessToken(kUser), "tok-u");
}

TEST_F(QuickLoginScreenTest, WithoutANetworkIdentityTheLoginScreenFollows) {
    const auto screen = manager->getQuickLoginLoginViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<QuickLoginViewController>(screen));
    root->presentViewController(screen, false);
    ASSERT_TRUE(runMainUntil([&] {
        const auto shown = root->presentedViewController();
        return shown && shown != screen;
    }));
    EXPECT_EQ(root->presentedViewController()->nibName(), "LoginViewController");
    EXPECT_FALSE(screen->isViewLoaded());   // the quick-login screen was closed
    EXPECT_FALSE(accounts().calls().empty());
    EXPECT_EQ(cloud().requestCount(kExchangePath), 0);
    EXPECT_FALSE(manager->isLoginLoading());
}

TEST_F(QuickLoginScreenTest, TheKeptScreenExchangesTheManagersCurrentTokenEachTimeItLoads) {
    accounts().setNetworkIdentity(kUser);
    accounts().setTokenIssuedHandler(
        [this](const std::string& token, const std::string& name) { cloud().addOperatorAccessToken(token, name); });
    std::vector<std::string> logins;
    const auto observer = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr, [&](const platform::Notification& n) {
            const auto* user = static_cast<const CARespUserInfo*>(n.object);
            logins.push_back(user ? user->loginName : "");
        });

    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return shownQuickLogin() && !shownQuickLogin()->quickLoginBtn->isHidden(); }));
    const auto first = shownQuickLogin();
    const std::string issued = manager->getQuickLoginUserToken();
    EXPECT_EQ(exchangedToken(), issued);
    confirm(*first);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty() && !manager->isLoginLoading(); }));
    EXPECT_EQ(logins.back(), kUser);
    EXPECT_EQ(APIUtil::getAccessToken(kUser), issued);

    // Another token is stored for the account; the session expires.
    ASSERT_TRUE(cloud().addOperatorAccessToken("tok-2", kUser));
    APIUtil::setAccountToken("tok-2", kUser);
    clearClientSession();
    platform::NotificationCenter::defaultCenter().post(CAInvalidSessionKeyNotification);
    ASSERT_TRUE(runMainUntil([&] { return shownQuickLogin() && !shownQuickLogin()->quickLoginBtn->isHidden(); }));
    EXPECT_EQ(shownQuickLogin(), first);   // the same screen, loaded again
    EXPECT_EQ(first->quickLoginToken, "tok-2");
    EXPECT_EQ(exchangedToken(), "tok-2");
    confirm(*first);
    ASSERT_TRUE(runMainUntil([&] { return logins.size() == 2 && !manager->isLoginLoading(); }));
    EXPECT_EQ(APIUtil::getAccessToken(kUser), "tok-2");
}

TEST(QuickLoginIdentityTest, NicknameOrLoginNameMaskedOnlyWhenLong) {
    struct Case {
        const char* nickname;
        const char* loginName;
        const char* shown;
    };
    const Case cases[] = {
        {"13812345678", "u", "登录身份：138****5678"},              // a phone number: masked
        {"Alice13812345678", "u", "登录身份：Alice13812345678"},    // letters: as it is
        {"", "1381234567", "登录身份：1381234567"},                 // a login name of 10: unmasked
        {"", "abcdefghijk", "登录身份：abc****hijk"},               // longer: masked
        {"", "", "登录身份："},
    };
    const auto screen = QuickLoginViewController::initQuickLoginView({}, "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto record = std::make_shared<CARespUserInfoExt>();
        record->nickname = c.nickname;
        record->loginName = c.loginName;
        APIUtil::setUserInfoExt(record);
        EXPECT_EQ(screen->getCurUserName(), c.shown);
    }
    APIUtil::setUserInfoExt(nullptr);
    EXPECT_EQ(screen->getCurUserName(), std::nullopt);
}

}  // namespace
