// The session manager end to end: the cloud service and the operator account service on loopback,
// the client pointed at both, a main window on a phone or tablet screen.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "account/AurinAccountManager.h"
#include "account/screens/LoginViewController.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/screens/QuickLoginViewController.h"
#include "account/UserManager.h"
#include "account/sso/AurinAccountSettings.h"
#include "kesto/KestoLoading.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "server/account_service.h"
#include "server/emulator.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"
#include "loopback_services.h"

using platform::ui::AlertView;
using platform::ui::Screen;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

constexpr const char* kUser = "u";
constexpr const char* kPassword = "pw-u-2026";
constexpr const char* kSeed =
    R"({"users": [{"loginName": "u", "password": "pw-u-2026", "capacity": 1073741824, "maxFilesize": 104857600,
        "profile": {"nickname": "U", "mobile": "13900139000"}}]})";
constexpr const char* kExchangePath = "/loginByOpenVeltoAccessToken.action";

// A login notification as an observer heard it.
struct HeardLogin {
    bool onMainThread = false;
    std::optional<std::string> loginName;   // none: the notification carried no user
};

using accounttest::clearClientSession;
using accounttest::SignInWaiter;

class UserManagerSignInTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        ASSERT_NO_FATAL_FAILURE(services_.start(sandbox_->home(), kSeed));
        selectDevice("phone");
        refreshNetworkStatus();
        manager = UserManager::create();
        loginObserver_ = platform::NotificationCenter::defaultCenter().observe(
            UMUserLoginDidFinishedNotification, nullptr, [this](const platform::Notification& n) {
                const auto* user = static_cast<const CARespUserInfo*>(n.object);
                logins.push_back({platform::RunLoop::isMainThread(),
                                  user ? std::optional(user->loginName) : std::nullopt});
            });
    }

    void TearDown() override {
        loginObserver_.reset();
        for (const auto& alert : AlertView::visibleAlerts()) alert->dismiss();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());   // answers still under way
        manager.reset();
        clearClientSession();
        Util::setUIHooks({});
        uninstallEngineUIHooks();
        if (window) window->setHidden(true);
        KestoLoading::dismiss();
        services_.stop();
        Screen::main().selectDevice("phone");
        platform::Device::setProfile({});
        advanceAndRun(5);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // A fresh window with a root controller on the device's screen, as the application's main window.
    void selectDevice(const char* device) {
        ASSERT_TRUE(Screen::main().selectDevice(device));
        if (window) window->setHidden(true);
        window = std::make_shared<Window>(Screen::main().bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        installEngineUIHooks();
        advanceAndRun(0);
    }

    // Lets the network monitor test the (stand-in) reachability now.
    static void refreshNetworkStatus() {
        bool tested = false;
        NetWorkManager::instance().checkReachable([&](std::int32_t) { tested = true; });
        ASSERT_TRUE(testsupport::runMainUntil([&] { return tested; }));
    }

    // The operator access token of a password sign-in of the cloud API (kept in the keychain for
    // the account), with the client's session cleared again.
    std::string storedTokenFor(const std::string& loginName, const std::string& password) {
        auto waiter = std::make_shared<SignInWaiter>();
        CloudAPI::instance().userLogin(loginName, password, waiter);
        EXPECT_TRUE(runMainUntil([&] { return waiter->done.load(); }));
        EXPECT_EQ(waiter->code, 0);
        const std::string token = APIUtil::getEAccessToken().value_or("");
        EXPECT_EQ(APIUtil::getAccessToken(loginName), token);
        EXPECT_TRUE(serverSaw([&] { return cloud().requestCount("/getUserInfoExt.action") > 0; }));
        EXPECT_TRUE(testsupport::waitForWorkToEnd());   // the profile's answer
        clearClientSession();
        cloud().clearRequests();
        return token;
    }

    // Runs the main loop until the emulators' state satisfies `pred`, which no main-loop event
    // announces (false when it does not within the hang limit).
    bool serverSaw(const std::function<bool()>& pred) { return runMainUntil(pred); }

    bool accountServiceHeard(const std::string& action) const { return services_.accountServiceHeard(action); }

    bool waitIndicatorShown() const { return KestoLoading::shareLoading()->superview() != nullptr; }

    bool quickLoginScreenShown() const {
        return std::dynamic_pointer_cast<QuickLoginViewController>(root->presentedViewController()) != nullptr;
    }

    // The quick-login screen shown trades the manager's token for a session and shows the identity;
    // its button hands over to the manager, whose sign-in then completes.
    void confirmQuickSignIn() {
        const auto screen = std::dynamic_pointer_cast<QuickLoginViewController>(root->presentedViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(runMainUntil([&] { return !screen->quickLoginBtn->isHidden(); }));
        EXPECT_EQ(screen->quickLoginToken, manager->getQuickLoginUserToken());
        ASSERT_EQ(manager->getSavedLoginName(), kUser);

        const std::size_t heard = logins.size();
        platform::ui::UIDriver().tap(*screen->quickLoginBtn);
        ASSERT_TRUE(runMainUntil([&] { return !root->presentedViewController(); }));
        advanceAndRun(ViewController::kTransitionDuration);   // the screen's animated dismissal
        ASSERT_TRUE(runMainUntil([&] { return logins.size() > heard && !manager->isLoginLoading(); }));
        EXPECT_EQ(logins.back().loginName, kUser);
        EXPECT_TRUE(runMainUntil([&] { return !waitIndicatorShown(); }));
    }

    emu::Emulator& cloud() { return services_.cloud(); }
    emu::AccountService& accounts() { return services_.accounts(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<UserManager> manager;
    std::vector<HeardLogin> logins;

private:
    std::optional<TemporarySandbox> sandbox_;
    accounttest::LoopbackServices services_;
    std::shared_ptr<platform::NotificationCenter::Token> loginObserver_;
};

TEST_F(UserManagerSignInTest, PhoneSignsInSilentlyWithTheStoredOperatorToken) {
    const std::string token = storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);

    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty(); }));
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].onMainThread);
    EXPECT_EQ(logins[0].loginName, kUser);

    EXPECT_EQ(cloud().requestCount(kExchangePath), 1);
    EXPECT_EQ(cloud().requestCount("/userLogin.action"), 0);
    EXPECT_FALSE(accountServiceHeard("clientSuit/sdkLogin.do"));
    EXPECT_FALSE(manager->isLoginLoading());
    ASSERT_TRUE(APIUtil::getUserInfo());
    EXPECT_EQ(APIUtil::getUserInfo()->loginName, kUser);
    EXPECT_EQ(APIUtil::getEAccessToken(), token);
    ASSERT_TRUE(manager->getCacheUserInfo());
    EXPECT_EQ(manager->getCacheUserInfo()->loginName, kUser);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(runMainUntil([&] { return !waitIndicatorShown(); }));
    EXPECT_TRUE(window->isUserInteractionEnabled());
}

