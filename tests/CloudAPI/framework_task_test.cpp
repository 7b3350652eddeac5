// The task framework: request building and signing, the run and its failures, the reading of the
// answer, cancellation.
#include <filesystem>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "framework_fixtures.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/system_time.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http.h"
#include "server/emulator.h"

namespace {

using namespace cloudfw;

// The fixed client parameters, as every request ends.
std::string clientFacts() {
    // The profile is read at call time, so the expected text follows the device the test runs on.
    // The order of the fields matters, because the tests compare whole strings.
    const auto device = platform::Device::profile();
    return "clientType=CORVAIPHONE&version=" + CmnFunc::URLEncode(APIUtil::getAppVersion()) +
           "&model=" + CmnFunc::URLEncode(device.model) + "&osFamily=" + CmnFunc::URLEncode(device.systemName) +
           "&osVersion=" + CmnFunc::URLEncode(device.systemVersion) +
           "&clientSn=" + CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier());
}

// Installs a manual clock for the life of the object.
struct ManualClockScope {
    // The member initializer runs before the constructor body, so there is a clock to install.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    ManualClockScope() { platform::Clock::install(clock); }
    // The destructor runs even when an ASSERT leaves the test early, so the manual clock does not
    // stay installed for later tests.
    ~ManualClockScope() { platform::Clock::install(nullptr); }
};

// The notifications of the given name, as they are posted.
class NotificationLog {
public:
    // The callback keeps references to events and mutex, so both must be declared before the log
    // and outlive it. The name is copied into the callback instead.
    NotificationLog(const std::string& name, std::vector<std::string>& events, std::mutex& mutex)
        : token_(platform::NotificationCenter::defaultCenter().observe(name, nullptr, [&, name](const platform::Notification&) {
              // A notification may be posted from the thread that runs the task, so the list is
              // guarded against the test's own reads.
              std::lock_guard lock(mutex);
              events.push_back(name);
          })) {}

private:
    // The token is never read; it is held so that it lives as long as the log.
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

using FrameworkTaskTest = FrameworkTest;

TEST_F(FrameworkTaskTest, GetWithoutParametersSendsClientFactsAndSignsPathAndDate) {
    server.answer(200, "<listFiles/>");
    auto answer = run(makeProbe());
    // ASSERT is needed here because the optional is dereferenced next, and it is empty when no
    // answer came.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0);
    EXPECT_EQ(answer->rootName, "listFiles");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/listFiles.action");
    // The task has no parameters of its own, yet the separator stays, so the query starts with
    // "&". With one parameter it reads "loginName=demo&clientType=...", as in the sign-in test.
    EXPECT_EQ(request.query(), "&" + clientFacts());
    EXPECT_TRUE(request.body.empty());

    // The date is taken from the received request, as the test cannot know in which second it was
    // made. The expected signature is then computed from that same text.
    const std::string date = request.header("Date");
    EXPECT_TRUE(platform::DateFormatter("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", "en_US", "GMT").date(date)) << date;
    // The signed text holds the method, the path without its query, and the date. The session
    // secret "s" is the HMAC key and does not appear in the text.
    EXPECT_EQ(request.header("Signature"),
              APIUtil::hmac_sha1("SessionKey=k&Operate=GET&RequestURI=/listFiles.action&Date=" + date, "s"));
    EXPECT_EQ(request.header("sessionKey"), "k");
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip");
}

TEST_F(FrameworkTaskTest, SignedRequestDoesNotFollowARedirectElsewhere) {
    // A second server stands in for the foreign host, so a followed redirect would show up in its
    // request list.
    TestHttpServer elsewhere;
    server.answer([&elsewhere](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", elsewhere.url() + "/stolen");
    });
    const auto answer = run(makeProbe());
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->code, 0);
    EXPECT_TRUE(elsewhere.requests().empty());   // the session headers never left the service
}

