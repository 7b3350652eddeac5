/*
 * Runs real exchanges against httplib servers on loopback and checks what the client reports and
 * what the server saw. The base fixture starts a server on its own thread, and its handlers share
 * a mutex-guarded request log and counters with the test, so that a test can wait for a request to
 * arrive before it cancels or moves the clock. Derived fixtures add a manual clock, kept
 * connections or TLS. Some tests change settings of the whole process, such as the default
 * time-out, the extra authority or an environment variable, and these are put back afterwards.
 */
#include "platform/net/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "platform/foundation/clock.h"
#include "support/hang_guard.h"
#include "support/own_process.h"

namespace http = platform::http;
using platform::Data;

namespace {

constexpr auto kRealLimit = testsupport::kHangLimit;   // bound of every wait on another thread

// The byte at i depends on its absolute position `from + i`, so a slice can be built without the
// whole: pattern(5, 10) equals bytes 10 to 14 of pattern(100). Values start 7, 38, 69 and wrap at
// 256: position 8 gives 255, position 9 gives 286 & 0xff = 30. The pattern repeats every 256
// bytes.
Data pattern(std::size_t size, std::size_t from = 0) {
    Data bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(((from + i) * 31 + 7) & 0xff);
    return bytes;
}

std::string text(const Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The error code of a result, 0 when it succeeded.
std::int64_t errorCode(const http::Result& result) { return result.error ? result.error->code : 0; }

// A count that other threads raise and the test waits on.
class Counter {
public:
    void raise() {
        std::lock_guard lock(mutex_);
        ++value_;
        changed_.notify_all();
    }
    // The value only grows, so a raise that came before the wait still counts. Returns false when
    // kRealLimit passes first, which callers check so that a hang becomes a failure.
    bool waitFor(int atLeast) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kRealLimit, [&] { return value_ >= atLeast; });
    }
    int value() {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
};

TEST(HttpHeadersTest, NamesMatchWithoutCaseAndOrderIsKept) {
    http::Headers headers{{"Date", "d"}, {"Accept", "a"}, {"X-Id", "1"}, {"x-id", "2"}};
    EXPECT_EQ(headers.value("DATE"), "d");
    EXPECT_EQ(headers.value("X-ID"), "1");   // the first of repeated fields
    EXPECT_EQ(headers.value("Missing"), std::nullopt);

    headers.set("X-ID", "3");   // in place of the first, the others dropped
    headers.set("Signature", "s");
    std::vector<http::Headers::Field> fields(headers.begin(), headers.end());
    EXPECT_EQ(fields, (std::vector<http::Headers::Field>{{"Date", "d"}, {"Accept", "a"}, {"X-ID", "3"}, {"Signature", "s"}}));

    // The second call finds nothing left to remove. Of the four fields (Date, Accept, X-ID,
    // Signature) three remain.
    EXPECT_TRUE(headers.remove("accept"));
    EXPECT_FALSE(headers.remove("accept"));
    EXPECT_EQ(headers.size(), 3u);
}

// A copy of what a test needs from a request, as httplib's own object lasts only while the request
// is handled. `remotePort` tells connections apart.
struct Received {
    std::string method, path, body;
    httplib::Headers headers;
    int remotePort = 0;
};

// A loopback server on a free port with the routes the tests use; handlers that stall wait for
// `release` (counted in `stalls`). The server closes each connection after one answer unless asked
// to keep it, as an idle kept connection holds the server's stop up to its keep-alive time-out.
class HttpTest : public ::testing::Test {
protected:
    HttpTest() : HttpTest(std::make_unique<httplib::Server>()) {}

