// The account service glue against the operator account service on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "account/AurinAccountManager.h"
#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountLoginInfo.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/reachability.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "server/account_service.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

// The first account has a mobile number and plain characters. The second has a space and a plus in
// its name, and a password with outer spaces and the separators %, +, & and =, so an encoding slip
// on the way to the service changes what arrives.
constexpr const char* kSeed =
    R"({"users": [{"loginName": "u", "password": "pw-u-2026", "profile": {"mobile": "13900139000"}},
                  {"loginName": "li lei+1@velto.com", "password": " a%b+c&d=e "}]})";

// One AAMFinishLodingWithDictrionaryNotification as heard.
struct Finished {
    // Compared by address only and not dereferenced, so it may outlive the object it points to.
    const void* sender;
    std::string tag;
    // Empty when the notification has no AAMResultKey entry, as when the request got no answer.
    std::optional<platform::Value> result;
    platform::Error error;
};

// What a sign-in callback received.
struct Answer {
    // A refused password gives a record with an empty token and no error; a request that fails on
    // the network gives an error and no record.
    std::shared_ptr<AurinAccountLoginInfo> info;
    std::optional<platform::Error> error;
};

// Runs a real AurinAccountManager against an account service on loopback, with a window for the
// alerts. Requests go out through manager; replies come back through a callback made by collect,
// and as notifications that SetUp's observers append to finished and signInFailures. Tests
// therefore issue a call, turn the main loop until the expected count is reached, then compare
// with what the service recorded.
class AurinAccountManagerTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        testsupport::clearKeychain();
        platform::Reachability::reset();
        emu::AccountService::Options options;
        options.seedJson = kSeed;
        // The service deciphers requests with the secret the client enciphers them with, so both
        // take it from the same settings.
        options.appSecret = AurinAccountSettings::appSecret();
        service_ = std::make_unique<emu::AccountService>(std::move(options));
        ASSERT_TRUE(service_->start());
        AurinAccountSettings::setApiBaseUrls(service_->baseUrl(), service_->baseUrl());
        platform::ui::Screen::main().selectDevice("phone");
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<platform::ui::ViewController>());
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        // The hook holds its own reference to the window, which keeps the window alive until
        // TearDown replaces the hooks.
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        installEngineUIHooks();
        manager = AurinAccountManager::create();

        auto& center = platform::NotificationCenter::defaultCenter();
        observers_.push_back(center.observe(
            AAMFinishLodingWithDictrionaryNotification, nullptr, [this](const platform::Notification& n) {
                // A missing result is recorded as an empty optional, distinct from a result that
                // reports a failure.
                const auto* result = n.userInfo.find(AAMResultKey);
                const auto error = n.userInfo.at(AAMErrorKey).asObject<AAMErrorObject>();
                finished.push_back({n.object, n.userInfo.at(AAMTagKey).toText(),
                                    result ? std::optional(*result) : std::nullopt,
                                    error ? error->error : platform::Error{}});
            }));
        observers_.push_back(center.observe(AAMUserNamePasswordErrorLodingNotification, nullptr,
                                            [this](const platform::Notification& n) {
                                                // For this notification the object is the error
                                                // itself, not a sender. It is copied during the
                                                // callback, and a null object, as a refused password
                                                // sends, is stored as an empty optional.
                                                const auto* error = static_cast<const platform::Error*>(n.object);
                                                signInFailures.push_back(error ? std::optional(*error) : std::nullopt);
                                            }));
    }

    void TearDown() override {
        // The observer callbacks capture this fixture, so their tokens are let go before anything
        // else is taken down.
        observers_.clear();
        manager.reset();
        APIUtil::setEAccessToken(std::nullopt);
        Util::setUIHooks({});
        uninstallEngineUIHooks();
        window->setHidden(true);
        AurinAccountSettings::setApiBaseUrls("", "");
        platform::Reachability::reset();
        service_->stop();
        // Lets work that is still queued run while the sandbox exists; the sandbox goes only after
        // this.
        advanceAndRun(2);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // The deciphered parameters of the service's calls of the action.
    std::vector<std::map<std::string, std::string>> paramsOf(const std::string& action) const {
        // Keeps the order of the service's call list and stays empty when the action was never
        // called, which tests use to show that nothing was sent.
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& call : service_->calls())
            if (call.action == action) found.push_back(call.params);
        return found;
    }

    // The callback keeps a reference to the vector, so the vector must outlive every call of it.
    // One vector may serve several sign-ins, with the answers appended in the order they come.
    AurinAccountManager::LoginBlock collect(std::vector<Answer>& into) {
        return [&into](const std::shared_ptr<AurinAccountLoginInfo>& info, const std::optional<platform::Error>& error) {
            into.push_back({info, error});
        };
    }

    // The operator access token of a password sign-in through the glue.
    std::string signIn() {
        std::vector<Answer> answers;
        manager->aurinLogin("u", "pw-u-2026", collect(answers));
        // EXPECT and not ASSERT, because a fatal assertion can't leave a function that returns a
        // value. The next line then gives an empty string when no answer or no record came.
        EXPECT_TRUE(runMainUntil([&] { return !answers.empty(); }));
        return answers.empty() || !answers[0].info ? std::string() : answers[0].info->accessToken;
    }

    emu::AccountService& service() { return *service_; }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<AurinAccountManager> manager;
    std::vector<Finished> finished;
    std::vector<std::optional<platform::Error>> signInFailures;

