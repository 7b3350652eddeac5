// One HTTP exchange of a cloud task, run synchronously on the calling thread and cancellable from
// any other, its outcome turned into a CloudAPIError. Counts the bytes it moves in DataflowHelper.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/net/http.h"

class HttpConn;

// Receives the raw events of an exchange, on the exchange's thread. Every callback is optional.
class HttpConnDelegate {
public:
    virtual ~HttpConnDelegate() = default;

    // Once, before the request goes out.
    virtual void connectionWillSendRequest(HttpConn& /*connection*/, const platform::http::Request& /*request*/) {}
    virtual void connectionDidReceiveResponse(HttpConn& /*connection*/, const platform::http::Response& /*response*/) {}
    virtual void connectionDidSendBodyData(HttpConn& /*connection*/, std::int64_t /*bytesWritten*/,
                                           std::int64_t /*totalBytesWritten*/,
                                           std::int64_t /*totalBytesExpectedToWrite*/) {}
    // True when connectionDidReceiveData takes the body of a 2xx answer in place of the output stream.
    virtual bool implementsDidReceiveData() const { return false; }
    virtual void connectionDidReceiveData(HttpConn& /*connection*/, std::span<const std::uint8_t> /*data*/) {}
    virtual void connectionDidFinishLoading(HttpConn& /*connection*/) {}
    // Not called for a cancelled exchange.
    virtual void connectionDidFailWithError(HttpConn& /*connection*/, const platform::Error& /*error*/) {}
};

class HttpConn {
public:
    // The cap of an answer kept in `outStream` (the largest list page is a few MiB); past it the
    // exchange ends as a failure (3001) with kErrorDataLengthExceedsMaximum as its platform error.
    static constexpr std::int64_t kMaxAnswerBytes = 16 << 20;

    HttpConn() = default;
    HttpConn(const HttpConn&) = delete;
    HttpConn& operator=(const HttpConn&) = delete;

    // Runs the request to its end on this thread (once per object). The answer body goes to
    // `outStream` (when given) unless the delegate takes it. The result: 0 when the exchange finished
    // with a status of 200-299, 400, 410 or 500 (the body decides); 3002 for any other status; 3000
    // on the idle time-out; 3001 on any other failure; 4000 when cancelled (nothing is sent when the
    // cancel came first).
    CloudAPIError executeRequest(const platform::http::Request& request, platform::Data* outStream,
                                 HttpConnDelegate* delegate);
    // Any thread: ends a running exchange at once; one not started yet will not start.
    void cancel();
    bool isRunning() const;

    // The status of the last response, 0 when none arrived.
    std::int64_t getLastStatusCode() const;
    // The platform's failure of the exchange, when it failed (other than by cancel).
    std::optional<platform::Error> getLastConnectionError() const;

private:
    enum class State { Idle, Running, Ended };

    mutable std::mutex mutex_;
    platform::http::Exchange exchange_;
    State state_ = State::Idle;
    bool cancelled_ = false;
    std::int64_t statusCode_ = 0;
    std::optional<platform::Error> lastError_;
};
