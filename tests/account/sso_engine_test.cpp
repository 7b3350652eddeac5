// The single-sign-on client against the emulated account service over loopback HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountDelegate.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/crypto/keychain.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/reachability.h"
#include "server/account_service.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

using testsupport::runMainUntil;

// Records every callback with the thread it arrived on.
class RecordingDelegate : public AurinAccountDelegate {
public:
    // Fields a callback does not supply keep their defaults, so one record serves every kind. The
    // order of the members matters, because the callbacks fill them by position.
    struct Event {
        std::string kind{};
        std::string tag{};
        platform::Value value{};
        platform::Error error{};
        std::thread::id thread{};
    };
    // Arrival order is kept across all kinds. Tests clear the list between phases, or else count
    // on the earlier events still being in it.
    std::vector<Event> events;

    void aurinAccountDidLogOut() override { add({"logout"}); }
    void aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) override { add({"auth", "", callBack}); }
    void authorizeViewDidFailWithErrorInfo(const platform::Error& error) override { add({"authFail", "", {}, error}); }
    void aurinAccountFinishLodingWithResult(AurinAccount&, const platform::Value& result, const std::string& tag) override {
        add({"result", tag, result});
    }
    // Only the tag is kept, not the bytes. One request can produce both a "result" and a "data"
    // event, so the two kinds are counted apart.
    void aurinAccountFinishLodingWithDataResult(AurinAccount&, const platform::Data&, const std::string& tag) override {
        add({"data", tag});
    }
    void aurinAccountFailLodingWithError(AurinAccount&, const platform::Error& error, const std::string& tag) override {
        // The empty third member holds the place of the value, so that the error lands in its own
        // field.
        add({"fail", tag, {}, error});
    }

    std::size_t count(const std::string& kind) const {
        return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; });
    }
    // Gives the oldest event of the kind, or null when there is none. The pointer aims into the
    // vector, so it must not be used after another callback arrives or the list is cleared.
    const Event* first(const std::string& kind) const {
        for (const auto& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }

private:
    void add(Event event) {
        // Stamped here, inside the callback, so it names the thread that delivered the event and
        // not the one that reads it later.
        event.thread = std::this_thread::get_id();
        events.push_back(std::move(event));
    }
};

// Every test gets its own running service, a cleared keychain and one account that reports to a
// recorder. Waiting runs the main loop, which gives the answers their chance to arrive.
class SsoEngineTest : public SandboxFixture {
protected:
    void SetUp() override {
        testsupport::clearKeychain();
        platform::Reachability::reset();
        platform::UrlSchemes::reset();
        // The service has to run before its address is handed to the settings below. If it does
        // not start, the fatal assertion ends the setup and the test body is skipped.
        ASSERT_TRUE(service_.start());
        AurinAccountSettings::setApiBaseUrls(service_.baseUrl(), service_.baseUrl());
        delegate_ = std::make_shared<RecordingDelegate>();
        account_ = AurinAccount::initWithSelfKey(AurinAccountSettings::appKey(), AurinAccountSettings::appSecret(), delegate_);
    }
    // The account goes before the service it talks to. Addresses, reachability, installed schemes
    // and keychain are reached through static calls and would otherwise carry over into the next
    // test.
    void TearDown() override {
        account_.reset();
        service_.stop();
        AurinAccountSettings::setApiBaseUrls({}, {});
        platform::Reachability::reset();
        platform::UrlSchemes::reset();
        testsupport::clearKeychain();
    }

