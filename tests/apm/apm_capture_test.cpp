// The capture protocol over real exchanges: what it declines, what it records, the kept body, the
// redirect notice, session configurations, upload progress and the trust of a challenge.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "apm/Core/HttpCaptureProtocol.h"
#include "apm_fixture.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/url_connection.h"
#include "platform/net/url_protocol.h"
#include "support/hang_guard.h"

namespace {

namespace http = platform::http;
using apmtest::ApmFixture;
using Collector = emu::PerformanceCollector;

// A loopback site: "/ok" (200), "/unchanged" (304), "/big" (900 bytes), "/moved" (302 to "/ok"),
// "/upload" (POST, answers the length it read), "/stall" (waits until the test ends; arrivals counted).
class CaptureTest : public ApmFixture {
protected:
    void SetUp() override {
        ApmFixture::SetUp();
        site_.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("fine", "text/plain"); });
        site_.Get("/unchanged", [](const httplib::Request&, httplib::Response& r) { r.status = 304; });
        site_.Get("/big", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(900, 'z'), "text/plain"); });
        site_.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
        site_.Post("/upload", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(std::to_string(q.body.size()), "text/plain");
        });
        site_.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(stallMutex_);
            ++stalled_;
            stallChanged_.notify_all();
            stallChanged_.wait_for(lock, testsupport::kHangLimit, [&] { return released_; });
            r.set_content("late", "text/plain");
        });
        site_.set_payload_max_length(1 << 22);
        site_.set_keep_alive_max_count(1);
        port_ = site_.bind_to_any_port("localhost");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { site_.listen_after_bind(); });
        while (!site_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        {
            std::lock_guard lock(stallMutex_);
            released_ = true;
            stallChanged_.notify_all();
        }
        site_.stop();
        if (thread_.joinable()) thread_.join();
        ApmFixture::TearDown();
    }
    // "localhost" keeps the site's host apart from the collector's 127.0.0.1.
    std::string url(const std::string& path) const { return "http://localhost:" + std::to_string(port_) + path; }

    static http::Result get(const std::string& address) {
        http::Exchange exchange;
        return exchange.perform(http::Request{address});
    }

    bool waitForStall() {
        std::unique_lock lock(stallMutex_);
        return stallChanged_.wait_for(lock, testsupport::kHangLimit, [&] { return stalled_ > 0; });
    }

    httplib::Server site_;
    int port_ = 0;
    std::thread thread_;
    std::mutex stallMutex_;
    std::condition_variable stallChanged_;
    int stalled_ = 0;
    bool released_ = false;
};

TEST_F(CaptureTest, DeclinesWhatItMustNotTake) {
    std::vector<std::string> lines;
    HttpCaptureProtocol::setDelegate(std::make_shared<HTTPProtocolDelegate>());
    APMUtil::enableLog(true);
    APMUtil::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(HttpCaptureProtocol::canInitWithRequest(http::Request{"ftp://files.example/a"}));
    http::Request inner{"http://files.example/a"};
    inner.properties.set(HttpCaptureProtocol::kRecursionKey, true);
    EXPECT_FALSE(HttpCaptureProtocol::canInitWithRequest(inner));
    EXPECT_TRUE(HttpCaptureProtocol::canInitWithRequest(http::Request{"HTTPS://files.example/a"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "protocol decline request ftp://files.example/a (scheme mismatch)");
    EXPECT_EQ(lines[1], "protocol decline request http://files.example/a (recursive)");
    EXPECT_EQ(lines[2], "protocol accept request HTTPS://files.example/a");
    HttpCaptureProtocol::setDelegate(nullptr);
}

TEST_F(CaptureTest, RecordsTransactionsAndNonOkErrorsButNotTheCollectorsOwnTraffic) {
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1, 1024)));
    auto& store = URLRequestReporter::instance().dataHarverster();

    ASSERT_TRUE(get(url("/ok?session=abc&sign=zz")).ok());
    ASSERT_EQ(store.httpTransDatas().size(), 1u);
    EXPECT_TRUE(store.httpErrorDatas().empty());
    const auto tx = store.httpTransDatas()[0];
    EXPECT_EQ(tx->statusCode, 200);
    EXPECT_EQ(tx->receivedBytes, 4);
    // Query values (session keys, signatures) never reach a record.
    EXPECT_EQ(tx->url, url("/ok?session=&sign="));

    const auto unchanged = get(url("/unchanged"));
    ASSERT_TRUE(unchanged.response);
    EXPECT_EQ(unchanged.response->status, 304);
    EXPECT_EQ(store.httpTransDatas().size(), 2u);
    ASSERT_EQ(store.httpErrorDatas().size(), 1u);
    EXPECT_EQ(store.httpErrorDatas()[0]->statusCode, 304);
    EXPECT_EQ(store.httpErrorDatas()[0]->errorTimes, 1);

    // The collector's host runs through the capture but leaves nothing.
    URLRequestReporter::instance().uploadData(APMUtil::getHarvestUrlStr(), "[]");
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 1));
    EXPECT_EQ(store.httpTransDatas().size(), 2u);
}

