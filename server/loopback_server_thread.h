// A cpp-httplib server listening on a free loopback port on a thread of its own: the plain
// listeners of the emulated collectors.
#pragma once
#include <httplib.h>

#include "server/connection_threads.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace emu {

class LoopbackServerThread {
public:
    static constexpr std::size_t kConnectionThreads = 64;

    ~LoopbackServerThread() { stop(); }

    // Binds the server to a free port of 127.0.0.1 and listens on a new thread, returning once it
    // listens; false when no port could be bound.
    bool start(std::unique_ptr<httplib::Server> server) {
        // Threads for the connections as they come, ending when idle (not a fixed pool waiting at rest).
        server->new_task_queue = [] { return new ConnectionThreads(kConnectionThreads); };
        const int port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        widenBacklog(*server);
        server_ = std::move(server);
        port_ = port;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        thread_ = std::thread([server = server_.get(), ended] {
            server->listen_after_bind();
            ended->store(true);
        });
        // A listen that ends before it ever runs (the socket failed) is reported, never waited for.
        while (!server_->is_running()) {
            if (ended->load()) {
                stop();
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }
    void stop() {
        if (!server_) return;
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
        port_ = 0;
    }
    bool running() const { return server_ != nullptr; }
    std::string url() const { return port_ > 0 ? "http://127.0.0.1:" + std::to_string(port_) : std::string(); }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace emu
