// The single-sign-on web pages end to end: the login page and the account pages served by the
// emulated account service, loaded in the platform web view, talking back through the page bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountAuthUserViewController.h"
#include "account/sso/AurinAccountAuthorizeViewController.h"
#include "account/sso/AurinAccountDelegate.h"
#include "account/sso/AurinAccountJsBridge.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/crypto/keychain.h"
#include "platform/device/url_schemes.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "server/account_service.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

// Used both for the direct sign-in and inside page scripts, so it has to match the demo account of
// the service and contain no single quote.
constexpr const char* kDemoPassword = "velto-demo-2026";

// Besides sign-in, failure and logout, this recorder hears the two outcomes that pages add:
// cancelling and handing over to another provider. Errors are noted by kind only.
class PageRecordingDelegate : public AurinAccountDelegate {
public:
    struct Event {
        std::string kind{};
        platform::Dictionary info{};
    };
    std::vector<Event> events;

    void aurinAccountDidLogOut() override { events.push_back({"logout"}); }
    void aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) override {
        events.push_back({"auth", callBack});
    }
    void aurinAccountDidAuthThirdLogin(const platform::Dictionary& info) override { events.push_back({"third", info}); }
    void authorizeViewDidFailWithErrorInfo(const platform::Error&) override { events.push_back({"authFail"}); }
    void authorizeViewDidCancel() override { events.push_back({"cancel"}); }

    std::size_t count(const std::string& kind) const {
        return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; });
    }
    // Searches from the newest event back and gives null when there is none. The pointer aims into
    // the vector and is good only until the list changes.
    const Event* last(const std::string& kind) const {
        const auto it = std::find_if(events.rbegin(), events.rend(), [&](const Event& e) { return e.kind == kind; });
        return it == events.rend() ? nullptr : &*it;
    }
};

// The domain has to match exactly, so a host inside the domain does not count.
bool hasCookieOfDomain(const std::string& domain) {
    const auto cookies = platform::http::CookieStore::shared().cookies();
    return std::any_of(cookies.begin(), cookies.end(), [&](const auto& c) { return c.domain == domain; });
}