TEST_F(FrameworkTaskTest, PostSendsEncodedValuesInTheBodyAndNoQuery) {
    auto task = makeProbe();
    task->method = "POST";
    task->uri = "/searchFile.action";
    // The value contains both separators of the form encoding. They become %26 and %3D, and the
    // blank %20, so the value cannot split into further parameters. The number 30 is written as
    // plain digits.
    task->setParams({{"name", "a&b=c d"}, {"pageSize", 30}});
    ASSERT_TRUE(run(task));

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    // The target would include a query, so its equality with the bare path shows that the
    // parameters went into the body alone.
    EXPECT_EQ(request.target, "/searchFile.action");
    EXPECT_EQ(request.body, "name=a%26b%3Dc%20d&pageSize=30&" + clientFacts());
    // A SHA-1 digest has 20 bytes, which makes 40 hex digits.
    EXPECT_EQ(request.header("Signature").size(), 40u);
}

TEST_F(FrameworkTaskTest, SignInWithoutSessionSignsNullKeyWithEmptySecret) {
    clearSession();
    auto task = makeProbe();
    task->uri = "/userLogin.action";
    // Without this the task would end with 4001 before sending, as in the missing session test,
    // since clearSession has removed the key.
    task->needSessionKey = false;
    task->setParams({{"loginName", "demo"}});
    auto answer = run(task);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0);

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.query(), "loginName=demo&" + clientFacts());
    // The header is left out altogether, while the signed text below still carries "(null)" in the
    // place of the key.
    EXPECT_FALSE(request.headers.count("sessionKey"));
    EXPECT_EQ(request.header("Signature"),
              APIUtil::hmac_sha1("SessionKey=(null)&Operate=GET&RequestURI=/userLogin.action&Date=" +
                                     request.header("Date"),
                                 ""));
}

TEST_F(FrameworkTaskTest, OwnHeadersReplaceStandardOnes) {
    auto task = makeProbe();
    // Each entry covers one rule: a text replaces the standard header of that name, a number is
    // sent as its digits, and a null value sends no header.
    task->extraHeaders = {{"Accept-Encoding", "identity"}, {"X-Range", 512}, {"X-None", nullptr}};
    ASSERT_TRUE(run(task));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    EXPECT_EQ(request.header("X-Range"), "512");
    EXPECT_FALSE(request.headers.count("X-None"));
}

TEST_F(FrameworkTaskTest, SecureAddressUsesHttpsWithoutThePlainPort) {
    // Only getUrl is called in this test, so the host need not exist.
    CloudAPI::instance().setServerUrl("http://api.cloudvelto.example:8001");
    auto task = makeProbe();
    task->needSecurity = true;
    // The secure form changes the scheme and drops port 8001, while path and query stay the same.
    // Turning needSecurity off again brings the port back.
    EXPECT_EQ(task->getUrl(), "https://api.cloudvelto.example/listFiles.action?&" + clientFacts());
    task->needSecurity = false;
    EXPECT_EQ(task->getUrl(), "http://api.cloudvelto.example:8001/listFiles.action?&" + clientFacts());
}