    // Counts all events since the list was last cleared, not just new ones. Waiting for a second
    // answer without clearing therefore needs n = 2.
    bool waitFor(const std::string& kind, std::size_t n = 1) {
        return runMainUntil([&] { return delegate_->count(kind) >= n; });
    }
    std::size_t callsTo(const std::string& action) const {
        // The range is taken from one local list, so begin and end belong together.
        const auto calls = service_.calls();
        return std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.action == action; });
    }
    // Signs in the demo account with its password and returns the access token.
    std::string passwordSignIn() {
        account_->aurinLogin("demo", "velto-demo-2026");
        EXPECT_TRUE(waitFor("auth"));
        const std::string token = delegate_->first("auth")->value["accessToken"].toText();
        // Dropping the sign-in's own events lets a later wait for "auth" see only the next
        // sign-in. The stored user token stays, and the implicit sign-in test builds on that.
        delegate_->events.clear();
        return token;
    }

    // The service gets the same secret as the client, which is what lets it confirm request
    // signatures. Being declared first, it is also destroyed after the account.
    emu::AccountService service_{emu::AccountService::Options{.appSecret = AurinAccountSettings::appSecret()}};
    std::shared_ptr<RecordingDelegate> delegate_;
    std::shared_ptr<AurinAccount> account_;
};

TEST_F(SsoEngineTest, SecretsComeFromTheBundle) {
    EXPECT_EQ(AurinAccountSettings::appKey(), "cloud");
    // Only the length is compared, so the value itself does not appear in the test.
    EXPECT_EQ(AurinAccountSettings::appSecret().size(), 32u);
}

TEST_F(SsoEngineTest, PasswordSignInDeliversTheAnswerAndStoresTheSealedToken) {
    account_->aurinLogin("demo", "velto-demo-2026");
    ASSERT_TRUE(waitFor("auth"));
    const auto& auth = *delegate_->first("auth");
    // The answer came over HTTP, yet the callback ran on the test's thread, the one that runs the
    // main loop in waitFor.
    EXPECT_EQ(auth.thread, std::this_thread::get_id());
    EXPECT_EQ(auth.value["result"].toText(), "0");
    EXPECT_EQ(auth.value["userName"].toText(), "demo");
    EXPECT_EQ(service_.tokenUser(auth.value["accessToken"].toText()), "demo");
    // The user token is withheld from the application's answer, although the sign-in did store it,
    // as the check of the stored parameter further down shows.
    EXPECT_FALSE(auth.value.dictionary().contains("userToken"));
    // A sign-in is reported through the auth callback alone, never a second time as a general
    // result.
    EXPECT_EQ(delegate_->count("result"), 0u);

    const auto calls = service_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].action, "clientSuit/sdkLogin.do");
    EXPECT_TRUE(calls[0].signatureValid);
    EXPECT_EQ(calls[0].params.at("password"), "velto-demo-2026");
    EXPECT_EQ(calls[0].params.at("thirdAppId"), "cloud");
    EXPECT_TRUE(AurinAccountParam::getUserTokenParam(false).has_value());

    // A refused sign-in is an answer too.
    account_->aurinLogin("demo", "wrong");
    // The accepted sign-in is still recorded, hence two events. The search below runs from the
    // back to find the newer one, which carries code 2002 as an "auth" and not as an "authFail".
    ASSERT_TRUE(waitFor("auth", 2));
    const auto refused = std::find_if(delegate_->events.rbegin(), delegate_->events.rend(),
                                      [](const auto& e) { return e.kind == "auth"; });
    EXPECT_EQ(refused->value["result"].toText(), "2002");
}

TEST_F(SsoEngineTest, ImplicitSignInUsesTheStoredTokenThenTheNetworkIdentity) {
    passwordSignIn();
    // Read before the implicit sign-in, so the request can be compared with the token that was
    // stored at that moment.
    const std::string storedToken = *AurinAccountParam::getUserTokenParam(false);
    service_.clearCalls();

    account_->authorizeLogin(253872, false);
    ASSERT_TRUE(waitFor("auth"));
    EXPECT_EQ(delegate_->first("auth")->value["userName"].toText(), "demo");
    // The expected value is built from text, not from a number.
    EXPECT_EQ(delegate_->first("auth")->value["accessTokenExpiresIn"], platform::Value("7200"));
    ASSERT_GE(callsTo("clientSuit/autoLogin.do"), 1u);
    // The calls were cleared after the password sign-in, so index 0 is the first request of the
    // implicit one.
    EXPECT_EQ(service_.calls()[0].params.at("userToken"), storedToken);

    account_->authorizeLogOut();
    // There is no wait here: the logout callback has to arrive before authorizeLogOut returns.
    EXPECT_EQ(delegate_->count("logout"), 1u);
    EXPECT_FALSE(AurinAccountParam::readAuthParam());

    // With the stored sign-in gone, the same call has only the identity set here to go by. The
    // answer changes from "demo" to "friend", which shows that nothing of the old sign-in was
    // reused.
    service_.setNetworkIdentity("friend");
    delegate_->events.clear();
    account_->authorizeLogin(253872, false);
    ASSERT_TRUE(waitFor("auth"));
    EXPECT_EQ(delegate_->first("auth")->value["userName"].toText(), "friend");
}