TEST_F(UserManagerSignInTest, TabletIgnoresTheTokenAndSignsInWithTheSavedPassword) {
    selectDevice("tablet");
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);
    manager->savePassword(kPassword);
    // The login screen is up, so the outcome shows as an alert rather than a modal notice.
    manager->getLoginViewController()->loadViewIfNeeded();

    manager->doLogin(nullptr);
    ASSERT_TRUE(serverSaw([&] { return accountServiceHeard("clientSuit/sdkLogin.do"); }));
    for (const auto& call : accounts().calls()) {
        if (call.action != "clientSuit/sdkLogin.do") continue;
        EXPECT_TRUE(call.signatureValid);
        EXPECT_EQ(call.params.at("userName"), kUser);
    }
    // The operator token of the answer is traded with the cloud service. Whatever the trade gives,
    // the attempt ends: nothing stays loading, the wait indicator goes, and the sign-in is announced.
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty() && !manager->isLoginLoading(); }));
    EXPECT_EQ(cloud().requestCount(kExchangePath), 1);
    EXPECT_TRUE(runMainUntil([&] { return !waitIndicatorShown(); }));

    // A later failure of another account-service request is not this sign-in's to report.
    const auto alerts = AlertView::visibleAlerts().size();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    AurinAccountManager::instance().checkIsExistUserName("someone");
    advanceAndRun(1);
    EXPECT_EQ(AlertView::visibleAlerts().size(), alerts);
    EXPECT_FALSE(manager->isLoginLoading());
}

