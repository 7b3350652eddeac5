// For tests of reads that must end at their bounds: a loopback web server, bodies that never end,
// and a read run while the platform clock moves.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/clock.h"
#include "support/hang_guard.h"

namespace testsupport {

// An httplib server on a free loopback port: its handlers are set on http() before start(); it is
// stopped and joined when it goes.
class LoopbackServer {
public:
    LoopbackServer() { server_.set_keep_alive_max_count(1); }
    ~LoopbackServer() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return server_; }
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    int port() const { return port_; }
    std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Answers whose bodies never end, counting the bytes they sent.
class EndlessBodies {
public:
    // What the socket buffers may take in past a reader's cap: the largest a loopback connection's
    // send and receive buffers may grow to (the kernel's TCP limits), and a block in the sender's
    // hands.
    static std::int64_t inFlight() {
        static const std::int64_t bytes = largestBuffer("/proc/sys/net/ipv4/tcp_rmem") +
                                          largestBuffer("/proc/sys/net/ipv4/tcp_wmem") + (1 << 20);
        return bytes;
    }
    // The size of big(): past any reader's cap (32 MiB at most) by twice what may be in flight.
    static std::int64_t bigBytes() { return (std::int64_t(32) << 20) + 2 * inFlight(); }

    std::atomic<std::int64_t> sent{0};

    // bigBytes() by its "Content-Length".
    void big(httplib::Response& response) {
        response.set_content_provider(std::size_t(bigBytes()), "application/octet-stream",
                                      [this](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                          return send(sink, std::min(length, block().size()));
                                      });
    }
    // Chunks without end.
    void endless(httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            return send(sink, block().size());
        });
    }
    // A byte now and then without end.
    void trickle(httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            // waits-check: allow the pace of a trickling peer is what the tests are about
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return send(sink, 1);
        });
    }

private:
    // The third figure of a "min default max" limit file; 32 MiB when it cannot be read.
    static std::int64_t largestBuffer(const char* path) {
        std::ifstream in(path);
        std::int64_t least = 0, usual = 0, most = 0;
        return in >> least >> usual >> most && most > 0 ? most : std::int64_t(32) << 20;
    }
    static const std::string& block() {
        static const std::string bytes(64 << 10, 'x');
        return bytes;
    }
    bool send(httplib::DataSink& sink, std::size_t length) {
        sent += std::int64_t(length);
        return sink.write(block().data(), length);
    }
};

// Runs `read` on a thread of its own on a manual clock, moved a second at a time while `bodies`
// sends: past a read's time, never past its idle time. False when the read had not ended by the
// hang limit.
inline bool endsWhileTheClockMoves(const EndlessBodies& bodies, const std::function<void()>& read) {
    auto clock = std::make_shared<platform::ManualClock>();
    platform::Clock::install(clock);
    auto reading = std::async(std::launch::async, read);
    bool ended = false;
    for (auto start = std::chrono::steady_clock::now(); !ended && std::chrono::steady_clock::now() - start < kHangLimit;) {
        if (bodies.sent > 0) clock->advance(1);
        ended = reading.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    }
    platform::Clock::install(nullptr);
    if (ended) reading.get();
    return ended;
}

}  // namespace testsupport