private:
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::AccountService> service_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

TEST_F(AurinAccountManagerTest, AccountServiceRequestsCarryTheirParametersAndTags) {
    manager->checkIsExistUserName("someone");
    manager->getVerifyCodeWithUserName("13900139000", 2);
    ASSERT_TRUE(runMainUntil([&] { return finished.size() == 2; }));

    const auto exists = paramsOf("account/isUserNameExist.do");
    ASSERT_EQ(exists.size(), 1u);
    // Comparing the whole map also shows that no further parameter was sent.
    EXPECT_EQ(exists[0], (std::map<std::string, std::string>{{"userName", "someone"}}));
    const auto captcha = paramsOf("account/captcha.do");
    ASSERT_EQ(captcha.size(), 1u);
    EXPECT_EQ(captcha[0].at("mobile"), "13900139000");
    EXPECT_EQ(captcha[0].at("type"), "2");
    EXPECT_TRUE(service().lastTextMessage("13900139000").has_value());

    // Every answer arrives with its tag, the answer and the answer's result as the error.
    for (const auto& heard : finished) {
        EXPECT_EQ(heard.sender, &manager->aurinAccount());
        ASSERT_TRUE(heard.result);
        EXPECT_EQ(heard.error.domain, "AurinAccountSDKErrorDomain");
        // The error object comes with successes too, so its code and not its presence tells the
        // outcome: 0 is success, 51002 an unknown name.
        EXPECT_EQ(heard.error.code, (*heard.result)["result"].toInt());
        EXPECT_EQ(heard.error.localizedDescription(), (*heard.result)["msg"].toText());
    }
    // The two answers may come in either order.
    std::map<std::string, std::int64_t> codes;
    // Keyed by tag because the order is open; the size check then proves that the two tags differ.
    for (const auto& heard : finished) codes[heard.tag] = heard.error.code;
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes["userNameExistTag"], 51002);   // no such user

    // A known name answers 0.
    finished.clear();
    manager->checkIsExistUserName("u");
    ASSERT_TRUE(runMainUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0].error.code, 0);
    // The captcha's code was copied into codes before finished was cleared, so it can still be
    // checked here.
    EXPECT_EQ(codes["getVerifyCode"], 0);
}