TEST_F(SsoEngineTest, NoNetworkAtSignInReportsOnlyTheConnectionError) {
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    account_->authorizeLogin(253872, false);
    account_->requestWithBaseURL(service_.baseUrl() + "account/captcha.do", {{"mobile", "1"}}, "POST", "getVerifyCode");
    // The loop is not run between the calls and this check, so both failures must be delivered
    // within the calls themselves. Index 0 is the sign-in and index 1 the plain request.
    ASSERT_EQ(delegate_->events.size(), 2u);
    const auto& failure = delegate_->events[0];
    EXPECT_EQ(failure.kind, "authFail");
    EXPECT_EQ(failure.error.domain, "connection_error");
    EXPECT_EQ(failure.error.code, -1000);
    EXPECT_EQ(failure.error.userInfo, (platform::Dictionary{{"error", "网络连接错误"}}));
    EXPECT_EQ(delegate_->events[1].kind, "fail");
    EXPECT_EQ(delegate_->events[1].tag, "getVerifyCode");
    // The login type reads 0 after the failure, although 253872 was passed in.
    EXPECT_EQ(account_->module().loginType(), 0);
    // The requests were stopped on the client; the service saw none of them.
    EXPECT_TRUE(service_.calls().empty());
}

TEST_F(SsoEngineTest, TextMessageCodeTokenAndQrConfirmation) {
    const std::string token = passwordSignIn();

    account_->requestWithBaseURL(service_.baseUrl() + "account/captcha.do", {{"mobile", "13800138000"}, {"type", 1}},
                                 "POST", "getVerifyCode");
    ASSERT_TRUE(waitFor("result"));
    EXPECT_EQ(delegate_->first("result")->tag, "getVerifyCode");
    EXPECT_EQ(delegate_->first("result")->value["result"].toInt(), 0);
    ASSERT_TRUE(waitFor("data"));
    const auto code = service_.lastTextMessage("13800138000");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);

    account_->getUserInfoWithToken(token, "userInfo");
    account_->getUserInfoWithToken(std::string("not-a-token"), "badUserInfo");
    // The count includes the text message result from above: 1 + 2 = 3. The two answers may come
    // in either order, so the loop below picks them out by tag.
    ASSERT_TRUE(waitFor("result", 3));
    for (const auto& e : delegate_->events) {
        if (e.tag == "userInfo" && e.kind == "result") {
            EXPECT_EQ(e.value["userName"].toText(), "demo");
        }
        if (e.tag == "badUserInfo" && e.kind == "result") {
            // A token the service refuses still yields a "result" event, with a code other than 0.
            EXPECT_NE(e.value["result"].toInt(), 0);
        }
    }

    // Without a uuid the call returns false and sends nothing. The single qrCodeLogin request
    // counted at the end belongs to the second call.
    EXPECT_FALSE(account_->qrCodeLoginWithUuid(std::nullopt, token, std::string("qrCodeLogin")));
    EXPECT_TRUE(account_->qrCodeLoginWithUuid(std::string("uuid-42"), token, std::string("qrCodeLogin")));
    ASSERT_TRUE(waitFor("result", 4));
    const auto qr = std::find_if(delegate_->events.begin(), delegate_->events.end(),
                                 [](const auto& e) { return e.kind == "result" && e.tag == "qrCodeLogin"; });
    ASSERT_NE(qr, delegate_->events.end());
    EXPECT_EQ(qr->value["result"].toInt(), 0);
    EXPECT_EQ(service_.qrConfirmation("uuid-42"), "demo");
    EXPECT_EQ(callsTo("account/qrCodeLogin.do"), 1u);
}