TEST_F(CaptureTest, KeepsOnlyTheBodyLimitWhileTheClientGetsEveryByte) {
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1, 300)));
    const auto result = get(url("/big"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.body.size(), 900u);
    const auto held = URLRequestReporter::instance().dataHarverster().httpTransDatas();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->receivedBytes, 300);
}

// What a protocol tells its client, in order.
class RecordingClient : public http::ProtocolClient {
public:
    std::vector<std::string> events;
    std::optional<http::Request> redirect;
    std::optional<platform::Error> failure;
    void wasRedirectedToRequest(const http::Request& r, const http::Response& response) override {
        redirect = r;
        events.push_back("redirect " + std::to_string(response.status));
    }
    void didReceiveResponse(const http::Response& r, http::CacheStoragePolicy) override {
        events.push_back("response " + std::to_string(r.status));
    }
    void didLoadData(std::span<const std::uint8_t>) override { events.push_back("data"); }
    void didSendBodyData(std::int64_t, std::int64_t, std::int64_t) override {}
    void didFinishLoading() override { events.push_back("finish"); }
    void didFailWithError(const platform::Error& e) override {
        failure = e;
        events.push_back("fail");
    }
    void addTraffic(const http::Traffic&) override {}
};

TEST_F(CaptureTest, RedirectReachesTheClientAsANoticeThenAUserCancelledFailure) {
    RecordingClient client;
    HttpCaptureProtocol protocol(http::Request{url("/moved")}, client);
    protocol.startLoading();
    EXPECT_EQ(client.events, (std::vector<std::string>{"redirect 302", "fail"}));
    ASSERT_TRUE(client.redirect);
    EXPECT_EQ(client.redirect->url, url("/ok"));
    EXPECT_FALSE(client.redirect->properties.contains(HttpCaptureProtocol::kRecursionKey));
    EXPECT_EQ(client.failure->domain, http::kCocoaErrorDomain);
    EXPECT_EQ(client.failure->code, 3072);

    // Through the loader the redirect is followed as before.
    http::registerProtocolClass(HttpCaptureProtocol::protocolClass());
    const auto result = get(url("/moved"));
    http::unregisterProtocolClass(HttpCaptureProtocol::protocolClass());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->status, 200);
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "fine");
}

TEST_F(CaptureTest, EveryFactoryConfigurationListsTheCaptureFirst) {
    EXPECT_TRUE(http::SessionConfiguration::defaultSessionConfiguration().protocolClasses.empty());
    vigilInstallLoadTimeHooks();
    for (const auto& configuration : {http::SessionConfiguration::defaultSessionConfiguration(),
                                      http::SessionConfiguration::ephemeralSessionConfiguration(),
                                      http::SessionConfiguration::backgroundSessionConfigurationWithIdentifier("bg")}) {
        ASSERT_FALSE(configuration.protocolClasses.empty());
        EXPECT_EQ(configuration.protocolClasses.front(), HttpCaptureProtocol::protocolClass());
    }
    EXPECT_EQ(http::SessionConfiguration::backgroundSessionConfigurationWithIdentifier("bg").identifier, "bg");
}