TEST_F(AurinAccountManagerTest, PasswordSignInHandsOverTheRecord) {
    std::vector<Answer> answers;
    manager->aurinLogin("u", "pw-u-2026", collect(answers));
    ASSERT_TRUE(runMainUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(answers[0].info);
    EXPECT_FALSE(answers[0].error);
    EXPECT_FALSE(answers[0].info->accessToken.empty());
    EXPECT_EQ(service().tokenUser(answers[0].info->accessToken), "u");
    // Compares the pointers: the manager holds the very record it handed to the callback, not an
    // equal copy.
    EXPECT_EQ(manager->getAurinAccountLoginInfo(), answers[0].info);
    EXPECT_TRUE(signInFailures.empty());

    // A refused password: the record carries the service's message and no token.
    manager->aurinLogin("u", "wrong", collect(answers));
    // The same vector still holds the first answer, so the refusal is the second entry.
    ASSERT_TRUE(runMainUntil([&] { return answers.size() == 2; }));
    ASSERT_TRUE(answers[1].info);
    EXPECT_TRUE(answers[1].info->accessToken.empty());
    EXPECT_FALSE(answers[1].info->msg.empty());
    ASSERT_EQ(signInFailures.size(), 1u);
    // The notification was posted, but without an error object: the request itself went through
    // and only the password was refused.
    EXPECT_FALSE(signInFailures[0]);
}

// Encoding once turns a space into %20, % into %25, + into %2B, & into %26 and = into %3D, so "
// a%b+c&d=e " becomes "%20a%25b%2Bc%26d%3De%20". A second pass would turn %20 into %2520. The name
// is checked to arrive raw, with its space and plus.
TEST_F(AurinAccountManagerTest, PasswordIsPercentEncodedOnceAndOtherValuesTravelAsGiven) {
    const std::string name = "li lei+1@velto.com";
    const std::string password = " a%b+c&d=e ";
    std::vector<Answer> answers;
    manager->aurinLogin(name, password, collect(answers));
    ASSERT_TRUE(runMainUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(answers[0].info);
    EXPECT_FALSE(answers[0].error);
    EXPECT_EQ(service().tokenUser(answers[0].info->accessToken), name);

    std::optional<std::string> plain;
    for (const auto& call : service().calls()) {
        if (call.action != "clientSuit/sdkLogin.do") continue;
        EXPECT_EQ(call.params.at("password"), "%20a%25b%2Bc%26d%3De%20");   // as the service reads it
        // Deciphers the raw outer field as well, so the text the client built is checked apart
        // from the service's own parsing.
        plain = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(call.outer.at("paras"), AurinAccountSettings::appSecret());
    }
    ASSERT_TRUE(plain);
    std::map<std::string, std::string> pieces;
    // Splits at each &. For "a=1&b=2", of size 7, end is 3, start becomes 4, end is then 7 and
    // start 8 ends the loop. Because of the <=, a trailing & would give one more, empty piece,
    // which fails the check for an equals sign.
    for (std::size_t start = 0; start <= plain->size();) {
        const std::size_t end = std::min(plain->find('&', start), plain->size());
        const std::string piece = plain->substr(start, end - start);
        const auto equals = piece.find('=');
        ASSERT_NE(equals, std::string::npos) << *plain;
        // The first equals sign parts name from value, so a value may contain more of them.
        // emplace reports false for a name seen before, so a repeated parameter fails.
        EXPECT_TRUE(pieces.emplace(piece.substr(0, equals), piece.substr(equals + 1)).second) << *plain;
        start = end + 1;
    }
    EXPECT_EQ(pieces.at("password"), "%20a%25b%2Bc%26d%3De%20");
    EXPECT_EQ(pieces.at("userName"), name);
    EXPECT_EQ(pieces.at("thirdAppId"), AurinAccountSettings::appKey());
    EXPECT_EQ(pieces.at("osInfo"), "IOS");
    EXPECT_EQ(pieces.at("brand"), "APPLE");
    EXPECT_EQ(pieces.at("imsi"), "");
    EXPECT_EQ(pieces.at("imei"), platform::Device::persistentIdentifier());
    EXPECT_EQ(pieces.at("terminalInfo"), AurinAccountParam::getDeviceVersion());
    // Eight names are checked above; the count also catches a parameter that is added or dropped
    // among the rest.
    EXPECT_EQ(pieces.size(), 11u);
}

// The manager keeps the password callback after its sign-in has ended, and a later failure of an
// unrelated request reaches it too. The test pins this, and that authorizeLogin ends it.
TEST_F(AurinAccountManagerTest, FailedRequestReachesThePasswordCallbackUntilAnotherSignInStarts) {
    std::vector<Answer> password;
    std::vector<Answer> identity;
    manager->aurinLogin("u", "pw-u-2026", collect(password));
    ASSERT_TRUE(runMainUntil([&] { return password.size() == 1; }));

    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    manager->checkIsExistUserName("x");
    // No turn of the main loop comes before this check: without a network the failure is reported
    // before the call returns.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].result);
    EXPECT_EQ(finished[0].tag, "userNameExistTag");
    EXPECT_EQ(finished[0].error.code, -1000);
    // The first entry is the sign-in's own answer; the second comes from the failed name check.
    ASSERT_EQ(password.size(), 2u);
    EXPECT_FALSE(password[1].info);
    ASSERT_TRUE(password[1].error);
    EXPECT_EQ(password[1].error->code, -1000);
    ASSERT_EQ(signInFailures.size(), 1u);
    ASSERT_TRUE(signInFailures[0]);
    EXPECT_EQ(signInFailures[0]->code, -1000);

    // The network-identity sign-in replaces the password callback.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    manager->authorizeLogin(collect(identity));
    ASSERT_TRUE(runMainUntil([&] { return identity.size() == 1; }));
    // No network identity was set on the service here, so the test asks for a record but not for a
    // token.
    ASSERT_TRUE(identity[0].info);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    manager->checkIsExistUserName("x");
    // Both counts stay as they were: the password callback has been replaced, and the new one is
    // not told of other requests' failures.
    EXPECT_EQ(password.size(), 2u);
    EXPECT_EQ(identity.size(), 1u);   // only the sign-in's own failures reach it
}

TEST_F(AurinAccountManagerTest, NetworkIdentitySignIn) {
    // The call below passes no name or password, so the user has to come from the service's side.
    service().setNetworkIdentity("u");
    std::vector<Answer> identity;
    manager->authorizeLogin(collect(identity));
    ASSERT_TRUE(runMainUntil([&] { return !identity.empty(); }));
    ASSERT_TRUE(identity[0].info);
    EXPECT_EQ(service().tokenUser(identity[0].info->accessToken), "u");
}

TEST_F(AurinAccountManagerTest, QrCodeSignInNeedsTheAccountSiteAndASessionToken) {
    // The upper-case scheme and host show that the site check ignores case, while the mixed-case
    // uuid must reach the service as it is. The cast to unsigned char is needed because toupper is
    // undefined for negative values.
    const std::string uuid = "HTTPS://" + [] {
        std::string host = AurinAccountManager::accountWebSiteHost();
        for (auto& c : host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return host;
    }() + "/qr?uuid=AbC123";
    EXPECT_FALSE(manager->qrCodeLoginWithUuid(uuid));   // no operator token in the session
    EXPECT_FALSE(manager->qrCodeLoginWithUuid("https://elsewhere.example/qr?uuid=AbC123"));
    EXPECT_FALSE(manager->qrCodeLoginWithUuid(std::nullopt));

    APIUtil::setEAccessToken(signIn());
    // With a token in the session, the foreign host alone is the reason for the refusal.
    EXPECT_FALSE(manager->qrCodeLoginWithUuid("https://elsewhere.example/qr?uuid=AbC123"));
    // None of the refused codes led to a request; the check is made on the manager's side.
    EXPECT_TRUE(paramsOf("account/qrCodeLogin.do").empty());
    // Drops whatever was heard so far, so that finished[0] below is the reply to the QR request.
    finished.clear();
    EXPECT_TRUE(manager->qrCodeLoginWithUuid(uuid));
    ASSERT_TRUE(runMainUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished[0].tag, "qrCodeLogin");
    EXPECT_EQ(finished[0].error.code, 0);
    EXPECT_EQ(service().qrConfirmation(uuid), "u");   // the text went unchanged
}

TEST_F(AurinAccountManagerTest, RegistrationAndPasswordPages) {
    // The host is taken from the manager, so the test fixes the paths and queries but not the host
    // name.
    const std::string site = "https://" + AurinAccountManager::accountWebSiteHost() + "/";
    EXPECT_EQ(AurinAccountManager::getRegisterUrl(), site + "wap/register.do?hideTop=true&appKey=cloud");
    EXPECT_EQ(AurinAccountManager::getPasswordUrl(), site + "wap/findPwd.do?hideTop=true&appKey=cloud");
}

TEST_F(AurinAccountManagerTest, LogoutConfirmationShowsThenHides) {
    manager->showLogoutAlertView();
    // Holding the pop-up here keeps its view available for the last check, whatever the manager
    // does with its own reference. The cast gives null if another kind of controller is shown.
    const auto popUp = std::dynamic_pointer_cast<IconTitleConfirmViewController>(manager->logoutTitleMenuView());
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->view()->superview(), window);
    EXPECT_EQ(popUp->currentConfirmType(), IconTitleConfirmViewController::IconTitleConfirmTypeIconTwoTitle);
    EXPECT_EQ(popUp->iconTwoTitle_titleLabel->text(), "确认注销");
    EXPECT_EQ(popUp->iconTwoTitle_subTitleLabel->text(), "注销将清除缓存文件");

    // The same call works as a toggle: with the confirmation showing, it hides it. The view leaves
    // its superview only after the clock has moved on.
    manager->showLogoutAlertView();
    advanceAndRun(1);
    EXPECT_FALSE(popUp->view()->superview());
}

TEST_F(AurinAccountManagerTest, OnlyASignOutOnTheAccountPageAsksForConfirmation) {
    // The application's own sign-out of the client asks nothing.
    manager->authorizeLogOut();
    // Gives a delayed confirmation time to appear before its absence is checked.
    advanceAndRun(1);
    EXPECT_FALSE(manager->logoutTitleMenuView());

    // A sign-out on the account page: the page goes, then the confirmation comes.
    auto screen = std::make_shared<platform::ui::ViewController>();
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window->setRootViewController(navigation);
    advanceAndRun(0);
    // A plain controller stands in for the account page, presented without animation over the
    // navigation controller.
    navigation->presentViewController(std::make_shared<platform::ui::ViewController>(), false);
    advanceAndRun(1);
    manager->aurinAccount().rootViewController = screen;
    // Calls the sign-out handler directly, so no real session or web page is needed. The account's
    // root controller is set first; the presented page is what has to go before the confirmation
    // shows.
    manager->aurinAccountDidLogOut();
    advanceAndRun(2);
    EXPECT_FALSE(navigation->presentedViewController());
    ASSERT_TRUE(manager->logoutTitleMenuView());
    EXPECT_EQ(manager->logoutTitleMenuView()->view()->superview(), window);
}

}  // namespace