    // The server is passed in so that a derived fixture can supply another kind, such as a TLS
    // one, and still get the same routes. It is running when this constructor returns, before the
    // body of a derived constructor starts.
    explicit HttpTest(std::unique_ptr<httplib::Server> server, bool keepAlive = false) : server_(std::move(server)) {
        if (keepAlive) server_->set_keep_alive_timeout(1);
        else server_->set_keep_alive_max_count(1);
        // httplib calls handlers on its own threads, possibly several at once, hence the lock.
        // Only "/hello" and "/upload" record, so an empty received() says nothing about the other
        // routes.
        auto record = [this](const httplib::Request& request) {
            std::lock_guard lock(mutex_);
            received_.push_back({request.method, request.path, request.body, request.headers, request.remote_port});
        };
        server_->Get("/hello", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_header("X-Reply", "first");
            // The mixed case and the charset are there for the client to strip: the response's
            // mimeType is expected to be "text/plain".
            response.set_content("hello world", "Text/Plain; charset=utf-8");
        });
        server_->Put("/upload", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.status = 201;
        });
        server_->Get("/text", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(bigText(), "text/plain");
        });
        server_->Get("/from", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hello"); });
        server_->Post("/from", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hello"); });
        server_->Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        server_->Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            // Raised before the wait, so a test that sees the count knows that the exchange is in
            // flight. One raise of `release_` opens the gate for every stall, present and later.
            stalls_.raise();
            release_.waitFor(1);
            response.set_content("late", "text/plain");
        });
        // Sends one chunk each time `drip_` allows one more, three in all.
        server_->Get("/drip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream", [this, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                if (sent == 3) {
                    sink.done();
                    return true;
                }
                // Chunk number n goes out once `drip_` has reached n: "a" at 1, "b" at 2, "c" at
                // 3. If the raise does not come within the limit, false ends the transfer.
                if (!drip_.waitFor(sent + 1)) return false;
                sink.write(&"abc"[sent++], 1);
                return true;
            });
        });
        // Peers that send without end: a body of 2 GiB by its "Content-Length", an endless chunked body,
        // a byte at a time without end, and a head of 400 KiB. Each sends until the client goes.
        server_->Get("/long", [](const httplib::Request&, httplib::Response& response) {
            // The declared length is 2 << 30 bytes, sent in blocks of 64 KiB. The minimum keeps
            // the last block inside the length that is left, and a failed write, once the client
            // has gone, ends the provider.
            response.set_content_provider(std::size_t(2) << 30, "application/octet-stream",
                                          [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              static const std::string block(64 << 10, 'x');
                                              return sink.write(block.data(), std::min(length, block.size()));
                                          });
        });
        server_->Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            // done() is never called, so only a failed write ends this body.
            response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                static const std::string block(64 << 10, 'x');
                return sink.write(block.data(), block.size());
            });
        });
        server_->Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                // waits-check: allow the pace of a trickling peer is what the test is about
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return sink.write("x", 1);
            });
        });
        server_->Get("/fields", [](const httplib::Request&, httplib::Response& response) {
            // 400 fields of 1000 bytes make 400,000 bytes of values alone, before names and
            // separators. The body is tiny, so an exchange that fails here fails on its head.
            for (int i = 0; i < 400; ++i) response.set_header("X-Field-" + std::to_string(i), std::string(1000, 'f'));
            response.set_content("small", "text/plain");
        });
        // The port is bound before the server thread starts, so `port_` is settled before url()
        // uses it. The constructor then waits until the server runs, which stop() in the
        // destructor counts on.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }

    // Every parked handler is let go before the join, which would otherwise wait for it: one raise
    // frees all stalls, three raises allow every chunk of "/drip". A derived destructor runs
    // before this one, while the server is still up.
    ~HttpTest() override {
        release_.raise();
        for (int i = 0; i < 3; ++i) drip_.raise();
        server_->stop();
        thread_.join();
    }

    // Built once, on first use, and then shared by the server's handler and the tests that compare
    // against it.
    static const std::string& bigText() {
        static const std::string body = [] {
            std::string s;
            for (int i = 0; i < 2000; ++i) s += "line " + std::to_string(i) + " of a compressible answer\n";
            return s;
        }();
        return body;
    }

    std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Returns a copy taken under the lock, so the caller can look through it while handlers go on
    // recording.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
    // `stalls_` counts arrivals at "/stall", `release_` is the gate they wait at, and `drip_` is
    // the number of chunks "/drip" may have sent.
    Counter stalls_, release_, drip_;
};

