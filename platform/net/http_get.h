// An asynchronous GET: the exchange runs on a worker thread, and its events come back on the run
// loop of the thread that started it, in order: the response head, the body chunks, then either the
// finish or the failure. Cancelling (also by dropping the handle) ends the exchange promptly; once
// cancel() has returned on the starting thread, no event of that GET runs any more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/foundation/error.h"
#include "platform/net/http.h"

namespace platform::http {

class AsyncGet {
public:
    // The idle time-out of a GET whose request sets none.
    static constexpr double kDefaultTimeout = 60;

    struct Callbacks {
        std::function<void(const Response&)> onResponse{};
        std::function<void(std::span<const std::uint8_t> chunk)> onData{};
        std::function<void(const Response&)> onFinish{};   // the final response's head
        std::function<void(const Error&)> onFail{};
    };

    // Starts the GET of `request` (its method is made "GET"; a body past its maxBodyBytes, by default
    // kMaxCollectedBodyBytes, fails it). The calling thread's run loop must run
    // for the events to arrive; events for a loop whose thread has ended are dropped.
    static std::shared_ptr<AsyncGet> start(Request request, Callbacks callbacks);

    ~AsyncGet();
    AsyncGet(const AsyncGet&) = delete;
    AsyncGet& operator=(const AsyncGet&) = delete;

    // Any thread. Events not yet delivered are dropped; a running exchange fails fast on its worker.
    void cancel();
    bool isCancelled() const;
    // Whether the finish or the failure has been delivered.
    bool isDone() const;
    const std::string& url() const;

private:
    struct State;
    explicit AsyncGet(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace platform::http