TEST_F(UserManagerSignInTest, TabletWithoutPasswordShowsTheLoginScreen) {
    selectDevice("tablet");
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);

    manager->doLogin(nullptr);
    advanceAndRun(2);
    const auto shown = std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nibName(), "LoginViewController_iPad");
    EXPECT_EQ(cloud().requestCount(kExchangePath), 0);
    EXPECT_TRUE(accounts().calls().empty());
    EXPECT_TRUE(logins.empty());
}

TEST_F(UserManagerSignInTest, PasswordSignInOnTheLoginScreenClosesIt) {
    selectDevice("tablet");
    accounts().setTokenIssuedHandler([&](const std::string& token, const std::string& name) {
        cloud().addOperatorAccessToken(token, name);
    });
    manager->doLogin(nullptr);
    advanceAndRun(2);
    ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()));

    manager->userLoginPassword(kUser, kPassword);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins.back().loginName, kUser);
    // The screen closes a moment after the announcement, with an animation.
    advanceAndRun(LoginViewController::kCloseDelay);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(manager->isLoginViewLoaded());
    // The next sign-out shows the screen afresh.
    manager->userLogout();
    advanceAndRun(2);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()));
}

TEST_F(UserManagerSignInTest, OfflineSignInAnnouncesTheCachedRecordWithoutAlert) {
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);
    CARespUserInfo cached;
    cached.loginName = kUser;
    cached.capacity = 42;
    manager->cacheUserInfo(cached);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    refreshNetworkStatus();

    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty(); }));
    EXPECT_TRUE(logins[0].onMainThread);
    EXPECT_EQ(logins[0].loginName, kUser);
    ASSERT_TRUE(APIUtil::getUserInfo());
    EXPECT_EQ(APIUtil::getUserInfo()->capacity, 42);
    advanceAndRun(1);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_FALSE(manager->isLoginLoading());
    EXPECT_FALSE(waitIndicatorShown());
}

TEST_F(UserManagerSignInTest, OfflineWithoutCachedRecordAnnouncesNoUser) {
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    refreshNetworkStatus();

    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins[0].loginName, std::nullopt);
    EXPECT_FALSE(APIUtil::getUserInfo());
    EXPECT_FALSE(manager->isLoginLoading());
}

TEST_F(UserManagerSignInTest, RejectedSessionsDuringOneSignInStartOneSignIn) {
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(CAInvalidSessionKeyNotification);
    center.post(CAInvalidSessionKeyNotification);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty() && !manager->isLoginLoading(); }));
    // What the second notice started has ended: a second exchange would be counted.
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(cloud().requestCount(kExchangePath), 1);
    EXPECT_EQ(logins.size(), 1u);

    // One after the sign-in completed starts another.
    center.post(CAInvalidSessionKeyNotification);
    ASSERT_TRUE(runMainUntil([&] { return logins.size() == 2; }));
    EXPECT_EQ(cloud().requestCount(kExchangePath), 2);
    EXPECT_EQ(logins[1].loginName, kUser);
}

TEST_F(UserManagerSignInTest, ExpiryAfterAQuickSignInShowsTheQuickLoginScreenAgain) {
    accounts().setNetworkIdentity(kUser);
    accounts().setTokenIssuedHandler([&](const std::string& token, const std::string& name) {
        cloud().addOperatorAccessToken(token, name);
    });
    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return quickLoginScreenShown(); }));
    confirmQuickSignIn();
    ASSERT_FALSE(APIUtil::getAccessToken(kUser).value_or("").empty());

    for (int expiry = 1; expiry <= 2; ++expiry) {
        SCOPED_TRACE(expiry);
        const int exchanges = cloud().requestCount(kExchangePath);
        clearClientSession();
        platform::NotificationCenter::defaultCenter().post(CAInvalidSessionKeyNotification);
        ASSERT_TRUE(runMainUntil([&] { return quickLoginScreenShown(); }));
        advanceAndRun(0);
        // The sign-in goes on on the quick-login screen: nothing else is waited for, the window
        // takes touches, and only the screen exchanged the token, the manager none of its own.
        EXPECT_FALSE(waitIndicatorShown());
        EXPECT_TRUE(window->isUserInteractionEnabled());
        EXPECT_TRUE(manager->isLoginLoading());
        EXPECT_TRUE(AlertView::visibleAlerts().empty());

        confirmQuickSignIn();
        EXPECT_EQ(cloud().requestCount(kExchangePath), exchanges + 1);
        EXPECT_FALSE(root->presentedViewController());
        advanceAndRun(30);
    }
    EXPECT_EQ(logins.size(), 3u);
}