// Each test drives real pages in a web view against its own service. The network runs in real time
// while transitions follow the manual clock, so waiting has to move both.
class SsoPagesTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Held in an optional so that the sandbox opens after the clock fixture is set up and
        // closes before it is taken down.
        sandbox_.emplace();
        testsupport::clearKeychain();
        platform::Reachability::reset();
        platform::UrlSchemes::reset();
        // The cookie store is shared by the whole process, and tests here draw conclusions from
        // which cookies exist.
        platform::http::CookieStore::shared().deleteAll();
        ASSERT_TRUE(service_.start());
        // Both addresses lead to the service just started, so the pages and the calls behind them
        // come from the same place.
        AurinAccountSettings::setApiBaseUrls(service_.baseUrl(), service_.baseUrl());
        platform::ui::Screen::main().selectDevice("phone");
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root_ = std::make_shared<platform::ui::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        delegate_ = std::make_shared<PageRecordingDelegate>();
        account_ = AurinAccount::initWithSelfKey(AurinAccountSettings::appKey(), AurinAccountSettings::appSecret(),
                                                 delegate_);
        // Pages are presented on this controller, which is why the lookups below begin at root_.
        account_->rootViewController = root_;
    }

    void TearDown() override {
        account_.reset();
        // The window is hidden and the clock moved on before the controllers are released, so that
        // transitions still under way can end while their views exist.
        window_->setHidden(true);
        advanceAndRun(2);
        root_.reset();
        window_.reset();
        AurinAccountSettings::setApiBaseUrls({}, {});
        platform::http::CookieStore::shared().deleteAll();
        service_.stop();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // Pages load over loopback on a worker; transitions finish on the manual clock.
    bool settle(const std::function<bool()>& pred) {
        // At most 200 rounds, each moving the clock by 0.5, so 100 in all. The condition is tested
        // several times per round and must bear being repeated.
        for (int i = 0; i < 200 && !pred(); ++i) {
            runMainUntil(pred, 0.05);
            advanceAndRun(0.5);
        }
        // Asked once more, because the last clock step may have been the one that fulfilled it.
        return pred();
    }
    // Runs the calls a page's script made (the bridge runs them on the loop's next turn), then lets
    // the transitions they start end on the clock.
    void runPageCalls() {
        // A step of 0 gives the loop its turn without moving the clock. The calls must have run
        // before the second step, or the transitions they start would not be covered by it.
        advanceAndRun(0);
        advanceAndRun(2);
    }
    static bool loaded(const std::shared_ptr<platform::web::WebView>& webView, const std::string& title) {
        // A view that has not begun to load is not loading either, so the title is needed to tell
        // that the expected page is really there. A null view counts as not loaded.
        return webView && !webView->isLoading() && webView->title() == title;
    }

    // The login page is the first controller of a navigation controller presented on the root.
    // Null means that nothing, or something else, is presented, so tests also use this to see
    // whether the page is still up.
    std::shared_ptr<AurinAccountAuthorizeViewController> loginPage() const {
        const auto navigation =
            std::dynamic_pointer_cast<platform::ui::NavigationController>(root_->presentedViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<AurinAccountAuthorizeViewController>(navigation->viewControllers().front());
    }
    std::shared_ptr<AurinAccountAuthorizeViewController> showLoginPage() {
        account_->authorizeLogin(0, false);
        std::shared_ptr<AurinAccountAuthorizeViewController> page;
        // The condition assigns the page as it checks it, since the page appears only while the
        // loop runs. The page returned is the one last looked up.
        EXPECT_TRUE(settle([&] { return (page = loginPage()) && loaded(page->webView(), "登录"); }));
        return page;
    }
    std::shared_ptr<AurinAccountAuthUserViewController> accountPage() const {
        // Account pages are presented directly, without a navigation controller around them; for a
        // login page this gives null.
        return std::dynamic_pointer_cast<AurinAccountAuthUserViewController>(root_->presentedViewController());
    }
    std::string passwordSignIn() {
        account_->aurinLogin("demo", kDemoPassword);
        EXPECT_TRUE(settle([&] { return delegate_->count("auth") > 0; }));
        const std::string token = delegate_->last("auth")->info.at("accessToken").toText();
        // The token is copied out first, since clearing the list destroys the event it came from.
        delegate_->events.clear();
        return token;
    }
    std::size_t callsTo(const std::string& action) const {
        const auto calls = service_.calls();
        return std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.action == action; });
    }

    std::optional<TemporarySandbox> sandbox_;
    // Built with the client's own secret, so that the service can confirm the signatures of page
    // requests.
    emu::AccountService service_{emu::AccountService::Options{.appSecret = AurinAccountSettings::appSecret()}};
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<PageRecordingDelegate> delegate_;
    std::shared_ptr<AurinAccount> account_;
};

TEST_F(SsoPagesTest, LoginPageSignsInTheDemoAccount) {
    const auto page = showLoginPage();
    ASSERT_TRUE(page);
    const auto calls = service_.calls();
    ASSERT_FALSE(calls.empty());
    // The login page was loaded last, so its request is at the back.
    EXPECT_EQ(calls.back().action, "clientSuit/wapLogin4corva.do");
    EXPECT_TRUE(calls.back().signatureValid);
    EXPECT_TRUE(calls.back().params.contains("timeStamp"));

    // A refused password shows the page again and reports nothing.
    page->webView()->evaluateJavaScript("login('demo', 'wrong')");
    // The variable belongs to the page that the service sent back, so this wait also covers the
    // reload. The result compares as text.
    ASSERT_TRUE(settle([&] { return page->webView()->evaluateJavaScript("loginError") == "2002"; }));
    EXPECT_TRUE(delegate_->events.empty());

    page->webView()->evaluateJavaScript(std::string("login('demo', '") + kDemoPassword + "')");
    // The callback and the end of the dismissal are separate moments, so both are waited for.
    ASSERT_TRUE(settle([&] { return delegate_->count("auth") == 1 && !root_->presentedViewController(); }));
    const auto& auth = delegate_->last("auth")->info;
    EXPECT_EQ(auth.at("result").toText(), "0");
    EXPECT_EQ(auth.at("userName").toText(), "demo");
    EXPECT_EQ(service_.tokenUser(auth.at("accessToken").toText()), "demo");
    // The application is not given the user token, while the next line finds it stored for later
    // sign-ins.
    EXPECT_FALSE(auth.contains("userToken"));
    EXPECT_TRUE(AurinAccountParam::getUserTokenParam(false).has_value());
    EXPECT_EQ(delegate_->count("authFail"), 0u);
}

