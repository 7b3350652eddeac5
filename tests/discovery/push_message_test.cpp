// Push handling: registration and the token report once per user, opened payloads and reminders
// leading to their screens, payloads arriving while the app is in use, and tablets doing nothing.
#include <gtest/gtest.h>

#include "CmnLib/CmnFunc.h"
#include "discovery/screens/MessageViewController.h"
#include "discovery/screens/PushMessageManager.h"
#include "discovery/screens/SquareViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "platform/web/web_view.h"
#include "messages_fixture.h"
#include "platform/foundation/keyed_archive.h"
#include "share/screens/MyShareViewController.h"
#include "shell/base/UIViewControllerNavigator.h"

namespace msgtest {
namespace {

// The application delegate's forwarding, as the running app's services do it.
class PushStageApp : public MessageStageApp {
public:
    // The three overrides pass their argument straight to the shared manager, so a test that calls
    // ApplicationLoop exercises the real push handling. The two notification callbacks wrap the
    // dictionary in a Value first, as the manager's methods are given one.
    void didRegisterForRemoteNotifications(const platform::Data& token) override {
        PushMessageManager::instance()->processApplicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    }
    void didReceiveRemoteNotification(const platform::Dictionary& payload) override {
        PushMessageManager::instance()->processApplicationDidReceiveRemoteNotification(platform::Value(payload));
    }
    void didReceiveLocalNotification(const platform::Dictionary& userInfo) override {
        PushMessageManager::instance()->processApplicationDidReceiveLocalNotification(platform::Value(userInfo));
    }
};

class PushMessageTest : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        push_ = PushMessageManager::instance();
        // The manager is a shared instance. Zeroing this before and after a test keeps a reminder
        // type left by one test from reaching the next.
        push_->lastLocalNotifyType = 0;
        auto& app = platform::ui::ApplicationLoop::instance();
        // The base class has already launched the plain delegate, so the loop is reset before the
        // forwarding one takes its place.
        app.reset();
        app.launch(std::make_shared<PushStageApp>());
        app.becomeActive();
    }
    void TearDown() override {
        push_->lastLocalNotifyType = 0;
        MessagesFixture::TearDown();
    }

    // The path is asked for on every call instead of being kept, since the tests sign users in and
    // out between calls.
    static std::string tokenFile() { return Util::getUserDirectory("PushMessage", "deviceToken.data"); }
    // A missing file and an archive that holds something other than data both give an empty token,
    // so the tests can read "empty" as "nothing stored".
    static platform::Data storedToken() {
        const auto stored = platform::KeyedUnarchiver::unarchiveFile(tokenFile());
        return stored && stored->isData() ? stored->data() : platform::Data{};
    }
    // The action is a JSON text inside the dictionary, not a nested dictionary, which lets a test
    // pass malformed text too. An empty id makes a payload whose arrival is not reported.
    static platform::Dictionary payload(const std::string& act, const std::string& id = "m1") {
        return {{"aps", platform::Dictionary{{"alert", "新消息"}, {"badge", 2}, {"sound", "default"}}},
                {"id", id},
                {"act", act}};
    }
    // The "deviceToken" of the last token report's form.
    static std::string reportedToken() {
        // The parsed parameter is preferred and the raw body is the fallback. A failure returns a
        // text in brackets, so that the failed comparison in a test shows what went wrong.
        const auto request = server().lastRequest("/reportToken.action");
        if (!request) return "(none)";
        if (const auto param = request->param("deviceToken")) return *param;
        const auto at = request->body.find("deviceToken=");
        if (at == std::string::npos) return "(no token in: " + request->body + ")";
        // In "a=1&deviceToken=0a1b2c3d&b=2" the name is found at 4, the value starts at 16 and the
        // next "&" is at 24, which gives 8 characters. If no "&" follows, find() returns npos and
        // the count is still large enough for substr() to take the rest of the body.
        const auto start = at + std::string("deviceToken=").size();
        return request->body.substr(start, request->body.find('&', start) - start);
    }
    // Pushes a plain screen so that a return to the root shows.
    void pushScreen() {
        auto screen = std::make_shared<platform::ui::ViewController>();
        screen->setTitle("其他");
        navigation_->pushViewController(screen, false);
    }
    // Brings the manager to the state most payload tests start from: signed in, with an accepted
    // token. It waits for the file and not for the request, because a refused report is logged as
    // a request too but leaves no file.
    void reportTokenOnce() {
        signIn();
        platform::ui::ApplicationLoop::instance().registerForRemoteNotifications({0x0a, 0x1b, 0x2c, 0x3d});
        ASSERT_TRUE(waitFor([] { return !storedToken().empty(); }));
    }