TEST_F(UserManagerSignInTest, LoginScreenClosedByAnAnnouncementComesBackAtTheNextExpiry) {
    selectDevice("tablet");
    manager->doLogin(nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()));
    advanceAndRun(0);
    // A sign-in announced while it shows closes it a moment later.
    CARespUserInfo user;
    user.loginName = kUser;
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, &user);
    advanceAndRun(LoginViewController::kCloseDelay);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(manager->isLoginViewLoaded());

    platform::NotificationCenter::defaultCenter().post(CAInvalidSessionKeyNotification);
    ASSERT_TRUE(runMainUntil([&] {
        return std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()) != nullptr;
    }));
}

TEST_F(UserManagerSignInTest, ALoginScreenIsMadeOnlyWithARootToShowItOnAndAfreshAfterAReset) {
    selectDevice("tablet");
    int made = 0;
    struct RestoreMaker {
        ~RestoreMaker() { LoginViewController::install(); }
    } restore;
    UserManager::setLoginScreenMaker([&made](const std::string& nibName, const std::weak_ptr<UserManager>& owner) {
        ++made;
        return std::static_pointer_cast<ViewController>(std::make_shared<LoginViewController>(nibName, owner));
    });
    const auto presented = [&] { return std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()); };

    Util::setUIHooks({});   // no main window, so no root screen
    manager->doLogin(nullptr);
    advanceAndRun(0);
    EXPECT_EQ(made, 0);

    selectDevice("tablet");
    manager->doLogin(nullptr);
    const auto first = presented();
    ASSERT_TRUE(first);
    EXPECT_EQ(made, 1);

    // Its window gone with whatever showed it, a reset lets the next decision show a new one on the
    // new root.
    selectDevice("tablet");
    manager->resetLoginScreens();
    manager->doLogin(nullptr);
    const auto second = presented();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(made, 2);
}

TEST_F(UserManagerSignInTest, SignOutAnnouncesBeforeTheServerLogoutAndLeavesOnlyTheName) {
    storedTokenFor(kUser, kPassword);
    manager->saveLoginName(kUser);
    manager->doLogin(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return !logins.empty() && APIUtil::getUserInfo(); }));
    manager->savePassword(kPassword);

    std::optional<int> serverLogoutsAtNotice;
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr,
        [&](const platform::Notification&) { serverLogoutsAtNotice = cloud().requestCount("/userLogout.action"); });
    manager->userLogout();
    ASSERT_EQ(serverLogoutsAtNotice, 0);
    EXPECT_TRUE(serverSaw([&] { return cloud().requestCount("/userLogout.action") == 1; }));

    EXPECT_EQ(manager->getSavedLoginName(), kUser);
    EXPECT_EQ(manager->getSavedPassword(), std::nullopt);
    EXPECT_EQ(APIUtil::getAccessToken(kUser).value_or(""), "");
    EXPECT_EQ(APIUtil::getEAccessToken(), std::nullopt);
    EXPECT_FALSE(manager->getCacheUserInfo());
    EXPECT_FALSE(APIUtil::getUserInfo());
    // Neither the password nor any token was ever in the user defaults.
    const auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey("password").isNull());

    // Back to the sign-in decision: the network identifies nobody, so the login screen comes.
    ASSERT_TRUE(runMainUntil([&] {
        return std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController()) != nullptr;
    }));
    EXPECT_TRUE(accountServiceHeard("clientSuit/autoLogin.do"));
    EXPECT_FALSE(manager->isLoginLoading());
}

}  // namespace