TEST_F(SsoPagesTest, PageCallsCancelOrHandOverAnotherProvider) {
    auto page = showLoginPage();
    ASSERT_TRUE(page);
    // Text that is no JSON object is not a call the page makes.
    page->webView()->evaluateJavaScript("JSKitOnClient.methodWithJsonPara('not json')");
    runPageCalls();
    // The page is still up as well, so the text neither cancelled nor failed the sign-in.
    EXPECT_TRUE(delegate_->events.empty());
    EXPECT_TRUE(loginPage());

    // The result code is text inside the JSON. The raw string keeps its quotes intact within the
    // script's own.
    page->webView()->evaluateJavaScript(R"(JSKitOnClient.methodWithJsonPara('{"result":"-7002"}'))");
    ASSERT_TRUE(settle([&] { return delegate_->count("cancel") == 1 && !root_->presentedViewController(); }));
    // One event in total: cancelling is not also reported as a failure.
    EXPECT_EQ(delegate_->events.size(), 1u);

    // A cancelled sign-in does not use up the account; the same object shows the page again.
    page = showLoginPage();
    ASSERT_TRUE(page);
    page->webView()->evaluateJavaScript("thirdLogin('qq')");
    ASSERT_TRUE(settle([&] { return delegate_->count("third") == 1; }));
    // The provider's name reaches the application under "thirdLogin", and no sign-in is reported
    // with it.
    EXPECT_EQ(delegate_->last("third")->info.at("thirdLogin").toText(), "qq");
    EXPECT_EQ(delegate_->count("auth"), 0u);
}

TEST_F(SsoPagesTest, CallbackWithoutAnAnswerIsAFailure) {
    // The cases are no query at all, an empty "paras", a "paras" without a signature, and a
    // signature without "paras".
    for (const std::string query : {"", "?paras=", "?paras=0123456789abcdef", "?sign=AB"}) {
        delegate_->events.clear();
        const auto page = showLoginPage();
        ASSERT_TRUE(page);
        // The page sends itself to the callback address, so what the controller has to judge is
        // just the query given here.
        page->webView()->evaluateJavaScript("location.href = '" + AurinAccountAuthorizeViewController::callbackUrl() +
                                            query + "'");
        ASSERT_TRUE(settle([&] { return delegate_->count("authFail") == 1 && !root_->presentedViewController(); }))
            << query;
        EXPECT_EQ(delegate_->count("auth"), 0u) << query;
    }
    // Checked once after all rounds: none of the four stored a token.
    EXPECT_FALSE(AurinAccountParam::getUserTokenParam(false).has_value());
}

// A screen with bound page commands on a bare web view.
class BridgeTarget : public platform::web::WebViewDelegate {
public:
    std::vector<platform::Value> calls;
    std::vector<std::string> otherLoads;
    // Returning true lets the load go on. Whatever the bridge keeps for itself does not show up in
    // this list.
    bool shouldStartLoad(platform::web::WebView&, const platform::web::URLRequest& request,
                         platform::web::NavigationType) override {
        otherLoads.push_back(request.url);
        return true;
    }
};

