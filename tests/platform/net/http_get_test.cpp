// The asynchronous GET: events on the starting thread's run loop, in order; failures; the 60 s idle
// time-out on the clock; cancelling.
#include "platform/net/http_get.h"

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

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace http = platform::http;

namespace {

// A loopback server: "/chunks" answers in three chunks, "/stall" waits for release() (its arrivals
// are counted), "/slowbody" sends its head and waits for release() before the body, "/missing" is a 404.
class AsyncGetTest : public testsupport::ClockFixture {
protected:
    // The clock fixture is set up before the server and, in TearDown(), taken down after it, so
    // the server's whole life lies inside that of the clock.
    void SetUp() override {
        ClockFixture::SetUp();
        // The server closes each connection after one answer, so no idle kept connection is left
        // for stop() to wait on.
        server_.set_keep_alive_max_count(1);
        server_.Get("/chunks", [](const httplib::Request&, httplib::Response& response) {
            // Each request gets its own provider, so `sent` starts at 0 for it. Three calls write
            // "part0;", "part1;" and "part2;", and the fourth ends the body.
            response.set_chunked_content_provider("text/plain", [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                if (sent == 3) {
                    sink.done();
                    return true;
                }
                const std::string part = "part" + std::to_string(sent++) + ";";
                return sink.write(part.data(), part.size());
            });
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // Counted under the lock and before the wait, so a test that sees the count knows its
            // request has reached the server and has no answer yet. waitForStalls() and this
            // handler share `changed_`; their predicates sort out whose wake-up it is.
            ++stalled_;
            changed_.notify_all();
            changed_.wait_for(lock, testsupport::kHangLimit, [&] { return released_; });
            response.set_content("late", "text/plain");
        });
        // The head goes out at once; the body waits for release().
        server_.Get("/slowbody", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, testsupport::kHangLimit, [&] { return released_; });
                sink.done();
                return true;
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The port is bound before this thread starts, so url() has its final value, and SetUp()
        // returns only once the server reports that it runs. A very short test thus still has a
        // running server to stop.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }

    void TearDown() override {
        // Handlers parked in "/stall" or "/slowbody" have to be let go first: the join waits for
        // them and would otherwise take up to kHangLimit.
        release();
        server_.stop();
        thread_.join();
        ClockFixture::TearDown();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The gate stays open for the rest of the test, as `released_` is not set back; a stall that
    // arrives later answers at once.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // `count` is the total since SetUp(), not since the last call, so a test that stalls twice
    // waits for 1 and then for 2. False means that the hang limit passed first.
    bool waitForStalls(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kHangLimit, [&] { return stalled_ >= count; });
    }

    // What arrived, in order, with the thread it arrived on.
    struct Events {
        std::vector<std::string> names;
        std::string body;
        int status = 0;
        std::int64_t errorCode = 0;
        std::vector<std::thread::id> threads;
        bool ended = false;
    };
    // Each callback holds `events` twice, directly and through its copy of `note`. The use count
    // therefore falls back to the test's own reference only when all the callbacks have been
    // destroyed, which the cancelling test relies on.
    static http::AsyncGet::Callbacks recordInto(const std::shared_ptr<Events>& events) {
        const auto note = [events](const char* name) {
            events->names.push_back(name);
            events->threads.push_back(std::this_thread::get_id());
        };
        return {
            .onResponse = [note, events](const http::Response& response) {
                note("response");
                events->status = response.status;
            },
            .onData = [note, events](std::span<const std::uint8_t> chunk) {
                note("data");
                events->body.append(chunk.begin(), chunk.end());
            },
            .onFinish = [note, events](const http::Response&) {
                note("finish");
                events->ended = true;
            },
            .onFail = [note, events](const platform::Error& error) {
                note("fail");
                events->errorCode = error.code;
                events->ended = true;
            },
        };
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int stalled_ = 0;
    bool released_ = false;
};

TEST_F(AsyncGetTest, EventsArriveInOrderOnTheStartingThread) {
    // Started on the main thread.
    auto events = std::make_shared<Events>();
    // The handle has to be kept while the events run, as dropping it cancels the exchange.
    const auto get = http::AsyncGet::start({.url = url("/chunks")}, recordInto(events));
    ASSERT_TRUE(runMainUntil([&] { return events->ended; }));
    // Only the first and last names are checked, since the number of "data" events depends on how
    // the body is split on its way.
    EXPECT_EQ(events->names.front(), "response");
    EXPECT_EQ(events->names.back(), "finish");
    EXPECT_EQ(events->status, 200);
    EXPECT_EQ(events->body, "part0;part1;part2;");
    for (const auto& id : events->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(get->isDone());
    EXPECT_EQ(get->url(), url("/chunks"));

    // Started on a worker: the events run on the worker's loop; an error status is a response.
    const auto worker = platform::Thread::start("get-worker");
    std::thread::id workerId;
    auto onWorker = std::make_shared<Events>();
    const testsupport::Signal ended;
    std::shared_ptr<http::AsyncGet> second;
    // The block fills locals by reference, so perform() is asked to wait for it; `workerId` and
    // `second` are set before the test goes on.
    ASSERT_TRUE(worker->perform([&] {
        workerId = std::this_thread::get_id();
        auto callbacks = recordInto(onWorker);
        // The main thread must not poll `onWorker` while the worker writes it. This onFinish
        // raises a signal instead, as its last step, and the record is read only after that.
        callbacks.onFinish = [onWorker, ended](const http::Response&) {
            onWorker->names.push_back("finish");
            onWorker->threads.push_back(std::this_thread::get_id());
            ended.set();
        };
        second = http::AsyncGet::start({.url = url("/missing")}, std::move(callbacks));
    }, true));
    ASSERT_TRUE(ended.arrived());
    EXPECT_EQ(onWorker->status, 404);
    EXPECT_EQ(onWorker->names.back(), "finish");
    for (const auto& id : onWorker->threads) EXPECT_EQ(id, workerId);
    // The handle is dropped on the thread that started the exchange, and waited for because the
    // block refers to a local.
    worker->perform([&] { second.reset(); }, true);
}

TEST_F(AsyncGetTest, FailuresArriveAsFail) {
    // A port whose socket was closed refuses connections; other schemes are never fetched.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, which getsockname() then reads back. The socket
    // never listens.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    const int port = ntohs(address.sin_port);
    for (const std::string& address : {"http://127.0.0.1:" + std::to_string(port) + "/x", std::string("ftp://127.0.0.1/x")}) {
        SCOPED_TRACE(address);
        auto events = std::make_shared<Events>();
        const auto get = http::AsyncGet::start({.url = address}, recordInto(events));
        ASSERT_TRUE(runMainUntil([&] { return events->ended; }));
        EXPECT_EQ(events->names, std::vector<std::string>{"fail"});
        EXPECT_NE(events->errorCode, 0);
    }
}

TEST_F(AsyncGetTest, IdleTimeOutIsSixtySecondsOnTheClockUnlessTheRequestShortensIt) {
    struct Case {
        const char* name;
        std::optional<double> timeout;
        double before;   // advanced first: not yet timed out
    };
    // Each case stops one second short and then adds it: 59 + 1 = 60 for the default, 4 + 1 = 5
    // for the shortened one. An early time-out fails the first check, a late one the second.
    for (const Case& c : {Case{"default", std::nullopt, 59}, Case{"shortened", 5.0, 4}}) {
        SCOPED_TRACE(c.name);
        auto events = std::make_shared<Events>();
        const auto get = http::AsyncGet::start({.url = url("/slowbody"), .timeoutSeconds = c.timeout}, recordInto(events));
        // Once the head is here, nothing moves until the time-out.
        ASSERT_TRUE(runMainUntil([&] { return !events->names.empty(); }));
        EXPECT_EQ(events->names, std::vector<std::string>{"response"});
        clock().advance(c.before);
        // Lets the loop handle whatever the advance made due; without this the check below would
        // pass even if the time-out had come too early.
        platform::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(events->ended);
        clock().advance(1);
        ASSERT_TRUE(runMainUntil([&] { return events->ended; }));
        EXPECT_EQ(events->names, (std::vector<std::string>{"response", "fail"}));
        EXPECT_EQ(events->errorCode, http::kErrorTimedOut);
    }
}

TEST_F(AsyncGetTest, CancelledGetEndsPromptlyAndDeliversNothing) {
    for (const bool dropHandle : {false, true}) {
        SCOPED_TRACE(dropHandle ? "handle dropped" : "cancel()");
        auto events = std::make_shared<Events>();
        auto get = http::AsyncGet::start({.url = url("/stall")}, recordInto(events));
        // The first case left its stall in the count, so the second waits for 2. Waiting at all
        // makes sure that the request is under way when it is cancelled.
        ASSERT_TRUE(waitForStalls(dropHandle ? 2 : 1));
        if (dropHandle) {
            get.reset();
        } else {
            get->cancel();
            EXPECT_TRUE(get->isCancelled());
        }
        // The callbacks are let go at once, so none can run; the exchange ends without the server.
        EXPECT_EQ(events.use_count(), 1);
        // release() has not been called, so the handler is still parked: the count can reach 0
        // only if the client ends the exchange by itself.
        ASSERT_TRUE(runMainUntil([] { return http::exchangesInFlight() == 0; }));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(events->names.empty());
    }
}

}  // namespace
