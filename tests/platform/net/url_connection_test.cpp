// Connections with delegates: calls in order on the starting thread (progress first), failures,
// cancelling, and starting later.
#include "platform/net/url_connection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace http = platform::http;

namespace {

// Every call, in order, with the thread it ran on.
class RecordingConnectionDelegate : public platform::URLConnectionDelegate {
public:
    explicit RecordingConnectionDelegate(bool answersProgress = true) : answersProgress_(answersProgress) {}

    bool implementsDidSendBodyData() const override { return answersProgress_; }
    void didSendBodyData(platform::URLConnection&, std::int64_t now, std::int64_t soFar, std::int64_t expected) override {
        note("progress");
        progress.push_back({now, soFar, expected});
    }
    void didReceiveResponse(platform::URLConnection&, const http::Response& response) override {
        note("response");
        status = response.status;
    }
    void didReceiveData(platform::URLConnection&, const platform::Data& data) override {
        note("data");
        body.append(data.begin(), data.end());
    }
    void connectionDidFinishLoading(platform::URLConnection&) override {
        note("finish");
        ended = true;
    }
    void didFailWithError(platform::URLConnection&, const platform::Error& error) override {
        note("fail");
        errorCode = error.code;
        ended = true;
    }

    // The calls with the runs of progress folded into one "progress".
    std::vector<std::string> folded() const {
        std::vector<std::string> out;
        for (const auto& name : names)
            if (out.empty() || name != "progress" || out.back() != "progress") out.push_back(name);
        return out;
    }

    struct Progress {
        std::int64_t now, soFar, expected;
    };
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    std::vector<Progress> progress;
    std::string body;
    int status = 0;
    std::int64_t errorCode = 0;
    std::atomic<bool> ended{false};

private:
    void note(const char* name) {
        names.push_back(name);
        threads.push_back(std::this_thread::get_id());
    }
    bool answersProgress_;
};

// A loopback server: "/upload" answers the size of the body it got, "/stall" waits for release()
// (its arrivals are counted).
class URLConnectionTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        server_.set_keep_alive_max_count(1);
        server_.Post("/upload", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                ++uploads_;
            }
            response.set_content(std::to_string(request.body.size()), "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++stalled_;
            changed_.notify_all();
            changed_.wait_for(lock, testsupport::kHangLimit, [&] { return released_; });
            response.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }

    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
            changed_.notify_all();
        }
        server_.stop();
        thread_.join();
        ClockFixture::TearDown();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    http::Request upload(std::size_t bytes) const {
        http::Request request{url("/upload")};
        request.method = "POST";
        request.headers.set("Content-Type", "application/octet-stream");
        request.body = platform::Data(bytes, 3);
        return request;
    }
    int uploads() {
        std::lock_guard lock(mutex_);
        return uploads_;
    }
    bool waitForStalls(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kHangLimit, [&] { return stalled_ >= count; });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int uploads_ = 0;
    int stalled_ = 0;
    bool released_ = false;
};

// Progress that adds up: each call's bytes are the growth of the total, which ends at the body size.
void expectProgressAddsUp(const RecordingConnectionDelegate& delegate, std::int64_t size) {
    ASSERT_FALSE(delegate.progress.empty());
    std::int64_t total = 0;
    for (const auto& p : delegate.progress) {
        EXPECT_GT(p.now, 0);
        EXPECT_EQ(p.soFar, total + p.now);
        EXPECT_EQ(p.expected, size);
        total = p.soFar;
    }
    EXPECT_EQ(total, size);
}