TEST_F(SsoPagesTest, BridgeServesOnlyBoundNamesToAccountPages) {
    // Each name loses its trailing colon, is put in quotes and joined by commas, so "loginOut:"
    // becomes "loginOut" in quotes. The names are taken as they are spelled.
    EXPECT_EQ(AurinAccountJsBridge::getBindMethodList({"methodWithJsonPara:", "loginOut:", "myPageColse:"}),
              R"("methodWithJsonPara","loginOut","myPageColse")");

    auto webView = std::make_shared<platform::web::WebView>();
    auto target = std::make_shared<BridgeTarget>();
    auto bridge = AurinAccountJsBridge::bridgeForWebView(webView, target);
    // Only this one name is bound, so the other names tried below must have no effect. The handler
    // refers to the local target and is removed by unbind before the test ends.
    bridge->bind(target, {{"methodWithJsonPara:", [&](const platform::Value& v) { target->calls.push_back(v); }}});
    // The bridge runs a call on the loop's next turn.
    const auto call = [&](const std::string& script) {
        // The script only asks for the call; without the loop turn after it, the checks would run
        // before the handler could.
        webView->evaluateJavaScript(script);
        advanceAndRun(0);
    };

    // On another host the page gets no object, and a hand-made call address is refused.
    webView->loadHTML("<html><head><title>x</title></head></html>", "http://other.example/page");
    // The bound object is absent here, so the script below builds the call address by hand in a
    // frame. Its JSON maps the position of each argument to its value.
    EXPECT_EQ(webView->evaluateJavaScript("typeof window.JSKitOnClient"), "undefined");
    call("var f = document.createElement('iframe'); f.src = 'jscall:methodWithJsonPara:' + "
         "encodeURIComponent(JSON.stringify({0: 'x'}));");
    EXPECT_TRUE(target->calls.empty());

    // The markup is the same as before and only the address differs, so the object's presence now
    // depends on where the page comes from.
    webView->loadHTML("<html><head><title>x</title></head></html>", service_.baseUrl() + "page");
    EXPECT_EQ(webView->evaluateJavaScript("typeof JSKitOnClient.methodWithJsonPara"), "function");
    // A name that is not bound does not even appear on the object.
    EXPECT_EQ(webView->evaluateJavaScript("typeof JSKitOnClient.loginOut"), "undefined");
    // Two arguments pass the first; ":" and "&" in it arrive unchanged.
    call(R"(JSKitOnClient.methodWithJsonPara('{"a":"b:c&d=e"}', 'second'))");
    // Exactly one call arrived, holding the first argument as text and not as a parsed object.
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].toText(), R"({"a":"b:c&d=e"})");
    // No arguments name another operation ("methodWithJsonPara"), which is not bound.
    call("JSKitOnClient.methodWithJsonPara()");
    // Names that are not bound are not served.
    call("var g = document.createElement('iframe'); g.src = 'jscall:loginOut:' + "
         "encodeURIComponent(JSON.stringify({0: 'x'}));");
    // Still the one call from before: neither the call without arguments nor the one made by hand
    // was served.
    EXPECT_EQ(target->calls.size(), 1u);
    // Other addresses reach the screen's own delegate; call addresses never do.
    EXPECT_EQ(std::count_if(target->otherLoads.begin(), target->otherLoads.end(),
                            [](const std::string& u) { return u.starts_with("jscall"); }),
              0);
    // Shows that loads do reach the delegate at all; otherwise the count of zero above would prove
    // nothing.
    EXPECT_FALSE(target->otherLoads.empty());

    bridge->unbind();
    call(R"(JSKitOnClient.methodWithJsonPara('{}'))");
    // The count stays at 1, so a page that was already loaded cannot reach the handler after
    // unbinding.
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(SsoPagesTest, AccountPageLoadsWithTheAccountCookiesAndClosingRemovesOnlyThose) {
    // Both 6 and -1 are turned down, which the caller learns from the false that comes back.
    EXPECT_FALSE(AurinAccountAuthUserViewController::openMyPage({}, 6));
    EXPECT_FALSE(AurinAccountAuthUserViewController::openMyPage({}, -1));

    const std::string token = passwordSignIn();
    // A cookie of another domain serves as the control: it has to survive the cleaning at the end.
    platform::http::CookieStore::shared().setCookie({.name = "keep", .value = "1", .domain = "other.example"});
    service_.clearCalls();

    account_->openMyAbout(token);
    std::shared_ptr<AurinAccountAuthUserViewController> page;
    ASSERT_TRUE(settle([&] { return (page = accountPage()) && loaded(page->webView(), "帐号中心-关于"); }));
    // The controller has a title of its own, shorter than that of the loaded document, which the
    // wait above compared.
    EXPECT_EQ(page->title(), "关于");
    // The page itself names the user, so the token was accepted by the service and not merely
    // sent.
    EXPECT_EQ(page->webView()->evaluateJavaScript("signedInUser"), "demo");
    const auto calls = service_.calls();
    const auto visit = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.action == "sdk/wap/about.do"; });
    ASSERT_NE(visit, calls.end());
    // The cookies are looked for in what the service received, not only in the store on the
    // client.
    EXPECT_NE(visit->cookies.find("sdkSession="), std::string::npos);
    EXPECT_NE(visit->cookies.find("SdkVersion="), std::string::npos);
    // Makes sure there is something to remove, or the check after closing would pass by itself.
    EXPECT_TRUE(hasCookieOfDomain("127.0.0.1"));

    // -7002 closes the start page.
    page->webView()->evaluateJavaScript("back()");
    ASSERT_TRUE(settle([&] { return !root_->presentedViewController(); }));
    // The test's own reference is given up first, so that it does not keep the controller alive
    // while the cookies are awaited.
    page.reset();
    EXPECT_TRUE(settle([] { return !hasCookieOfDomain("127.0.0.1"); }));
    EXPECT_TRUE(hasCookieOfDomain("other.example"));
}