TEST_F(HttpTest, GetDeliversHeadThenBodyAndCountsTraffic) {
    http::Request request{.url = url("/hello")};
    request.headers.add("X-One", "1");
    std::vector<std::string> events;
    // Both handlers write to one list, which shows their order as well as their content. They may
    // refer to locals because perform() returns only when the exchange is over.
    http::Handlers handlers{
        .onResponse = [&](const http::Response& response) { events.push_back("head " + std::to_string(response.status)); },
        .onData = [&](std::span<const std::uint8_t> chunk) { events.push_back("data " + std::string(chunk.begin(), chunk.end())); },
    };

    const http::Result result = http::Exchange().perform(request, handlers);

    ASSERT_TRUE(result.ok()) << result.error->localizedDescription();
    EXPECT_EQ(events, (std::vector<std::string>{"head 200", "data hello world"}));
    const http::Response& response = *result.response;
    EXPECT_EQ(response.url, url("/hello"));
    EXPECT_EQ(response.mimeType, "text/plain");
    EXPECT_EQ(response.expectedLength, 11);
    EXPECT_EQ(response.headers.value("x-reply"), "first");
    EXPECT_TRUE(result.body.empty());   // taken by onData
    EXPECT_EQ(result.traffic.bodyBytesReceived, 11);
    // Header sizes are only compared with 0, as both libraries add fields of their own. The body
    // is exact: "hello world" is 11 bytes.
    EXPECT_GT(result.traffic.headerBytesSent, 0);
    EXPECT_GT(result.traffic.headerBytesReceived, 0);
    EXPECT_EQ(result.traffic.bodyBytesSent, 0);
    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].headers.find("X-One")->second, "1");
}