TEST_F(URLConnectionTest, AnUploadTellsProgressThenResponseDataAndFinishOnTheStartingThread) {
    using Make = std::function<std::shared_ptr<platform::URLConnection>(const http::Request&,
                                                                        std::shared_ptr<platform::URLConnectionDelegate>)>;
    struct Case {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"initWithRequest", [](const http::Request& r, auto d) { return platform::URLConnection::initWithRequest(r, d); }},
        {"startImmediately", [](const http::Request& r, auto d) { return platform::URLConnection::initWithRequest(r, d, true); }},
        {"connectionWithRequest", [](const http::Request& r, auto d) { return platform::URLConnection::connectionWithRequest(r, d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<RecordingConnectionDelegate>();
        // The caller keeps no reference: the running connection keeps itself.
        c.make(upload(200000), delegate);
        ASSERT_TRUE(runMainUntil([&] { return delegate->ended.load(); }));
        EXPECT_EQ(delegate->folded(), (std::vector<std::string>{"progress", "response", "data", "finish"}));
        expectProgressAddsUp(*delegate, 200000);
        EXPECT_EQ(delegate->status, 200);
        EXPECT_EQ(delegate->body, "200000");
        for (const auto& id : delegate->threads) EXPECT_EQ(id, std::this_thread::get_id());
        // Let go once it has ended.
        EXPECT_EQ(delegate.use_count(), 1);
    }

    // A delegate that does not answer progress hears the rest; started on a worker, the calls run there.
    const auto worker = platform::Thread::start("connection-worker");
    auto delegate = std::make_shared<RecordingConnectionDelegate>(false);
    std::thread::id workerId;
    ASSERT_TRUE(worker->perform([&] {
        workerId = std::this_thread::get_id();
        platform::URLConnection::initWithRequest(upload(1000), delegate);
    }, true));
    ASSERT_TRUE(testsupport::pollUntil([&] { return delegate->ended.load(); }));
    worker->perform([] {}, true);   // the finish call has returned
    EXPECT_EQ(delegate->names, (std::vector<std::string>{"response", "data", "finish"}));
    for (const auto& id : delegate->threads) EXPECT_EQ(id, workerId);
}

TEST_F(URLConnectionTest, AFailureReachesTheDelegateAlone) {
    // A port whose socket was closed refuses connections; other schemes are never fetched.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
    for (const std::string& target : {refused, std::string("ftp://127.0.0.1/x")}) {
        SCOPED_TRACE(target);
        auto delegate = std::make_shared<RecordingConnectionDelegate>();
        http::Request request = upload(100);
        request.url = target;
        platform::URLConnection::initWithRequest(request, delegate);
        ASSERT_TRUE(runMainUntil([&] { return delegate->ended.load(); }));
        EXPECT_EQ(delegate->names, std::vector<std::string>{"fail"});
        EXPECT_NE(delegate->errorCode, 0);
    }
}

TEST_F(URLConnectionTest, CancelEndsTheExchangeAndNoCallFollows) {
    for (const bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread ? "cancelled from another thread" : "cancelled on the starting thread");
        auto delegate = std::make_shared<RecordingConnectionDelegate>();
        auto connection = platform::URLConnection::initWithRequest(http::Request{url("/stall")}, delegate);
        ASSERT_TRUE(waitForStalls(fromOtherThread ? 2 : 1));
        if (fromOtherThread) std::thread([&] { connection->cancel(); }).join();
        else connection->cancel();
        EXPECT_TRUE(connection->isCancelled());
        // The exchange ends without the server; the delegate is let go and has heard nothing.
        ASSERT_TRUE(runMainUntil([] { return http::exchangesInFlight() == 0; }));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(delegate->names.empty());
        EXPECT_FALSE(connection->isDone());
        EXPECT_EQ(delegate.use_count(), 1);
        // A cancelled connection does not start again.
        connection->start();
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(http::exchangesInFlight(), 0);
    }
}

TEST_F(URLConnectionTest, AConnectionNotStartedImmediatelyRunsOnceWhenStarted) {
    auto delegate = std::make_shared<RecordingConnectionDelegate>();
    auto connection = platform::URLConnection::initWithRequest(upload(5000), delegate, false);
    EXPECT_EQ(connection->originalRequest().url, url("/upload"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(delegate->names.empty());

    connection->start();
    connection->start();
    ASSERT_TRUE(runMainUntil([&] { return delegate->ended.load(); }));
    ASSERT_TRUE(runMainUntil([] { return http::exchangesInFlight() == 0; }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(connection->isDone());
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(delegate->names.back(), "finish");
    expectProgressAddsUp(*delegate, 5000);
}

}  // namespace
