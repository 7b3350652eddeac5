// The emulator's servers' connection threads, named "emulator-conn": a thread for each connection,
// kept for a later one once it is done, up to a limit beyond which connections wait for a thread in
// turn; a thread left without a connection for kIdleSeconds (unless told otherwise) ends.
#pragma once
#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace emu {

// cpp-httplib listens with a backlog of 5: a burst of connections beyond it, while the accepting
// thread waits for a core, is reset. Widens a bound server's backlog to the system's maximum.
inline void widenBacklog(httplib::Server& server) {
    struct Access : httplib::Server {
        static socket_t socketOf(httplib::Server& bound) { return (bound.*&Access::svr_sock_).load(); }
    };
    ::listen(Access::socketOf(server), SOMAXCONN);
}

class ConnectionThreads final : public httplib::TaskQueue {
public:
    static constexpr auto kIdleSeconds = std::chrono::seconds(30);

    explicit ConnectionThreads(std::size_t limit, std::chrono::milliseconds idle = kIdleSeconds)
        : limit_(limit), idleLimit_(idle) {}

    // The threads that have not ended.
    std::size_t liveThreads() {
        std::lock_guard lock(mutex_);
        return threads_.size() - ended_.size();
    }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        reapEnded();
        jobs_.push_back(std::move(fn));
        if (jobs_.size() > idle_ && threads_.size() < limit_) {
            std::thread thread([this] { run(); });
            threads_.emplace(thread.get_id(), std::move(thread));
        } else {
            ready_.notify_one();
        }
    }

    // Serves the connections already accepted, then ends every thread.
    void shutdown() override {
        std::map<std::thread::id, std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
            ended_.clear();
        }
        ready_.notify_all();
        for (auto& [id, thread] : threads) thread.join();
    }

private:
    void run() {
        ::pthread_setname_np(::pthread_self(), "emulator-conn");
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool woken = ready_.wait_for(lock, idleLimit_, [this] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (jobs_.empty()) {
                // Idle too long: joined by the next enqueue (or the shutdown, which took it along).
                if (!woken && !stopping_) ended_.push_back(std::this_thread::get_id());
                return;
            }
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // Joins the threads that ended for idleness (under the lock; they have left their loop).
    void reapEnded() {
        for (const auto id : ended_)
            if (const auto it = threads_.find(id); it != threads_.end()) {
                it->second.join();
                threads_.erase(it);
            }
        ended_.clear();
    }

    const std::size_t limit_;
    const std::chrono::milliseconds idleLimit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> ended_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace emu