TEST_F(HttpTest, StreamedPutSendsTheWholeBodyWithProgress) {
    // The size is no multiple of the 7000 bytes handed out per read. With a buffer at least that
    // large, 28 reads give 196,000 bytes and a last one gives 4,001.
    const Data payload = pattern(200'001);
    struct Case {
        const char* name;
        std::optional<std::int64_t> streamLength;
        bool lengthHeader;
        std::int64_t expected;
    };
    // The length can come from the stream itself or from the request's header, and either way
    // progress reports it as the expected total. With neither, the expected total is -1 and the
    // body goes out chunked.
    for (const Case& c : {Case{"stream length", payload.size(), false, std::int64_t(payload.size())},
                          Case{"Content-Length header", std::nullopt, true, std::int64_t(payload.size())},
                          Case{"unknown length", std::nullopt, false, -1}}) {
        SCOPED_TRACE(c.name);
        std::size_t position = 0;
        http::Request request{.url = url("/upload"), .method = "PUT"};
        request.headers.add("Aurindrive-UploadFileRange", "bytes=0-");
        if (c.lengthHeader) request.headers.add("Content-Length", std::to_string(payload.size()));
        request.body = http::StreamBody{
            .read = [&](std::span<std::uint8_t> buffer) {
                // Takes the least of the buffer, 7000 and what is left. At the end of the payload
                // this is 0, and returning 0 is what tells the exchange that the body is complete.
                const std::size_t n = std::min({buffer.size(), std::size_t(7000), payload.size() - position});
                std::copy_n(payload.begin() + std::ptrdiff_t(position), n, buffer.begin());
                position += n;
                return std::int64_t(n);
            },
            .length = c.streamLength,
        };
        std::int64_t stepSum = 0, lastSoFar = 0, lastExpected = 0;
        http::Handlers handlers{.onBodySent = [&](std::int64_t now, std::int64_t soFar, std::int64_t expected) {
            // The steps are added up and compared with the running total, so a step reported twice
            // or left out shows even when the last total is right.
            stepSum += now;
            lastSoFar = soFar;
            lastExpected = expected;
        }};

        const http::Result result = http::Exchange().perform(request, handlers);

        ASSERT_TRUE(result.ok()) << result.error->localizedDescription();
        EXPECT_EQ(result.response->status, 201);
        EXPECT_EQ(stepSum, std::int64_t(payload.size()));
        EXPECT_EQ(lastSoFar, std::int64_t(payload.size()));
        EXPECT_EQ(lastExpected, c.expected);
        const Received last = received().back();
        EXPECT_EQ(last.body, text(payload));
        EXPECT_EQ(last.headers.find("Aurindrive-UploadFileRange")->second, "bytes=0-");
        if (c.expected >= 0) {
            EXPECT_EQ(last.headers.find("Content-Length")->second, std::to_string(payload.size()));
            EXPECT_EQ(result.traffic.bodyBytesSent, std::int64_t(payload.size()));
        } else {
            EXPECT_EQ(last.headers.find("Transfer-Encoding")->second, "chunked");
        }
    }
}

TEST_F(HttpTest, PutFromFileSendsFromTheOffset) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("http_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "body.bin").string();
    const Data content = pattern(100'000);
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the first exchange reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));

    auto put = [&](http::FileBody body) {
        return http::Exchange().perform({.url = url("/upload"), .method = "PUT", .body = std::move(body)});
    };
    // Without a length the body runs to the end of the file: 100,000 - 30,000 = 70,000 bytes,
    // compared with the pattern starting at 30,000.
    const http::Result toEnd = put({.path = path, .offset = 30'000});
    ASSERT_TRUE(toEnd.ok()) << toEnd.error->localizedDescription();
    EXPECT_EQ(received().back().body, text(pattern(70'000, 30'000)));

    const http::Result slice = put({.path = path, .offset = 10, .length = 5});
    ASSERT_TRUE(slice.ok());
    EXPECT_EQ(received().back().body, text(pattern(5, 10)));

    EXPECT_EQ(errorCode(put({.path = (folder / "missing").string()})), http::kErrorFileDoesNotExist);
    // The offset is one past the end of the 100,000 bytes. The next case starts inside the file
    // but ends at 99,999 + 2 = 100,001, so a slice that is too long is refused, not cut short.
    EXPECT_EQ(errorCode(put({.path = path, .offset = 100'001})), http::kErrorUnknown);
    EXPECT_EQ(errorCode(put({.path = path, .offset = 99'999, .length = 2})), http::kErrorUnknown);
    EXPECT_EQ(received().size(), 2u);   // nothing went out for the bad ones
    std::filesystem::remove_all(folder);
}

TEST_F(HttpTest, RangeAnswersAreResponsesNotErrors) {
    http::Request partial{.url = url("/hello")};
    // Byte 6 is the "w" of "hello world", which leaves 5 of 11 bytes. The expected length is that
    // of the part, not of the whole.
    partial.headers.add("Range", "bytes=6-");
    const http::Result rest = http::Exchange().perform(partial);
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(rest.response->status, 206);
    EXPECT_EQ(text(rest.body), "world");
    EXPECT_EQ(rest.response->expectedLength, 5);

    http::Request beyond{.url = url("/hello")};
    // Offset 100 lies beyond the 11 bytes. The server's 416 still counts as ok(), so a caller has
    // to look at the status to tell it from a delivered range.
    beyond.headers.add("Range", "bytes=100-");
    const http::Result unsatisfiable = http::Exchange().perform(beyond);
    ASSERT_TRUE(unsatisfiable.ok());
    EXPECT_EQ(unsatisfiable.response->status, 416);
}

TEST_F(HttpTest, GzipAnswerArrivesDecoded) {
    http::Request request{.url = url("/text")};
    request.headers.add("Accept-Encoding", "gzip");
    const http::Result result = http::Exchange().perform(request);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->headers.value("Content-Encoding"), "gzip");
    EXPECT_EQ(text(result.body), bigText());
    // Traffic counts the bytes as they crossed the network, before decoding, so it is far below
    // the size of the body. The "Content-Encoding" field stays in the headers although the body is
    // already decoded; a caller must not decode it again.
    EXPECT_LT(result.traffic.bodyBytesReceived, std::int64_t(bigText().size()) / 4);
}

TEST_F(HttpTest, RedirectsAreFollowedForGetOnly) {
    const http::Result followed = http::Exchange().perform({.url = url("/from")});
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(followed.response->status, 200);
    EXPECT_EQ(followed.response->url, url("/hello"));
    EXPECT_EQ(text(followed.body), "hello world");

    // The redirect of a POST is handed back as it came: status 302 and the address first asked
    // for. For the GET above, the response's url is the address it ended at.
    const http::Result posted = http::Exchange().perform({.url = url("/from"), .method = "POST", .body = Data{'x'}});
    ASSERT_TRUE(posted.ok());
    EXPECT_EQ(posted.response->status, 302);
    EXPECT_EQ(posted.response->url, url("/from"));

    const http::Result looping = http::Exchange().perform({.url = url("/loop")});
    EXPECT_EQ(errorCode(looping), http::kErrorTooManyRedirects);
    // A redirect loop ends in an error without a response, although the server did answer with
    // redirects.
    EXPECT_FALSE(looping.response);
}

TEST_F(HttpTest, CancelFromAnotherThreadEndsTheExchange) {
    http::Exchange exchange;
    // perform() blocks, so it runs on another thread while this one cancels.
    auto running = std::async(std::launch::async, [&] { return exchange.perform({.url = url("/stall")}); });
    // Waiting for the arrival makes sure that cancel() meets a request in flight and not one still
    // to be started.
    ASSERT_TRUE(stalls_.waitFor(1));
    exchange.cancel();
    ASSERT_EQ(running.wait_for(kRealLimit), std::future_status::ready);
    const http::Result result = running.get();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, http::kErrorDomain);
    EXPECT_EQ(errorCode(result), http::kErrorCancelled);
    EXPECT_EQ(result.error->userInfo.at(http::kFailingURLKey).toText(), url("/stall"));

    // A cancelled exchange sends nothing more.
    EXPECT_EQ(errorCode(exchange.perform({.url = url("/hello")})), http::kErrorCancelled);
    // "/stall" does not record but "/hello" does, so the empty log shows that the second perform()
    // never reached the server.
    EXPECT_TRUE(received().empty());
}

// The program's end cannot be undone: the suite runs in a process of its own.
[[maybe_unused]] const bool kEndInItsOwnProcess = testsupport::runEachTestInItsOwnProcess("HttpEndTest");

// The suite name has to match the string registered above, or the test would run in the shared
// process and leave later exchanges there cancelled.
class HttpEndTest : public HttpTest {};

TEST_F(HttpEndTest, TheProgramsEndCancelsEveryExchangeAndEveryLaterOne) {
    // A peer that never answers, and one sending a byte now and then, each on a thread of its own.
    auto stalled = std::async(std::launch::async, [&] { return http::Exchange().perform({.url = url("/stall")}); });
    auto trickling = std::async(std::launch::async, [&] {
        return http::Exchange().perform({.url = url("/trickle")}, {.onData = [](std::span<const std::uint8_t>) {}});
    });
    // Only the stalled exchange is waited for. The trickling one may not have started yet, and
    // still has to end as cancelled, because the end also applies to exchanges that begin after
    // it.
    ASSERT_TRUE(stalls_.waitFor(1));
    http::endAllExchanges();
    for (auto* running : {&stalled, &trickling}) {
        ASSERT_EQ(running->wait_for(kRealLimit), std::future_status::ready);
        EXPECT_EQ(errorCode(running->get()), http::kErrorCancelled);
    }
    // Neither "/stall" nor "/trickle" records, so the comparison below is about the last "/hello"
    // alone.
    const std::size_t before = received().size();
    EXPECT_EQ(errorCode(http::Exchange().perform({.url = url("/hello")})), http::kErrorCancelled);
    EXPECT_EQ(received().size(), before);   // nothing sent
}

// Puts a manual clock in place of the process-wide one, so that time-outs pass without real
// waiting. The destructor takes it out again and sets the default time-out to 30, so that tests
// run later in the same process do not inherit either.
class HttpClockTest : public HttpTest {
protected:
    HttpClockTest() { platform::Clock::install(clock_); }
    ~HttpClockTest() override {
        platform::Clock::install(nullptr);
        http::setDefaultTimeout(30);
    }

    // Advances the clock by `step` until the exchange ends (the first step may land before the
    // request went out).
    http::Result advanceUntilDone(std::future<http::Result>& running, double step) {
        // The limit is measured in real time on steady_clock, as the manual clock moves only when
        // told to. Each round gives the exchange up to 50 ms of real time to notice the step.
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kRealLimit;) {
            clock_->advance(step);
            if (running.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) return running.get();
        }
        ADD_FAILURE() << "the exchange did not end";
        // Opens the gate so that a stalled exchange can finish and get() returns; the test then
        // fails with the message above and does not hang.
        release_.raise();
        return running.get();
    }

    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
};

TEST_F(HttpClockTest, StalledExchangeTimesOutOnTheClock) {
    struct Case {
        const char* name;
        std::optional<double> requestTimeout;
        double defaultTimeout;
        double step;
    };
    // Each step is one second longer than the time-out in force (31 over 30, 3 over 2, 6 over 5),
    // so a single step taken after the request went out is enough.
    for (const Case& c : {Case{"default of 30 s", std::nullopt, 30, 31}, Case{"shortened default", std::nullopt, 2, 3},
                          Case{"per request", 5.0, 30, 6}}) {
        SCOPED_TRACE(c.name);
        http::setDefaultTimeout(c.defaultTimeout);
        // Stalls of earlier cases stay in the count and their handlers stay parked, so each case
        // waits for one more than it found.
        const int stallsBefore = stalls_.value();
        auto running = std::async(std::launch::async, [&] {
            return http::Exchange().perform({.url = url("/stall"), .timeoutSeconds = c.requestTimeout});
        });
        ASSERT_TRUE(stalls_.waitFor(stallsBefore + 1));
        const http::Result result = advanceUntilDone(running, c.step);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(errorCode(result), http::kErrorTimedOut);
    }
}

TEST_F(HttpClockTest, TimeOutCountsFromTheLastByteMoved) {
    Counter chunks;
    std::string body;
    // `body` is written on this other thread and read by the test only after get(), when the
    // exchange is over; `chunks` does its own locking.
    auto running = std::async(std::launch::async, [&] {
        return http::Exchange().perform({.url = url("/drip")}, {.onData = [&](std::span<const std::uint8_t> chunk) {
                                             body.append(chunk.begin(), chunk.end());
                                             chunks.raise();
                                         }});
    });
    // The order matters: allow a chunk, wait until the client has it, then move the clock. Were
    // the clock moved before the chunk arrived, two steps could add up to 40 s without a byte and
    // exceed the 30 s default.
    for (int i = 1; i <= 3; ++i) {
        drip_.raise();
        ASSERT_TRUE(chunks.waitFor(i));
        clock_->advance(20);   // 60 s in all, never 30 s without a byte
    }
    ASSERT_EQ(running.wait_for(kRealLimit), std::future_status::ready);
    const http::Result result = running.get();
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription();
    EXPECT_EQ(body, "abc");
}

// A loopback port nobody listens on: connections to it are refused.
int closedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    EXPECT_TRUE(bound);
    return ntohs(address.sin_port);
}

TEST_F(HttpTest, FailuresBeforeAnyResponse) {
    http::Request injected{.url = url("/hello")};
    // Sent as it stands, the line break would turn this one field into two on the wire. The
    // request has to be refused before anything is sent.
    injected.headers.add("X-Bad", "a\r\nX-Smuggled: 1");
    // The header announces 3 bytes but the body has 2. This contradiction is also caught before
    // sending.
    http::Request badLength{.url = url("/upload"), .method = "PUT", .body = Data{'a', 'b'}};
    badLength.headers.add("Content-Length", "3");
    struct Case {
        http::Request request;
        int code;
    };
    // The cases fall into groups: a refused connection, schemes other than http and https, text
    // that is no URL, and requests that contradict themselves. None gives a response, and the
    // check after the loop shows that the server saw none of them.
    for (const Case& c : {Case{{.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/"}, http::kErrorCannotConnectToHost},
                          Case{{.url = "ftp://127.0.0.1/file"}, http::kErrorUnsupportedURL},
                          Case{{.url = "file:///etc/hosts"}, http::kErrorUnsupportedURL},
                          Case{{.url = "no address"}, http::kErrorBadURL},
                          Case{injected, http::kErrorUnknown},
                          Case{badLength, http::kErrorUnknown}}) {
        SCOPED_TRACE(c.request.url);
        const http::Result result = http::Exchange().perform(c.request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->domain, http::kErrorDomain);
        EXPECT_EQ(errorCode(result), c.code);
        EXPECT_FALSE(result.response);
    }
    EXPECT_TRUE(received().empty());
}

TEST_F(HttpTest, ProxyVariablesAreIgnoredForLoopback) {
    // Nothing listens at the proxy's address, so an exchange that went through it would fail. The
    // variable belongs to the whole process and is therefore unset before the assertions, which
    // may leave the test early.
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(closedPort());
    ::setenv("http_proxy", deadProxy.c_str(), 1);
    const http::Result result = http::Exchange().perform({.url = url("/hello")});
    ::unsetenv("http_proxy");
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription();
    EXPECT_EQ(text(result.body), "hello world");
}

TEST_F(HttpTest, BodyCapEndsTheExchange) {
    // The body has 11 bytes, so a cap of 10 is passed and one of 11 is just met: the cap itself is
    // still allowed. The head had arrived before the cap was hit, so the result carries both an
    // error and a response.
    const http::Result over = http::Exchange().perform({.url = url("/hello"), .maxBodyBytes = 10});
    EXPECT_EQ(errorCode(over), http::kErrorDataLengthExceedsMaximum);
    ASSERT_TRUE(over.response);
    EXPECT_EQ(over.response->status, 200);
    const http::Result exact = http::Exchange().perform({.url = url("/hello"), .maxBodyBytes = 11});
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(text(exact.body), "hello world");
}

// Whatever a peer sends, the exchange ends at its cap, with no more than the cap kept and little
// more received.
TEST_F(HttpTest, PeersSendingWithoutEndAreEndedAtTheCap) {
    constexpr std::int64_t kSlack = 4 << 20;   // what may be in flight when the cap is passed
    struct Case {
        const char* path;
        std::optional<std::int64_t> cap;
        bool streamed;   // handed to onData rather than collected
        std::int64_t limit;
    };
    // `limit` is the cap that has to apply: the request's own when it has one, otherwise the
    // built-in one for collected bodies or for heads. With 1 << 20, sixteen blocks of 64 KiB fit
    // exactly and the next byte is too many. "/trickle" passes 16 at its 17th byte, after about a
    // third of a second.
    for (const Case& c : {Case{"/long", std::nullopt, false, http::kMaxCollectedBodyBytes},
                          Case{"/long", 1 << 20, true, 1 << 20},
                          Case{"/endless", std::nullopt, false, http::kMaxCollectedBodyBytes},
                          Case{"/endless", 1 << 20, true, 1 << 20},
                          Case{"/trickle", 16, false, 16},
                          Case{"/fields", std::nullopt, false, http::kMaxHeadBytes}}) {
        SCOPED_TRACE(c.path);
        std::int64_t handed = 0;
        http::Handlers handlers;
        // Set only for the streamed cases, because having an onData handler is what decides
        // whether the body is handed out or collected in the result.
        if (c.streamed) handlers.onData = [&](std::span<const std::uint8_t> chunk) { handed += std::int64_t(chunk.size()); };
        const http::Result result = http::Exchange().perform({.url = url(c.path), .maxBodyBytes = c.cap}, handlers);
        EXPECT_EQ(errorCode(result), http::kErrorDataLengthExceedsMaximum);
        EXPECT_EQ(result.error ? result.error->domain : "", http::kErrorDomain);
        EXPECT_LE(std::int64_t(result.body.size()), c.limit);
        EXPECT_LE(handed, c.limit);
        // Bytes received may run past the cap, as some are under way when it is passed; the bytes
        // kept or handed on, checked above, may not.
        EXPECT_LT(result.traffic.bodyBytesReceived, c.limit + kSlack);
        EXPECT_LT(result.traffic.headerBytesReceived, http::kMaxHeadBytes + kSlack);
    }
    // A body streamed to the caller has no cap unless the request sets one.
    std::int64_t handed = 0;
    const http::Result streamed = http::Exchange().perform(
        {.url = url("/text")}, {.onData = [&](std::span<const std::uint8_t> chunk) { handed += std::int64_t(chunk.size()); }});
    ASSERT_TRUE(streamed.ok());
    EXPECT_EQ(handed, std::int64_t(bigText().size()));
}

// The server keeps connections open, but an idle one for only a second, which also bounds how long
// stopping it takes.
class HttpKeepAliveTest : public HttpTest {
protected:
    HttpKeepAliveTest() : HttpTest(std::make_unique<httplib::Server>(), true) {}
};

TEST_F(HttpKeepAliveTest, ConnectionsAreReusedAcrossExchangesAndThreads) {
    ASSERT_TRUE(http::Exchange().perform({.url = url("/hello")}).ok());
    ASSERT_TRUE(http::Exchange().perform({.url = url("/hello")}).ok());
    auto got = received();
    ASSERT_EQ(got.size(), 2u);
    // The same client port in both requests means that both came over one TCP connection.
    EXPECT_EQ(got[0].remotePort, got[1].remotePort);

    std::vector<std::future<int>> workers;
    // Four threads run five exchanges each at the same time. They count successes and leave the
    // checking to the main thread, which expects 5 from each.
    for (int t = 0; t < 4; ++t)
        workers.push_back(std::async(std::launch::async, [&] {
            int passed = 0;
            for (int i = 0; i < 5; ++i) passed += http::Exchange().perform({.url = url("/hello")}).ok() ? 1 : 0;
            return passed;
        }));
    for (auto& worker : workers) EXPECT_EQ(worker.get(), 5);
}

// --- TLS

struct Certificate {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("prime256v1"), &EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> cert{X509_new(), &X509_free};
};

// A certificate for `commonName`, signed by `issuer` (self-signed without one).
Certificate makeCertificate(const char* commonName, const Certificate* issuer, bool authority) {
    Certificate made;
    X509* cert = made.cert.get();
    // Versions count from 0, so 2 stands for X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    // An authority must not issue two certificates with the same serial number. The authority
    // signs itself with 1, so the server's certificate takes 2.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), authority ? 1 : 2);
    // Valid from an hour ago to a day from now, in seconds, so a small difference between clocks
    // does not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    // The key has to be set before the extensions are made, because the subject key identifier
    // "hash" is computed from it.
    X509_set_pubkey(cert, made.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    X509V3_CTX context;
    X509V3_set_ctx(&context, signer, cert, nullptr, nullptr, 0);
    const std::vector<std::pair<int, const char*>> extensions =
        authority ? std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "critical,CA:TRUE"},
                                                             {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                                             {NID_subject_key_identifier, "hash"}}
                  : std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "CA:FALSE"},
                                                             {NID_ext_key_usage, "serverAuth"},
                                                             {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                                             {NID_authority_key_identifier, "keyid:always"}};
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // X509_add_ext() stores a copy, so the extension made here is still ours to free. The -1
        // appends it after those already there.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers every field set above; a later change would
    // make it invalid.
    X509_sign(cert, issuer ? issuer->key.get() : made.key.get(), EVP_sha256());
    return made;
}

// The order of the members matters: `server` is signed by `ca`, which therefore has to be
// initialised first.
struct TestAuthority {
    Certificate ca = makeCertificate("CloudVelto Test CA", nullptr, true);
    Certificate server = makeCertificate("127.0.0.1", &ca, false);
};

// Made once, on first use, and kept until the process ends, so the keys are generated only once
// and every TLS server uses the same authority.
TestAuthority& authority() {
    static TestAuthority made;
    return made;
}

class HttpsTest : public HttpTest {
protected:
    HttpsTest()
        : HttpTest(std::make_unique<httplib::SSLServer>(authority().server.cert.get(), authority().server.key.get()), true) {
        std::filesystem::create_directories(folder_);
        // Only the certificate is written, not the key. BIO_free() flushes and closes the file, so
        // it is complete before a test names it.
        BIO* file = BIO_new_file(caPath_.c_str(), "w");
        PEM_write_bio_X509(file, authority().ca.cert.get());
        BIO_free(file);
    }
    ~HttpsTest() override {
        // The extra authority is a setting of the whole process, so it is taken back before its
        // file goes and before the next test runs.
        http::setExtraCAFile("");
        std::filesystem::remove_all(folder_);
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("https_test_" + std::to_string(::getpid()));
    // Declared after `folder_`, from which it is built; members are initialised in the order of
    // their declaration.
    const std::string caPath_ = (folder_ / "ca.pem").string();
};

TEST_F(HttpsTest, ServerIsTrustedOnlyThroughTheExtraAuthority) {
    const http::Request request{.url = url("/hello", "https")};
    // Runs before any extra authority is set: the test's own authority is unknown to the system,
    // so the certificate must be refused.
    const http::Result untrusted = http::Exchange().perform(request);
    ASSERT_FALSE(untrusted.ok());
    EXPECT_EQ(errorCode(untrusted), http::kErrorServerCertificateUntrusted);

    ASSERT_TRUE(http::setExtraCAFile(caPath_));
    const http::Result trusted = http::Exchange().perform(request);
    ASSERT_TRUE(trusted.ok()) << trusted.error->localizedDescription();
    EXPECT_EQ(text(trusted.body), "hello world");

    // Removing the authority also retires connections made under it.
    ASSERT_TRUE(http::setExtraCAFile(""));
    // The server keeps connections open, so the one from the exchange above could still be reused
    // without a new handshake, and this request would then succeed. The error shows that a new
    // handshake was made under the changed setting.
    EXPECT_EQ(errorCode(http::Exchange().perform(request)), http::kErrorServerCertificateUntrusted);

    // A file that holds no certificate is refused with false, and the exchange after it shows that
    // the failed call did not let the server's certificate through.
    std::ofstream(folder_ / "empty.pem") << "no certificate here\n";
    EXPECT_FALSE(http::setExtraCAFile((folder_ / "empty.pem").string()));
    EXPECT_EQ(errorCode(http::Exchange().perform(request)), http::kErrorServerCertificateUntrusted);
}

}  // namespace