class ProgressDelegate : public http::SessionDelegate {
public:
    explicit ProgressDelegate(bool answers) : answers_(answers) {}
    bool implementsDidSendBodyData() const override { return answers_; }
    void didSendBodyData(http::URLSession&, http::SessionTask&, std::int64_t, std::int64_t total, std::int64_t) override {
        lastTotal = total;
        ++calls;
    }
    std::optional<http::StreamBody> needNewBodyStream(http::URLSession&, http::SessionTask&) override { return stream; }
    std::optional<http::StreamBody> stream;
    std::atomic<int> calls{0};
    std::atomic<std::int64_t> lastTotal{0};

private:
    bool answers_;
};

TEST_F(CaptureTest, UploadThroughTheCaptureKeepsItsProgressCallbacks) {
    vigilInstallLoadTimeHooks();
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    for (bool answers : {true, false}) {
        auto delegate = std::make_shared<ProgressDelegate>(answers);
        auto session = http::URLSession::create(http::SessionConfiguration::defaultSessionConfiguration(), delegate,
                                                platform::DispatchQueue::main());
        http::Request request{url("/upload")};
        request.method = "POST";
        request.headers.set("Content-Type", "application/octet-stream");
        std::optional<std::string> answer;
        auto task = session->uploadTaskWithRequestFromData(
            request, platform::Data(200000, 7),
            [&](const platform::Data& body, const std::optional<http::Response>& response, const std::optional<platform::Error>& error) {
                answer = error ? "error " + std::to_string(error->code) + " " + error->localizedDescription()
                         : !response ? std::string("no response") : response->status != 200 ? "status " + std::to_string(response->status)
                               : std::string(body.begin(), body.end());
            });
        EXPECT_EQ(task->request().properties.contains("VigilSessionDelegate"), answers);
        task->resume();
        ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, "200000");
        if (answers) {
            EXPECT_GT(delegate->calls.load(), 0);
            EXPECT_EQ(delegate->lastTotal.load(), 200000);
        } else {
            EXPECT_EQ(delegate->calls.load(), 0);
        }
    }
    // The uploads were captured as transactions with their sent bytes.
    const auto held = URLRequestReporter::instance().dataHarverster().httpTransDatas();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0]->sentBytes, 200000);
}

TEST_F(CaptureTest, FileAndStreamedUploadsAreMarkedCapturedAndKeepTheirProgress) {
    vigilInstallLoadTimeHooks();
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    const std::string file = sandbox_->home() + "/upload.bin";
    const auto content = std::make_shared<const std::string>(120000, 'q');
    std::ofstream(file, std::ios::binary) << *content;
    auto sent = std::make_shared<std::size_t>(0);
    int uploads = 0;
    for (bool fromFile : {true, false}) {
        for (bool answers : {true, false}) {
            SCOPED_TRACE(std::string(fromFile ? "file" : "stream") + (answers ? ", progress" : ", no progress"));
            auto delegate = std::make_shared<ProgressDelegate>(answers);
            *sent = 0;
            delegate->stream = http::StreamBody{[sent, content](std::span<std::uint8_t> buffer) {
                const std::size_t n = std::min(buffer.size(), content->size() - *sent);
                std::copy_n(content->begin() + std::ptrdiff_t(*sent), n, buffer.begin());
                *sent += n;
                return std::int64_t(n);
            }};
            auto session = http::URLSession::create(http::SessionConfiguration::ephemeralSessionConfiguration(),
                                                    delegate, platform::DispatchQueue::main());
            http::Request request{url("/upload")};
            request.method = "POST";
            request.headers.set("Content-Type", "application/octet-stream");
            std::optional<std::string> answer;
            auto done = [&](const platform::Data& body, const std::optional<http::Response>& response,
                            const std::optional<platform::Error>& error) {
                answer = error ? "error " + std::to_string(error->code) : !response ? std::string("no response")
                                                                        : std::string(body.begin(), body.end());
            };
            auto task = fromFile ? session->uploadTaskWithRequestFromFile(request, file, done)
                                 : session->uploadTaskWithStreamedRequest(request, done);
            EXPECT_EQ(task->request().properties.contains("VigilSessionDelegate"), answers);
            task->resume();
            ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, std::to_string(content->size()));
            ++uploads;
            if (answers) {
                EXPECT_GT(delegate->calls.load(), 0);
                EXPECT_EQ(delegate->lastTotal.load(), std::int64_t(content->size()));
            } else {
                EXPECT_EQ(delegate->calls.load(), 0);
            }
            // Captured as a transaction of the site's address; a body that is not held as data counts no sent bytes.
            const auto held = URLRequestReporter::instance().dataHarverster().httpTransDatas();
            ASSERT_EQ(held.size(), std::size_t(uploads));
            EXPECT_EQ(held.back()->url, url("/upload"));
            EXPECT_EQ(held.back()->statusCode, 200);
            EXPECT_EQ(held.back()->sentBytes, 0);
        }
    }
}