    std::shared_ptr<PushMessageManager> push_;
};

TEST_F(PushMessageTest, TheTokenIsReportedOncePerUserAndKeptInTheUsersFile) {
    signIn();
    EXPECT_EQ(platform::RemoteNotifications::requestedTypes(), 7);
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 1);
    const platform::Data token{0x0a, 0x1b, 0x2c, 0x3d};
    // The description groups the bytes and adds brackets; the report below must hold the same hex
    // digits without brackets or space.
    EXPECT_EQ(platform::deviceTokenDescription(token), "<0a1b 2c3d>");
    platform::ui::ApplicationLoop::instance().registerForRemoteNotifications(token);
    ASSERT_TRUE(waitFor([] { return !storedToken().empty(); }));
    const auto reports = requests("/reportToken.action");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].method, "POST");
    EXPECT_EQ(reportedToken(), "0a1b2c3d");
    EXPECT_EQ(push_->sCurrentDeviceToken, "0a1b2c3d");
    EXPECT_EQ(storedToken(), token);
    EXPECT_NE(tokenFile().find("PushMessage"), std::string::npos);

    // The next sign-in neither registers nor reports.
    signIn();
    // The count can prove that nothing was sent only after pending work has ended; a late second
    // report would otherwise slip past the check.
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 1);
    EXPECT_EQ(requests("/reportToken.action").size(), 1u);

    // Sign-out empties the file: the next sign-in registers again.
    signOut();
    EXPECT_TRUE(storedToken().empty());
    EXPECT_EQ(platform::RemoteNotifications::unregistrationRequests(), 1);
    signIn();
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 2);
}

TEST_F(PushMessageTest, ARefusedReportLeavesNoFileAndTheNextSignInReportsAgain) {
    signIn();
    // The failure applies to one request, so the report made by the second sign-in gets the normal
    // answer.
    server().failNextRequests("/reportToken.action", 1, "InternalError", 500);
    platform::ui::ApplicationLoop::instance().registerForRemoteNotifications({0x01, 0x02});
    ASSERT_TRUE(waitFor([&] { return requests("/reportToken.action").size() == 1; }));
    // A logged request shows that the server received it, not that the client has dealt with the
    // answer. The file is checked after this second wait for that reason.
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_TRUE(storedToken().empty());
    signIn();
    ASSERT_TRUE(waitFor([] { return !storedToken().empty(); }));
    EXPECT_EQ(requests("/reportToken.action").size(), 2u);
    // No second token was delivered and no new registration was made, so the second report must
    // have used the token the manager already held.
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 1);
}