TEST_F(SsoPagesTest, AccountPageSignsOutAfterTheSignedOutPageHasLoaded) {
    const std::string token = passwordSignIn();
    account_->openMyPage(token);
    std::shared_ptr<AurinAccountAuthUserViewController> page;
    ASSERT_TRUE(settle([&] { return (page = accountPage()) && loaded(page->webView(), "帐号中心-我的"); }));
    EXPECT_EQ(page->webView()->evaluateJavaScript("signedInUser"), "demo");

    page->webView()->evaluateJavaScript("logout()");
    ASSERT_TRUE(settle([&] { return delegate_->count("logout") == 1; }));
    // Read directly after the logout event, with no further wait. That it is already empty shows
    // the signed-out page had loaded before the delegate was told.
    EXPECT_EQ(page->webView()->evaluateJavaScript("signedInUser"), "");
    // After signing out, the page no longer counts as showing one of the account functions.
    EXPECT_EQ(page->functionType(), AurinAccountAuthUserViewController::kFunctionNone);
    EXPECT_FALSE(AurinAccountParam::getUserTokenParam(false).has_value());
}

TEST_F(SsoPagesTest, AccountPageSignsInAgainThroughTheLoginPage) {
    // A token the service does not know still opens the page, but with no user signed in.
    account_->openMyPage(std::string("expired"));
    std::shared_ptr<AurinAccountAuthUserViewController> page;
    ASSERT_TRUE(settle([&] { return (page = accountPage()) && loaded(page->webView(), "帐号中心-我的"); }));
    EXPECT_EQ(page->webView()->evaluateJavaScript("signedInUser"), "");

    page->webView()->evaluateJavaScript("login()");
    std::shared_ptr<AurinAccountAuthorizeViewController> login;
    // This login page is presented on the account page and not on the root, so loginPage() would
    // not find it.
    const auto findLogin = [&] {
        const auto navigation =
            std::dynamic_pointer_cast<platform::ui::NavigationController>(page->presentedViewController());
        login = navigation ? std::dynamic_pointer_cast<AurinAccountAuthorizeViewController>(
                                 navigation->viewControllers().front())
                           : nullptr;
        return login && loaded(login->webView(), "登录");
    };
    ASSERT_TRUE(settle(findLogin));
    login->webView()->evaluateJavaScript(std::string("login('demo', '") + kDemoPassword + "')");
    // Released so that the test does not keep the login page alive past its dismissal.
    login.reset();

    // The page reloads signed in; only then does the application hear of the sign-in.
    ASSERT_TRUE(settle([&] { return delegate_->count("auth") == 1; }));
    // No wait follows the auth event, so the reload must have finished before the delegate was
    // called.
    EXPECT_EQ(page->webView()->evaluateJavaScript("signedInUser"), "demo");
    // Two loads: the first with the refused token, the second after the sign-in.
    EXPECT_EQ(callsTo("account/unifyLessLoginSafe.do"), 2u);
    EXPECT_EQ(delegate_->last("auth")->info.at("userName").toText(), "demo");
    EXPECT_TRUE(AurinAccountParam::getUserTokenParam(false).has_value());
    // The same controller is still presented; it was reloaded in place and not replaced or closed.
    EXPECT_EQ(accountPage(), page);
}

}  // namespace