TEST_F(CaptureTest, ATrustCredentialGoesOnlyAsFarAsTheTrustsOwnEvaluation) {
    auto delegate = std::make_shared<HTTPProtocolDelegate>();
    HttpCaptureProtocol::setDelegate(delegate);
    RecordingClient client;
    HttpCaptureProtocol protocol(http::Request{url("/ok")}, client);
    for (bool valid : {true, false}) {
        http::AuthenticationChallenge challenge;
        challenge.protectionSpace = {"files.example", 443, "NSURLAuthenticationMethodServerTrust",
                                     http::ServerTrust{"files.example", valid}};
        std::optional<bool> proceeds;
        protocol.didReceiveAuthenticationChallenge(
            challenge, [&](http::ChallengeDisposition disposition, const std::optional<http::Credential>& credential) {
                EXPECT_EQ(disposition, http::ChallengeDisposition::UseCredential);
                proceeds = http::challengeProceeds(challenge, disposition, credential);
            });
        ASSERT_TRUE(proceeds);
        EXPECT_EQ(*proceeds, valid);
    }
    HttpCaptureProtocol::setDelegate(nullptr);
}

// A connection delegate that notes each call, with its thread.
class ConnectionRecorder : public platform::URLConnectionDelegate {
public:
    explicit ConnectionRecorder(bool answersProgress) : answersProgress_(answersProgress) {}
    bool implementsDidSendBodyData() const override { return answersProgress_; }
    void didSendBodyData(platform::URLConnection&, std::int64_t now, std::int64_t total, std::int64_t expected) override {
        note("progress");
        sent += now;
        lastTotal = total;
        lastExpected = expected;
    }
    void didReceiveResponse(platform::URLConnection&, const http::Response& response) override {
        note("response " + std::to_string(response.status));
    }
    void didReceiveData(platform::URLConnection&, const platform::Data& data) override { body.append(data.begin(), data.end()); }
    void connectionDidFinishLoading(platform::URLConnection&) override {
        note("finish");
        ended = true;
    }
    void didFailWithError(platform::URLConnection&, const platform::Error& error) override {
        note("fail");
        errorCode = error.code;
        ended = true;
    }
    // Runs of progress fold into one "progress".
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    std::string body;
    std::int64_t sent = 0, lastTotal = 0, lastExpected = 0, errorCode = 0;
    bool ended = false;

private:
    void note(std::string call) {
        threads.push_back(std::this_thread::get_id());
        if (call != "progress" || calls.empty() || calls.back() != "progress") calls.push_back(std::move(call));
    }
    bool answersProgress_;
};