TEST_F(SsoEngineTest, HandOffToTheAccountAppAndBack) {
    const std::string handBackScheme = "aurinAccount" + account_->appKey() + "://";
    // Not asked for: ignored.
    EXPECT_TRUE(account_->handleOpenURL(handBackScheme + "?" + *service_.handBackQuery("demo")));
    // The address was accepted as the account's own, since the call returned true, but with no
    // hand-off under way it leads to no callback.
    EXPECT_TRUE(delegate_->events.empty());

    // With the account app installed, authorizeLogin opens that app's address.
    platform::UrlSchemes::setInstalled("AurinAccountClient", true);
    account_->authorizeLogin(0, false);
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "AurinAccountClient://?appId=cloud&loginType=0");
    // The address goes to another app, so it may carry the application id but not the secret.
    EXPECT_EQ(opened[0].find(account_->appSecret()), std::string::npos);

    // The account app answers with the service's enciphered, signed sign-in.
    EXPECT_TRUE(account_->handleOpenURL(handBackScheme + "?" + *service_.handBackQuery("friend")));
    // The hand-back is handled inside handleOpenURL, so the event is there without running the
    // loop.
    ASSERT_EQ(delegate_->count("auth"), 1u);
    EXPECT_EQ(delegate_->first("auth")->value["userName"].toText(), "friend");
    EXPECT_FALSE(delegate_->first("auth")->value.dictionary().contains("userToken"));
    EXPECT_TRUE(AurinAccountParam::getUserTokenParam(false).has_value());

    // A replay after the hand-off ended is ignored.
    account_->handleOpenURL(handBackScheme + "?" + *service_.handBackQuery("demo"));
    EXPECT_EQ(delegate_->count("auth"), 1u);
}

TEST_F(SsoEngineTest, ForgedOrEmptyHandBackIsAFailure) {
    platform::UrlSchemes::setInstalled("AurinAccountClient", true);
    const std::string handBackScheme = "aurinAccount" + account_->appKey() + "://";
    const std::string genuine = *service_.handBackQuery("demo");
    // Everything before "&sign=" stays genuine and only the signature is replaced, by forty
    // letters. A refusal can therefore come only from the signature check.
    const std::string forged = genuine.substr(0, genuine.find("&sign=")) + "&sign=" + std::string(40, 'A');
    for (const std::string& query : {std::string("result=0&userName=demo"), forged, std::string()}) {
        delegate_->events.clear();
        // Each round starts a new hand-off, because a hand-back that was not asked for is ignored
        // and would report no failure.
        account_->authorizeLogin(0, false);
        account_->handleOpenURL(handBackScheme + "?" + query);
        EXPECT_EQ(delegate_->count("auth"), 0u) << query;
        EXPECT_EQ(delegate_->count("authFail"), 1u) << query;
    }
    EXPECT_FALSE(AurinAccountParam::readAuthParam());
}