// Requests are dated by the machine's own clock, whatever clock the app runs on (here a manual one
// three years behind); a server-corrected date shifts it by the offset recorded at sign-in.
TEST_F(FrameworkTaskTest, ServerCorrectedDateShiftsByTheOffsetRecordedAtSignIn) {
    ManualClockScope manual;
    const platform::DateFormatter wire("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", "en_US", "GMT");
    ASSERT_TRUE(run(makeProbe()));
    const auto plain = wire.date(server.requests().at(0).header("Date"));
    ASSERT_TRUE(plain);
    // The header carries whole seconds and the request takes a moment, hence the tolerance of 2
    // seconds.
    EXPECT_NEAR(plain->secondsSince1970, platform::systemNow(), 2);
    // The gap of 1e7 seconds is about 116 days, so a date taken from the app's clock could not
    // have passed the check above.
    EXPECT_GT(platform::systemNow() - platform::Clock::current().now(), 1e7);

    const double now = platform::systemNow();
    // The two dates recorded at sign-in give the offset: (now + 3500) - (now - 100) = 3600
    // seconds. The corrected request must therefore be dated one hour ahead.
    APIUtil::setCurrentDate(platform::Date{now - 100});
    APIUtil::setHttpDate(platform::Date{now + 3500});
    auto task = makeProbe();
    task->needChangeDate = true;
    ASSERT_TRUE(run(task));
    // Index 0 is the uncorrected request sent at the start of the test.
    const auto request = server.requests().at(1);
    const auto corrected = wire.date(request.header("Date"));
    ASSERT_TRUE(corrected) << request.header("Date");
    EXPECT_NEAR(corrected->secondsSince1970, now + 3600, 2);
    // The signature must cover the shifted date that was sent, not the machine's time, or the two
    // would disagree at the server.
    EXPECT_EQ(request.header("Signature"),
              APIUtil::hmac_sha1("SessionKey=k&Operate=GET&RequestURI=/listFiles.action&Date=" +
                                     request.header("Date"),
                                 "s"));
}

// Hears the end of a download.
class DownloadEnd : public CADelegateDownloadFileData {
public:
    void downloadFileDataResponse(CloudAPITask&, const std::string&, const CloudAPIError& error) override {
        // The code is stored under the lock that wait holds while it checks, so an end that
        // arrives between the check and the sleep is not missed.
        std::lock_guard lock(mutex_);
        code_ = error.code;
        ended_.notify_all();
    }
    std::optional<std::int64_t> wait() {
        std::unique_lock lock(mutex_);
        // The predicate also covers a download that ended before wait was called. After the time
        // limit the result is empty, which compares unequal to 0 and fails the test instead of
        // hanging it.
        ended_.wait_for(lock, std::chrono::duration<double>(kRealLimitSeconds), [&] { return code_.has_value(); });
        return code_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<std::int64_t> code_;
};

TEST_F(FrameworkTaskTest, DownloadDateFollowsTheServerClockOnlyWhenTheSignInAnswerDateIsReadable) {
    ManualClockScope manual;
    const double now = platform::systemNow();
    const platform::DateFormatter wire("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'", "en_US", "GMT");
    struct Case {
        std::optional<std::string> date;   // the sign-in answer's "Date"; none: no such header
        double offset;                     // of the download request's "Date" from the machine's time
    };
    // The readable date comes last, so its offset of 3600 cannot carry over into the cases that
    // expect 0.
    const Case cases[] = {
        {"not a date", 0},
        {"", 0},
        {std::nullopt, 0},
        {APIUtil::GMTString(platform::Date{now + 3600}), 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.value_or("(none)"));
        // The clearing comes first because it also takes away the key and secret that the next two
        // lines set.
        clearSession();
        APIUtil::setSessionKey("k");
        APIUtil::setSessionSecret("s");
        server.answer([&](const httplib::Request&, httplib::Response& response) {
            // An empty "Date" header and no header at all are separate cases, so the header is set
            // only when the case has a text.
            if (c.date) response.set_header("Date", *c.date);
            response.set_content("<userSession/>", "text/xml");
        });
        // The password sign-in's task reads the head of its answer.
        const auto signIn = CloudAPITaskFactory::getCloudAPITask(0, {{"loginName", "demo"}, {"password", "p"}},
                                                                 std::shared_ptr<CADelegate>());
        platform::http::Request request;
        request.url = server.url() + "/userLogin.action";
        HttpConn connection;
        // The task is not queued. Its connection delegate is handed to a plain exchange, which is
        // enough for it to see the head of the answer.
        EXPECT_EQ(connection.executeRequest(request, nullptr, signIn->_connectionDelegate()).code, 0);

        server.answer(200, "");
        // The count taken before the download is the index of the download's request. In the first
        // round the sign-in was request 0 and the download is 1; in the second round the download
        // is 3.
        const auto requests = server.requests().size();
        const auto end = std::make_shared<DownloadEnd>();
        CloudAPI::instance().downloadFileData(server.url() + "/data/1", 0, end);
        ASSERT_EQ(end->wait(), 0);
        const auto download = server.requests().at(requests);
        ASSERT_EQ(download.path, "/data/1");
        const auto sent = wire.date(download.header("Date"));
        ASSERT_TRUE(sent) << download.header("Date");
        // The time now was read once before the loop, so the tolerance of 1 second also has to
        // cover the time the rounds take.
        EXPECT_NEAR(sent->secondsSince1970, now + c.offset, 1);
    }
}

TEST_F(FrameworkTaskTest, RejectedSessionClearsKeyAndUserAndNotifiesBeforeTheAnswer) {
    // A user is set beforehand so that its removal can be observed.
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    APIUtil::setUserInfo(user);
    server.answer(200, "<error><code>InvalidSessionKey</code><message>m</message></error>");

    std::mutex mutex;
    std::vector<std::string> events;
    NotificationLog log(CAInvalidSessionKeyNotification, events, mutex);
    auto task = makeProbe();
    bool clearedBeforeAnswer = false;
    // The hook looks at the session at the moment of the answer. A check after run has returned
    // could not tell whether the clearing came before or after it.
    task->onAnswer = [&] {
        std::lock_guard lock(mutex);
        events.push_back("answer");
        clearedBeforeAnswer = !APIUtil::getSessionKey() && !APIUtil::getUserInfo();
    };
    auto answer = run(task);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 2004);
    EXPECT_EQ(answer->description, "m");
    std::lock_guard lock(mutex);
    // The exact list proves both the order and that each event happened once.
    EXPECT_EQ(events, (std::vector<std::string>{CAInvalidSessionKeyNotification, "answer"}));
    EXPECT_TRUE(clearedBeforeAnswer);
    // Only the key and the user are cleared; the secret stays as it was.
    EXPECT_EQ(APIUtil::getSessionSecret(), "s");
}