TEST_F(CaptureTest, AConnectionsUploadThroughTheCaptureKeepsItsProgressAndIsRecordedOnce) {
    vigilInstallLoadTimeHooks();
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    using Make = std::shared_ptr<platform::URLConnection> (*)(const http::Request&,
                                                              const std::shared_ptr<platform::URLConnectionDelegate>&);
    struct Case {
        const char* name;
        Make make;
        bool answersProgress;
    };
    const Case cases[] = {
        {"initWithRequest", [](const http::Request& r, const std::shared_ptr<platform::URLConnectionDelegate>& d) {
             return platform::URLConnection::initWithRequest(r, d);
         }, true},
        {"startImmediately", [](const http::Request& r, const std::shared_ptr<platform::URLConnectionDelegate>& d) {
             return platform::URLConnection::initWithRequest(r, d, true);
         }, true},
        {"connectionWithRequest", &platform::URLConnection::connectionWithRequest, true},
        {"no progress operation", &platform::URLConnection::connectionWithRequest, false},
    };
    http::Request request{url("/upload")};
    request.method = "POST";
    request.headers.set("Content-Type", "application/octet-stream");
    request.body = platform::Data(200000, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<ConnectionRecorder>(c.answersProgress);
        const auto connection = c.make(request, delegate);
        const auto& marks = connection->originalRequest().properties;
        EXPECT_EQ(marks.contains("VigilConnection"), c.answersProgress);
        EXPECT_EQ(marks.contains("VigilConnectionDelegate"), c.answersProgress);
        ASSERT_TRUE(runMainUntil([&] { return delegate->ended; }));
        const std::vector<std::string> progress{"progress"}, rest{"response 200", "finish"};
        std::vector<std::string> expected = c.answersProgress ? progress : std::vector<std::string>{};
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(delegate->calls, expected);
        if (c.answersProgress) {
            // Told once for each piece sent: the pieces add up to the body.
            EXPECT_EQ(delegate->sent, 200000);
            EXPECT_EQ(delegate->lastTotal, 200000);
            EXPECT_EQ(delegate->lastExpected, 200000);
        }
        EXPECT_EQ(delegate->body, "200000");
        for (const auto& id : delegate->threads) EXPECT_EQ(id, std::this_thread::get_id());
    }
    // Each upload is one transaction with its sent bytes, whichever constructor made it.
    const auto held = URLRequestReporter::instance().dataHarverster().httpTransDatas();
    ASSERT_EQ(held.size(), std::size(cases));
    for (const auto& tx : held) EXPECT_EQ(tx->sentBytes, 200000);

    // A connection to the collector's host keeps the caller's request unmarked.
    auto toCollector = std::make_shared<ConnectionRecorder>(true);
    const auto connection =
        platform::URLConnection::initWithRequest(http::Request{APMUtil::getHarvestUrlStr()}, toCollector, false);
    EXPECT_TRUE(connection->originalRequest().properties.empty());
}

TEST_F(CaptureTest, AConnectionsFailureReachesItsDelegateAndIsRecorded) {
    vigilInstallLoadTimeHooks();
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    // A port whose socket was closed refuses connections.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    http::Request request{"http://localhost:" + std::to_string(ntohs(address.sin_port)) + "/upload"};
    request.method = "POST";
    request.body = platform::Data(100, 1);
    auto delegate = std::make_shared<ConnectionRecorder>(true);
    platform::URLConnection::connectionWithRequest(request, delegate);
    ASSERT_TRUE(runMainUntil([&] { return delegate->ended; }));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"fail"});
    EXPECT_EQ(delegate->errorCode, http::kErrorCannotConnectToHost);
    auto& store = URLRequestReporter::instance().dataHarverster();
    ASSERT_EQ(store.httpTransDatas().size(), 1u);
    EXPECT_EQ(store.httpTransDatas()[0]->errorCode, http::kErrorCannotConnectToHost);
    ASSERT_EQ(store.httpErrorDatas().size(), 1u);
    EXPECT_EQ(store.httpErrorDatas()[0]->url, request.url);
}

TEST_F(CaptureTest, ACancelledConnectionHearsNothingMoreAndLeavesNoRecord) {
    vigilInstallLoadTimeHooks();
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    auto delegate = std::make_shared<ConnectionRecorder>(true);
    const auto connection = platform::URLConnection::initWithRequest(http::Request{url("/stall")}, delegate);
    ASSERT_TRUE(waitForStall());
    connection->cancel();
    // The capture's inner exchange ends without the site; nothing reaches the delegate, which is let go.
    ASSERT_TRUE(runMainUntil([] { return http::exchangesInFlight() == 0; }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(delegate.use_count(), 1);
    EXPECT_TRUE(URLRequestReporter::instance().dataHarverster().httpTransDatas().empty());
}

}  // namespace