TEST_F(SsoEngineTest, SocialCallbacksBelongToTheRequestThatAsked) {
    int first = 0, second = 0;
    account_->weChatCodeVerify("c1", "wx", [&](const platform::Value&) { ++first; }, nullptr);
    account_->weChatCodeVerify("c2", "wx", [&](const platform::Value&) { ++second; }, nullptr);
    // The sum alone would also be reached if one callback ran twice, so each counter is checked on
    // its own afterwards.
    ASSERT_TRUE(runMainUntil([&] { return first + second == 2; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Requests with their own callbacks do not report to the delegate as well.
    EXPECT_EQ(delegate_->count("result"), 0u);

    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    std::optional<platform::Error> failure;
    account_->qqTokenVerify("t", nullptr, [&](const platform::Error& e) { failure = e; });
    // Checked without running the loop: offline, the failure callback runs before qqTokenVerify
    // returns.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, -1000);
}

// A bare server for answers the account service never gives.
class RawServer {
public:
    explicit RawServer(std::string body) {
        // Each connection closes after one answer, so stopping the server does not have to wait
        // for an idle one.
        server_.set_keep_alive_max_count(1);
        // The pattern matches any path. The body is captured by value because the handler outlives
        // the constructor's parameter.
        server_.Post(".*", [body](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on a thread of the server while the tests read the same text, so
            // both sides take this mutex.
            std::lock_guard lock(mutex());
            lastContentType() = request.get_header_value("Content-Type");
            response.set_content(body, "application/json");
        });
        // Binding comes before the thread starts, so the port is known at once and url() needs no
        // lock. The loop below then waits until the server really listens.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~RawServer() {
        // Stopping makes the listening call return, which lets the join end. Destroying the thread
        // object unjoined would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/x.do"; }
    // The mutex and the text are shared by all servers of this class, so the header seen is that
    // of the last request to any of them.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::string& lastContentType() {
        static std::string t;
        return t;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class TransportDelegate : public AurinAccountRequestDelegate {
public:
    // Answers may arrive on another thread. The other fields are written before the counter goes
    // up, so a reader that has seen the count may read them too.
    std::atomic<int> fails{0}, results{0};
    platform::Value result;
    std::thread::id thread;
    void requestDidFailWithError(AurinAccountRequest&, const platform::Error&, const std::string& tag) override {
        EXPECT_EQ(tag, "t");
        thread = std::this_thread::get_id();
        ++fails;
    }
    void requestDidFinishLoadingWithResult(AurinAccountRequest&, const platform::Value& value, const std::string&) override {
        result = value;
        thread = std::this_thread::get_id();
        ++results;
        platform::RunLoop::main().post([] {});   // lets a main-loop wait see it
    }
};

TEST(SsoTransport, EmptyBodyFailsAndFragmentsParse) {
    RawServer empty("");
    auto delegate = std::make_shared<TransportDelegate>();
    auto request = AurinAccountRequest::requestWithURL(empty.url(), "POST", {{"a", "1"}}, "t", delegate);
    request->setAppKey("k", "s");
    request->connect();
    request.reset();   // the request keeps itself alive until it has answered
    ASSERT_TRUE(runMainUntil([&] { return delegate->fails == 1; }));
    EXPECT_EQ(delegate->results, 0);
    {
        // The inner block gives the mutex back before the next request. Held any longer, it would
        // block the handler and that answer would never come.
        std::lock_guard lock(RawServer::mutex());
        EXPECT_EQ(RawServer::lastContentType().find("multipart"), std::string::npos);
    }

    RawServer zero("0");
    // Binary data among the parameters turns the request into a multipart form; the text parameter
    // above did not.
    auto picture = AurinAccountRequest::requestWithURL(zero.url(), "POST", {{"pic", platform::Data{1, 2}}}, "t", delegate);
    picture->connect();
    ASSERT_TRUE(runMainUntil([&] { return delegate->results == 1; }));
    // The body "0" is neither an object nor an array, yet it is parsed, and as a number.
    EXPECT_EQ(delegate->result, platform::Value(0));
    std::lock_guard lock(RawServer::mutex());
    EXPECT_EQ(RawServer::lastContentType(),
              "multipart/form-data; boundary=0N7jVC0eI4xeiHytaY3_4oFTPXmF9cBj0-xGM7kx");
}

TEST(SsoTransport, AnswersArriveOnTheSendingThreadsRunLoop) {
    RawServer server("{\"result\":0}");
    auto delegate = std::make_shared<TransportDelegate>();
    auto worker = platform::Thread::start("sso-sender");
    std::thread::id workerId;
    // The request is made and sent on the worker, whose run loop must then deliver the answer. The
    // pointer is dropped at once, so the request lives on by itself.
    worker->perform(
        [&] {
            workerId = std::this_thread::get_id();
            AurinAccountRequest::requestWithURL(server.url(), "POST", {{"a", "1"}}, "t", delegate)->connect();
        },
        true);
    // The main loop waits here although the answer arrives on the worker; the empty task the
    // delegate posts wakes it.
    ASSERT_TRUE(runMainUntil([&] { return delegate->results == 1; }));
    EXPECT_EQ(delegate->thread, workerId);
    EXPECT_NE(delegate->thread, std::this_thread::get_id());
}

}  // namespace