TEST_F(FrameworkTaskTest, ExpiredPrivateSpaceSessionNotifies) {
    server.answer(200, "<error><code>SafeAccessLoginTimeout</code></error>");
    std::mutex mutex;
    std::vector<std::string> events;
    NotificationLog log(CASafeAccessLoginTimeoutNotification, events, mutex);
    auto answer = run(makeProbe());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 2101);
    std::lock_guard lock(mutex);
    EXPECT_EQ(events.size(), 1u);
    // Unlike a rejected session key, this error leaves the main session in place.
    EXPECT_EQ(APIUtil::getSessionKey(), "k");
}

// One row of the table: an answer from the server and what the task must make of it. A rootName
// without a value means that no parsed document reached the task.
struct AnswerCase {
    int status;
    std::string body;
    std::int64_t code;
    std::optional<std::string> rootName;
    std::string description;   // checked when not empty
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of AnswerCase. Failures then show the status and body instead of raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.status << " \"" << c.body << "\""; }

class FrameworkAnswerTest : public FrameworkTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FrameworkAnswerTest, StatusAndBodyGiveTheError) {
    const auto& c = GetParam();
    server.answer(c.status, c.body);
    auto answer = run(makeProbe());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, c.code);
    EXPECT_EQ(answer->rootName, c.rootName);
    if (!c.description.empty()) {
        EXPECT_EQ(answer->description, c.description);
    }
}

