#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TobraLoginWebView.h"
#include "e2e_fixture.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/cookie_store.h"
#include "platform/ui/screen.h"

namespace cloudtest {
namespace {

using platform::http::Cookie;
using platform::http::CookieStore;

// What the sign-in screen heard; the response comes on the API queue's thread.
class SignInScreen : public CADelegateTobraLogin {
public:
    int loaded = 0;
    int loading = 0;
    struct Response {
        std::shared_ptr<CARespUserInfo> userInfo;
        CloudAPIError error;
    };
    Inbox<Response> responses;

    void tobraLoginUILoaded(TobraLoginWebView&) override { ++loaded; }
    void tobraLoginLoading(TobraLoginWebView&) override { ++loading; }
    void tobraLoginResponse(TobraLoginWebView&, std::shared_ptr<CARespUserInfo> userInfo,
                            const CloudAPIError& error) override {
        responses.put({std::move(userInfo), error});
    }
};

class WebSignInTest : public EmulatorTest {
protected:
    void TearDown() override {
        // A user-record task holds the view until it ends: the view goes on the main thread.
        waitForQueueIdle();
        view_.reset();
        CookieStore::shared().deleteAll();
        EmulatorTest::TearDown();
    }
    // The sign-in page, shown.
    void open() {
        view_ = TobraLoginWebView::create(screen_);
        ASSERT_TRUE(runMainUntil([&] { return screen_->loaded == 1; }));
        EXPECT_EQ(view_->loginState(), 1);
    }
    void submit(const std::string& loginName, const std::string& password) {
        view_->evaluateJavaScript("document.getElementById('loginName').value = '" + loginName +
                                  "'; document.getElementById('password').value = '" + password + "'; signIn();");
    }

    std::shared_ptr<SignInScreen> screen_ = std::make_shared<SignInScreen>();
    std::shared_ptr<TobraLoginWebView> view_;
};

TEST_F(WebSignInTest, ThePageHandsTheSessionBack) {
    open();
    EXPECT_EQ(view_->url(), emulator().baseUrl() + "/client/tobraLogin.action");
    EXPECT_EQ(view_->autoresizingMask(), 63u);

    submit(kDemoLogin, kDemoPassword);
    ASSERT_TRUE(screen_->responses.waitFor(1));
    const auto response = screen_->responses.items().front();
    EXPECT_TRUE(response.error.isSuccess()) << response.error.localizedDescription();
    ASSERT_TRUE(response.userInfo);
    EXPECT_EQ(screen_->loading, 1);
    EXPECT_EQ(view_->loginState(), 2);

    // The session the page handed over is the client's, and it works.
    const auto key = APIUtil::getSessionKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), emulator().openSession(kDemoLogin)->sessionKey.size());
    EXPECT_TRUE(APIUtil::getSessionSecret());
    EXPECT_EQ(APIUtil::getKeepAlive(), 450);
    EXPECT_EQ(emulator().requestCount("/getUserInfo.action"), 1);
    // The "#session" address was refused, not loaded: the view still shows the form's answer.
    EXPECT_EQ(view_->url().find("#session"), std::string::npos);
    EXPECT_EQ(view_->url().find("sessionKey"), std::string::npos);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(screen_->responses.size(), 1u);   // one user-record request, one answer
}

TEST_F(WebSignInTest, LoadingIsToldOnceForManyNavigations) {
    open();
    submit(kDemoLogin, "wrong");
    ASSERT_TRUE(runMainUntil([&] { return screen_->loading == 1 && !view_->isLoading(); }));
    EXPECT_EQ(view_->evaluateJavaScript("document.getElementById('message') !== null"), "true");
    submit(kDemoLogin, "wrong again");
    ASSERT_TRUE(runMainUntil([&] { return !view_->isLoading(); }));
    EXPECT_EQ(screen_->loading, 1);
    EXPECT_EQ(screen_->loaded, 1);
    EXPECT_EQ(view_->loginState(), 2);
    EXPECT_EQ(screen_->responses.size(), 0u);
    EXPECT_FALSE(APIUtil::getSessionKey());
}

TEST_F(WebSignInTest, AnUnreachablePageAnswers3001) {
    CloudAPI::instance().setServerUrl("http://127.0.0.1:1");
    view_ = TobraLoginWebView::create(screen_);
    ASSERT_TRUE(screen_->responses.waitFor(1));
    const auto response = screen_->responses.items().front();
    EXPECT_EQ(response.error.code, CloudAPIError::kRequestConnectFail);
    EXPECT_FALSE(response.userInfo);
    EXPECT_EQ(screen_->loaded, 0);
    EXPECT_EQ(view_->loginState(), 0);
}

TEST_F(WebSignInTest, OnlyTheSignInServerCanHandASessionOver) {
    open();
    const std::string foreign = "http://127.0.0.2:9/x?sessionKey=A&sessionSecret=B&keepAlive=600#session";
    EXPECT_FALSE(view_->shouldStartLoad(*view_, {foreign}, platform::web::NavigationType::Other));
    const std::string own = emulator().baseUrl() + "/elsewhere?sessionKey=" +
                            emulator().openSession(kDemoLogin)->sessionKey + "&sessionSecret=S&keepAlive=0#session";
    EXPECT_FALSE(view_->shouldStartLoad(*view_, {own}, platform::web::NavigationType::Other));
    ASSERT_TRUE(screen_->responses.waitFor(1));
    EXPECT_EQ(emulator().requestCount("/getUserInfo.action"), 1);   // for the page's own server only
    EXPECT_EQ(APIUtil::getSessionSecret(), "S");
    EXPECT_EQ(APIUtil::getKeepAlive(), 0);
}

TEST_F(WebSignInTest, EveryTobraTokenCookieIsRemoved) {
    auto& cookies = CookieStore::shared();
    cookies.setCookie(Cookie{.name = "TobraToken", .value = "1", .domain = "127.0.0.1"});
    cookies.setCookie(Cookie{.name = "TobraToken", .value = "2", .domain = "auth.example", .path = "/sso"});
    cookies.setCookie(Cookie{.name = "keep", .value = "3", .domain = "127.0.0.1"});
    open();
    const auto left = cookies.cookies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "keep");

    // A sign-in sets a fresh one.
    submit(kDemoLogin, kDemoPassword);
    ASSERT_TRUE(screen_->responses.waitFor(1));
    EXPECT_EQ(cookies.cookies().back().name, "TobraToken");
}

TEST_F(WebSignInTest, ThePageHearsTheOrientation) {
    const std::pair<int, int> degrees[] = {{1, 0}, {2, 180}, {3, 90}, {4, -90}, {5, 0}, {0, 0}};
    for (const auto& [orientation, expected] : degrees)
        EXPECT_EQ(WebViewOrientationHelper::degreesForOrientation(orientation), expected) << orientation;

    open();
    platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeLeft);
    platform::NotificationCenter::defaultCenter().post(platform::ui::kDeviceOrientationDidChangeNotification);
    EXPECT_EQ(view_->evaluateJavaScript("window.orientation"), "-90");
    EXPECT_EQ(view_->evaluateJavaScript("document.documentElement.getAttribute('data-orientation')"), "-90");
    platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::Portrait);
}

}  // namespace
}  // namespace cloudtest