TEST_F(PushMessageTest, AnOutsidePageOfAPushOpensNeitherSignedInNorNamingTheDevice) {
    reportTokenOnce();
    pushScreen();
    // This web view exists just to read the user agent that a new view gets. The same reading
    // after the page opens shows whether opening it changed the agent.
    const std::string agentBefore = platform::web::WebView(platform::Rect{}).userAgent();
    platform::ui::ApplicationLoop::instance().openRemoteNotification(payload(R"({"op":1,"url":"http://h/a"})"));
    ASSERT_TRUE(waitFor([&] { return !requests("/messageArrive.action").empty(); }));
    // The plain screen had already made the stack two deep, so it is the class check below that
    // tells the new page from it.
    ASSERT_TRUE(waitFor([&] { return navigation_->viewControllers().size() == 2u; }));
    const auto page = std::dynamic_pointer_cast<CustomWebViewController>(navigation_->topViewController());
    ASSERT_TRUE(page);
    // The next test shows that an address on the service's own host opens a SquareViewController
    // by way of a sign-on address holding the session key. An outside address must get the plain
    // page and stay unchanged, so that the key does not go to a foreign host.
    EXPECT_FALSE(std::dynamic_pointer_cast<SquareViewController>(page));
    EXPECT_EQ(page->currentUrl(), "http://h/a");
    const std::string agent = platform::web::WebView(platform::Rect{}).userAgent();
    EXPECT_EQ(agent, agentBefore);
    EXPECT_EQ(agent.find("clientId/"), std::string::npos);
}

TEST_F(PushMessageTest, AnOpenedActivityPayloadReportsItsArrivalAndPushesTheSignedInPage) {
    reportTokenOnce();
    pushScreen();
    // Starting with the server's base address is what sets this page apart from the outside one in
    // the test before.
    const std::string own = server().baseUrl() + "/a";
    platform::ui::ApplicationLoop::instance().openRemoteNotification(
        payload(R"({"op":1,"url":")" + own + R"("})"));
    ASSERT_TRUE(waitFor([&] { return !requests("/messageArrive.action").empty(); }));
    const auto arrival = requests("/messageArrive.action").front();
    EXPECT_EQ(arrival.method, "GET");
    EXPECT_EQ(arrival.param("messageId"), "m1");
    EXPECT_EQ(arrival.param("preInsert"), "1");
    const auto& stack = navigation_->viewControllers();
    ASSERT_EQ(stack.size(), 2u);   // back to the root, then the page
    EXPECT_EQ(stack[0], root_);
    const auto page = std::dynamic_pointer_cast<SquareViewController>(stack[1]);
    ASSERT_TRUE(page);
    EXPECT_EQ(UIViewControllerNavigator::navigationTransition(*page), 3);
    // rfind() with position 0 matches at the very start or not at all, so this is a "starts with"
    // check. The session key differs between runs, hence the prefix here and the separate search
    // for the redirect address, which is encoded because it sits inside a query.
    EXPECT_EQ(page->currentUrl().rfind(server().baseUrl() + "/ssoLogin.action?sessionKey=", 0), 0u) << page->currentUrl();
    EXPECT_NE(page->currentUrl().find("redirectUrl=" + CmnFunc::URLEncode(own)), std::string::npos);
    // A payload that has been acted on must not stay behind, or a later sign-in could open it
    // again.
    EXPECT_FALSE(push_->curPayLoad);
}

TEST_F(PushMessageTest, ActionCodesLeadToTheirScreens) {
    reportTokenOnce();
    // Every case starts two deep, with the root and a plain screen. Depth 1 means a return to the
    // root with nothing pushed. Depth 2 with "UIViewController" on top means the payload was
    // ignored and the plain screen stayed; depth 2 with another class means a return to the root
    // and a push.
    struct Case {
        const char* act;
        std::size_t depth;          // screens on the stack afterwards
        const char* topClass;       // of the top screen, when one was pushed
    };
    for (const Case& c : {Case{R"({"op":9})", 1, nullptr}, Case{R"({"op":0})", 2, "UIViewController"},
                          Case{R"({"op":2})", 2, "MyShareViewController"}, Case{R"({"op":3})", 1, nullptr},
                          Case{R"({"op":6})", 2, "MessageViewController"}, Case{"not json", 2, "UIViewController"}}) {
        // The previous case may have left its own screen, so the starting stack is rebuilt for
        // each one.
        navigation_->popToRootViewController(false);
        pushScreen();
        platform::ui::ApplicationLoop::instance().openRemoteNotification(payload(c.act, ""));
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
        EXPECT_EQ(navigation_->viewControllers().size(), c.depth) << c.act;
        // A null class goes with depth 1, where the root is the single screen and there is nothing
        // more to compare.
        if (c.topClass) EXPECT_EQ(navigation_->topViewController()->className(), std::string(c.topClass)) << c.act;
    }
    EXPECT_TRUE(requests("/messageArrive.action").empty());   // no message ids
}

TEST_F(PushMessageTest, APayloadArrivingInUseIsShownAgainAndActedOnWhenOpened) {
    reportTokenOnce();
    const auto message = payload(R"({"op":5})");
    // Receiving stands for arrival while the app is active; opening, further down, stands for the
    // user's tap.
    platform::ui::ApplicationLoop::instance().receiveRemoteNotification(message);
    const auto shown = platform::LocalNotificationCenter::presentedLocalNotifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->alertBody, "新消息");
    EXPECT_EQ(shown[0]->applicationIconBadgeNumber, 2);
    EXPECT_EQ(shown[0]->soundName, platform::UILocalNotificationDefaultSoundName);
    // The whole payload travels in the local notification's userInfo, which lets the later tap be
    // handled like an opened remote message.
    EXPECT_EQ(shown[0]->userInfo, message);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    // Receipt alone neither moves the screens nor reports an arrival; both follow when the
    // notification is opened.
    EXPECT_TRUE(requests("/messageArrive.action").empty());

    // The screen is checked at once because it is pushed during this call, whereas the arrival
    // report is a request and has to be waited for.
    platform::ui::ApplicationLoop::instance().openLocalNotification(shown[0]->userInfo);
    EXPECT_TRUE(std::dynamic_pointer_cast<MessageViewController>(navigation_->topViewController()));
    EXPECT_TRUE(waitFor([&] { return requests("/messageArrive.action").size() == 1; }));
}

TEST_F(PushMessageTest, APayloadOpenedSignedOutWaitsForASignInWithAReportedToken) {
    reportTokenOnce();
    signOut();
    platform::ui::ApplicationLoop::instance().openRemoteNotification(payload(R"({"op":7})"));
    // With nobody signed in the payload is kept in the manager instead of being acted on or
    // dropped.
    EXPECT_TRUE(push_->curPayLoad);
    // This user's token was never reported on this device: the sign-in registers, the payload waits.
    signIn();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    platform::ui::ApplicationLoop::instance().registerForRemoteNotifications({0x0a});
    ASSERT_TRUE(waitFor([] { return !storedToken().empty(); }));
    // Unlike at the sign-in before, the token file is now filled, and the waiting payload opens.
    signIn();
    EXPECT_TRUE(waitFor([&] { return navigation_->viewControllers().size() == 2; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<MessageViewController>(navigation_->topViewController()));
}

TEST_F(PushMessageTest, TheGuideReminderOpenedSignedOutOpensAtTheNextSignInOnly) {
    signOut();
    platform::ui::ApplicationLoop::instance().openLocalNotification({{"LocalNotificationAction", 3}});
    // Besides being dropped itself, this second reminder must not displace the first: the guide
    // still opens below.
    platform::ui::ApplicationLoop::instance().openLocalNotification({{"LocalNotificationAction", 1}});   // dropped
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    signIn();
    // No wait stands between the sign-in and this check, so the guide has to be pushed while the
    // login notification is being delivered.
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    const auto guide = std::dynamic_pointer_cast<GeneralWebViewController>(navigation_->topViewController());
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->defTitle(), "新手指引");
    EXPECT_EQ(guide->currentUrl(), server().baseUrl() + "/zhuanti/PF/index-xx.html");

    navigation_->popToRootViewController(false);
    signOut();
    // The reminder was used up by the first sign-in, so a second one must leave the root alone.
    // The wait gives a wrongly repeated opening time to show.
    signIn();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    // A reminder that arrives while the app is in use is not acted on.
    platform::ui::ApplicationLoop::instance().receiveLocalNotification({{"LocalNotificationAction", 3}});
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(PushMessageTest, OnATabletNothingRegistersOrShows) {
    // The app was launched as a phone and changes to a tablet here, so the manager has to look at
    // the device when an event arrives and not just once at the start.
    setDevice(platform::DeviceIdiom::Pad);
    signIn();
    platform::ui::ApplicationLoop::instance().registerForRemoteNotifications({0x0a, 0x1b});
    platform::ui::ApplicationLoop::instance().openRemoteNotification(payload(R"({"op":6})"));
    platform::ui::ApplicationLoop::instance().receiveRemoteNotification(payload(R"({"op":6})"));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(platform::RemoteNotifications::registrationRequests(), 0);
    // The delivered token is not even remembered, so there is nothing a later sign-in could
    // report.
    EXPECT_TRUE(push_->sCurrentDeviceToken.empty());
    EXPECT_FALSE(push_->curPayLoad);
    EXPECT_TRUE(platform::LocalNotificationCenter::presentedLocalNotifications().empty());
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_TRUE(requests("/reportToken.action").empty());
    EXPECT_TRUE(requests("/messageArrive.action").empty());
}

}  // namespace
}  // namespace msgtest