// A body of white space counts as no body and succeeds with status 200. An error element is found
// below the root too (1001), but the row with a second, empty one ends with 0. An unknown code
// gives 9999 and a fixed text in place of the server's "hi". With 404 the body is not read, so its
// error element changes nothing and the code stays 3002, whereas 500 and 410 take their code from
// the element.
INSTANTIATE_TEST_SUITE_P(
    Answers, FrameworkAnswerTest,
    ::testing::Values(
        AnswerCase{200, " \r\n\t ", 0, std::nullopt, ""},
        AnswerCase{200, "\n <folderInfo><id>1</id></folderInfo>\r\n", 0, "folderInfo", ""},
        AnswerCase{200, "this is not xml", 3004, std::nullopt, ""},
        AnswerCase{200, "<a><error><code>FileNotFound</code></error><error/></a>", 0, "a", ""},
        AnswerCase{200, "<r><error><code>FileNotFound</code><message>gone</message></error></r>", 1001, "r", "gone"},
        AnswerCase{200, "<error><code>NoSuchName</code><message>hi</message></error>", 9999, "error", "未知错误"},
        AnswerCase{200, "<error><message>hi</message></error>", 9999, "error", ""},
        AnswerCase{200, "<error><code>Success</code></error>", 0, "error", ""},
        AnswerCase{404, "<error><code>FileNotFound</code></error>", 3002, std::nullopt, ""},
        AnswerCase{302, "", 3002, std::nullopt, ""},
        AnswerCase{500, "<error><code>InternalError</code><message>m</message></error>", 2000, "error", "m"},
        AnswerCase{410, "<error><code>FileAlreadyExists</code></error>", 1000, "error", ""},
        // 400, 410 and 500 pass only for their error element: without one they are failures.
        AnswerCase{500, "", 3002, std::nullopt, ""},
        AnswerCase{400, "<result/>", 3002, "result", ""},
        AnswerCase{410, "  ", 3002, std::nullopt, ""}));

TEST_F(FrameworkTaskTest, NoNetworkFailsAtOnceWithoutSending) {
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    auto answer = run(makeProbe());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 3003);
    // The empty request list shows that reachability is checked before a connection is tried.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FrameworkTaskTest, MissingSessionFailsWithoutSendingAndNotifies) {
    // A key of one blank counts as no session at all.
    APIUtil::setSessionKey(" ");
    std::mutex mutex;
    std::vector<std::string> events;
    NotificationLog log(CAInvalidSessionKeyNotification, events, mutex);
    auto answer = run(makeProbe());
    ASSERT_TRUE(answer);
    // The code 4001 comes from the client's own check; a key that the server turns down gives 2004
    // instead. Both cases post the same notification.
    EXPECT_EQ(answer->code, 4001);
    EXPECT_EQ(answer->description, "尚未登录");
    EXPECT_TRUE(server.requests().empty());
    std::lock_guard lock(mutex);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(FrameworkTaskTest, IdleServerTimesOutAfterThirtySecondsOnTheClock) {
    // The idle limit is measured on the installed clock, so the test need not wait 30 real
    // seconds.
    ManualClockScope manual;
    server.stall();
    auto task = makeProbe();
    // The task is queued by hand because the test has to move the clock while the exchange is
    // still going on.
    CloudAPITaskManager::instance().addOperation(task);
    ASSERT_TRUE(server.waitForRequests(1));
    // The client notes its last activity when it has sent the request, which can be a moment after
    // the server has read it: the clock moves on in steps until the idle limit is seen.
    manual.clock->advance(29);
    // One second short of the limit there must be no answer yet. The 0.05 is real time given to
    // the task to react.
    EXPECT_FALSE(task->waitForAnswer(0.05));
    std::optional<ProbeTask::Answer> answer;
    // If the last activity was noted only after the jump to 29, the limit falls at 59, which is 30
    // steps on and well within the 60 allowed. Waiting 0.05 real seconds per step, the loop gives
    // up after about 3 seconds.
    for (int step = 0; step < 60 && !(answer = task->waitForAnswer(0.05)); ++step) manual.clock->advance(1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 3000);
    EXPECT_EQ(answer->description, "请求超时");
    ASSERT_TRUE(task->getLastConnectionError());
    EXPECT_EQ(task->getLastConnectionError()->code, platform::http::kErrorTimedOut);
    // No response head arrived, so there is no status to keep.
    EXPECT_EQ(task->getLastStatusCode(), 0);
}

