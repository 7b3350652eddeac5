// Connections over http::Exchange. The convenience calls: a synchronous send with response and error
// slots, and an asynchronous one whose completion runs on an operation queue; both are class
// operations run through Interceptors under "NSURLConnection::sendSynchronousRequest" and
// "NSURLConnection::sendAsynchronousRequest", so a monitor can time them.
//
// The delegate form: a connection object runs its request on a worker and tells its delegate, on the
// run loop of the thread that started it and in order, of sent body data (progress), the response
// head, the body chunks, then either the finish or the failure. The exchange consults the registered
// protocol classes like every other. The constructors run through Interceptors (signatures below),
// so a hook may mark the request before the connection keeps it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/error.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/net/http.h"

namespace platform {

class OperationQueue;
class RunLoop;
class URLConnection;

// Every operation optional; held strongly by its connection until the connection ends or is cancelled.
class URLConnectionDelegate : public Object {
public:
    // Whether didSendBodyData is answered (a protocol that forwards progress itself asks first).
    virtual bool implementsDidSendBodyData() const { return false; }
    virtual void didSendBodyData(URLConnection& connection, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                                 std::int64_t totalBytesExpectedToWrite) {}
    virtual void didReceiveResponse(URLConnection& connection, const http::Response& response) {}
    virtual void didReceiveData(URLConnection& connection, const Data& data) {}
    virtual void connectionDidFinishLoading(URLConnection& connection) {}
    virtual void didFailWithError(URLConnection& connection, const Error& error) {}
};

class URLConnection : public Object, public std::enable_shared_from_this<URLConnection> {
public:
    static constexpr const char* kClassName = "NSURLConnection";

    using ResponseSlot = std::optional<http::Response>*;
    using ErrorSlot = std::optional<Error>*;
    using Completion = std::function<void(const std::optional<http::Response>&, const Data&, const std::optional<Error>&)>;

    // Runs the request on the calling thread. The body when the exchange completed (any status),
    // else none; each slot given is filled (the error slot with none on success).
    static std::optional<Data> sendSynchronousRequest(const http::Request& request, ResponseSlot response,
                                                      ErrorSlot error);
    // Runs the request on a global queue and then the completion on `queue`, which stays alive until
    // the completion has run.
    static void sendAsynchronousRequest(http::Request request, std::shared_ptr<OperationQueue> queue,
                                        Completion completion);

    // A connection for `request` telling `delegate`, started at once on the calling thread when
    // `startImmediately`. Runs under "NSURLConnection::initWithRequestDelegateStartImmediately"
    // (signature void(URLConnection&, const http::Request&, const std::shared_ptr<URLConnectionDelegate>&,
    // bool); the receiver is the connection being created).
    static std::shared_ptr<URLConnection> initWithRequest(const http::Request& request,
                                                          std::shared_ptr<URLConnectionDelegate> delegate,
                                                          bool startImmediately);
    // Started at once. Runs under "NSURLConnection::initWithRequestDelegate" (the signature above
    // without the flag).
    static std::shared_ptr<URLConnection> initWithRequest(const http::Request& request,
                                                          std::shared_ptr<URLConnectionDelegate> delegate);
    // The class maker: a started connection made through initWithRequest(request, delegate). Runs under
    // "NSURLConnection::connectionWithRequestDelegate" (signature std::shared_ptr<URLConnection>(
    // const http::Request&, const std::shared_ptr<URLConnectionDelegate>&)).
    static std::shared_ptr<URLConnection> connectionWithRequest(const http::Request& request,
                                                                const std::shared_ptr<URLConnectionDelegate>& delegate);

    ~URLConnection() override;
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Starts the request; its delegate calls arrive on the calling thread's run loop, which must run.
    // A connection starts once; a cancelled one never starts. The connection keeps itself alive while
    // it runs.
    void start();
    // Any thread. No delegate call runs once cancel() has returned on the starting thread; the running
    // exchange ends promptly and the delegate is let go.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    // Whether the finish or the failure has been delivered.
    bool isDone() const { return done_.load(); }

    // The request as the connection keeps it (after the constructor hooks).
    const http::Request& originalRequest() const { return request_; }

    // Runs `event` on the run loop the connection started on, after the calls posted before it, unless
    // the connection is cancelled by then (for a protocol that tells the delegate itself). Dropped
    // before start.
    void deliver(std::function<void()> event);

private:
    URLConnection() = default;
    void setUp(const http::Request& request, std::shared_ptr<URLConnectionDelegate> delegate, bool startImmediately);
    void releaseDelegate();

    http::Request request_;
    std::shared_ptr<URLConnectionDelegate> delegate_;   // touched on the starting thread once started
    http::Exchange exchange_;
    std::mutex mutex_;
    std::shared_ptr<RunLoop> loop_;   // set by start()
    std::atomic<bool> started_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
};

}  // namespace platform