TEST_F(FrameworkTaskTest, RefusedConnectionGivesConnectFailure) {
    // Port 1 of the local machine is expected to have no listener, so the connection is refused
    // without any outside network.
    CloudAPI::instance().setServerUrl("http://127.0.0.1:1");
    auto task = makeProbe();
    auto answer = run(task);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 3001);
    ASSERT_TRUE(task->getLastConnectionError());
    EXPECT_EQ(task->getLastConnectionError()->code, platform::http::kErrorCannotConnectToHost);
}

TEST_F(FrameworkTaskTest, StatusOfTheLastExchangeIsKept) {
    server.answer(404, "");
    auto task = makeProbe();
    ASSERT_TRUE(run(task));
    EXPECT_EQ(task->getLastStatusCode(), 404);
    // An answer with status 404 is a completed exchange. The task fails, but no connection error
    // is recorded.
    EXPECT_FALSE(task->getLastConnectionError());
}

TEST_F(FrameworkTaskTest, CancelledBeforeStartCallsNobodyAndReleasesTheDelegate) {
    // A width of 0 holds both tasks in the queue, so the cancel surely comes before the start.
    platform::OperationQueue queue("test", 0);
    auto cancelled = makeProbe();
    auto delegate = std::make_shared<CADelegate>();
    std::weak_ptr<CADelegate> watch = delegate;
    // The pointer is moved into the task so that the test keeps no strong reference. The weak one
    // then expires as soon as the task lets go.
    cancelled->setDelegate(std::move(delegate));
    auto later = makeProbe();
    later->uri = "/later.action";
    queue.addOperation(cancelled);
    queue.addOperation(later);
    cancelled->cancel();
    // Nothing has run yet, so it is cancel itself that releases the delegate, not the end of a
    // run.
    EXPECT_TRUE(watch.expired());
    // Widening the queue starts it. The second task shows that the queue works on past the
    // cancelled one.
    queue.setMaxConcurrentOperationCount(1);

    ASSERT_TRUE(later->waitForAnswer());
    // The queue has to be finished before the absence of an answer or a request means anything.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(cancelled->answers().empty());
    EXPECT_EQ(server.count("/listFiles.action"), 0);
    EXPECT_EQ(server.count("/later.action"), 1);
}

TEST_F(FrameworkTaskTest, CancelledDuringTheExchangeAnswersOnceWithCancelled) {
    server.stall();
    auto task = makeProbe();
    auto delegate = std::make_shared<CADelegate>();
    std::weak_ptr<CADelegate> watch = delegate;
    task->setDelegate(std::move(delegate));
    platform::OperationQueue queue("test", 1);
    queue.addOperation(task);
    // The cancel must come after the request has reached the server; before that it would be the
    // case of the test above, which gives no answer.
    ASSERT_TRUE(server.waitForRequests(1));
    task->cancel();
    auto answer = task->waitForAnswer();   // while the server still stalls
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 4000);
    EXPECT_EQ(answer->description, "用户取消");
    // The answer can arrive before the task has finished its cleanup, so the releases are checked
    // only once the queue is empty.
    queue.waitUntilAllOperationsAreFinished();
    // The cancel and the broken exchange both end the task, but it may report only one of them.
    EXPECT_EQ(task->answers().size(), 1u);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(task->params().empty());
}

TEST_F(FrameworkTaskTest, RunReleasesParamsAndDelegateButKeepsContextAndBlock) {
    auto task = makeProbe();
    auto delegate = std::make_shared<CADelegate>();
    std::weak_ptr<CADelegate> watch = delegate;
    task->setDelegate(std::move(delegate));
    task->setParams({{"folderId", -11}});
    // Context and block are given values here so that their survival can be told from never having
    // been set.
    task->setContext(platform::Dictionary{{"pageNum", 1}});
    task->setBlock([](const platform::Value&, const CloudAPIError&) {});
    platform::OperationQueue queue("test", 1);
    queue.addOperation(task);
    ASSERT_TRUE(task->waitForAnswer());
    // The parameters and the delegate may be released after the answer is delivered, so the checks
    // wait for the operation to end.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(task->params().empty());
    EXPECT_EQ(task->context()["pageNum"].toInt(), 1);
    EXPECT_TRUE(task->block());
}

TEST_F(FrameworkTaskTest, InitTakesPrioritiesFromTheHooks) {
    struct UrgentTask : CloudAPITask {
        platform::Operation::QueuePriority _queuePriority() const override { return QueuePriority::VeryHigh; }
        double _threadPriority() const override { return 0.9; }
    };
    auto task = std::make_shared<UrgentTask>();
    // The priorities come from virtual hooks, and a base constructor cannot reach the overrides of
    // a derived class. That is why init is a separate call after construction.
    task->init();
    EXPECT_EQ(task->queuePriority(), platform::Operation::QueuePriority::VeryHigh);
    EXPECT_DOUBLE_EQ(task->threadPriority(), 0.9);
}

// Against the emulator: the signature is checked by the peer, and TLS is verified.
class FrameworkEmulatorTest : public FrameworkTest {
protected:
    void SetUp() override {
        // The base goes first because the sandbox home is used for the emulator's data directory.
        FrameworkTest::SetUp();
        emu::Emulator::Options options;
        options.dataDir = (std::filesystem::path(sandbox.home()) / "emulator").string();
        emulator = std::make_unique<emu::Emulator>(options);
        // A failed ASSERT here skips the test body, but GoogleTest still calls TearDown.
        ASSERT_TRUE(emulator->start());
        const auto grant = emulator->openSession("demo");
        ASSERT_TRUE(grant);
        // The granted key and secret replace the fixed ones of the base fixture, which the
        // emulator has not issued.
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        CloudAPI::instance().setServerUrl(emulator->baseUrl());
    }
    void TearDown() override {
        platform::http::setExtraCAFile("");
        // The emulator stops before the base is torn down, since its data lies in the sandbox.
        emulator->stop();
        FrameworkTest::TearDown();
    }

    std::shared_ptr<ProbeTask> keepAlive(bool secure) {
        auto task = makeProbe();
        task->uri = "/keepUserSession.action";
        task->needSecurity = secure;
        return task;
    }

    // It is created in SetUp and not as a plain member because its options depend on the sandbox.
    std::unique_ptr<emu::Emulator> emulator;
};

TEST_F(FrameworkEmulatorTest, PeerAcceptsTheSignature) {
    auto answer = run(keepAlive(false));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0);

    // Only the secret changes while the key remains valid, so 2005 stands for a wrong signature,
    // apart from 2004 for an unknown session.
    APIUtil::setSessionSecret("wrong");
    answer = run(keepAlive(false));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 2005);
}

TEST_F(FrameworkEmulatorTest, ServerCertificateIsVerified) {
    auto untrusted = keepAlive(true);
    auto answer = run(untrusted);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 3001);
    ASSERT_TRUE(untrusted->getLastConnectionError());
    // The connection failed during the handshake, so the signed request never reached the peer.
    EXPECT_EQ(emulator->requestCount("/keepUserSession.action"), 0);

    ASSERT_TRUE(platform::http::setExtraCAFile(emulator->caFile()));
    // A new task is made for the second try, as the first has already run to its end.
    answer = run(keepAlive(true));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0);
    // A count of exactly one confirms that the first attempt left nothing behind.
    EXPECT_EQ(emulator->requestCount("/keepUserSession.action"), 1);
}

}  // namespace
