/*
 * Sends requests over http::Exchange in two forms: plain calls that hand back a result, and
 * connection objects that report to a delegate. The public makers and sends wrap their work in
 * Interceptors::run, so whatever is hooked there sees the arguments first. In the delegate form
 * control passes from setUp to start, which records the current run loop and moves to a worker;
 * the worker turns the exchange's events into closures, and deliver posts them to that loop.
 * mutex_ guards loop_ alone, atomics carry the started, cancelled and done states between threads,
 * and delegate_ has no lock because a started connection touches it on the starting thread.
 */
#include "platform/net/url_connection.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"

namespace platform {

using SyncSignature = std::optional<Data>(const http::Request&, URLConnection::ResponseSlot, URLConnection::ErrorSlot);
using AsyncSignature = void(http::Request, std::shared_ptr<OperationQueue>, URLConnection::Completion);

std::optional<Data> URLConnection::sendSynchronousRequest(const http::Request& request, ResponseSlot response,
                                                          ErrorSlot error) {
    return Interceptors::run<SyncSignature>(
        kClassName, "NSURLConnection::sendSynchronousRequest",
        [](const http::Request& r, ResponseSlot responseSlot, ErrorSlot errorSlot) -> std::optional<Data> {
            http::Exchange exchange;
            auto result = exchange.perform(r);
            // Both slots are written before the error check, so a failed call still reports its
            // error and any response head that arrived. A null slot is skipped.
            if (responseSlot) *responseSlot = result.response;
            if (errorSlot) *errorSlot = result.error;
            if (result.error) return std::nullopt;
            return std::move(result.body);
        },
        request, response, error);
}

void URLConnection::sendAsynchronousRequest(http::Request request, std::shared_ptr<OperationQueue> queue,
                                            Completion completion) {
    Interceptors::run<AsyncSignature>(
        kClassName, "NSURLConnection::sendAsynchronousRequest",
        [](http::Request r, std::shared_ptr<OperationQueue> q, Completion done) {
            // The closure is mutable so that the queue and the completion can be moved on into the
            // operation below.
            DispatchQueue::global()->async([r = std::move(r), q = std::move(q), done = std::move(done)]() mutable {
                // Held by shared_ptr, so the operation can be copied without copying the body.
                auto result = std::make_shared<http::Result>(http::Exchange().perform(r));
                // With no queue the completion runs right here, on the global queue's worker.
                if (!q) {
                    if (done) done(result->response, result->body, result->error);
                    return;
                }
                // The operation holds its queue until it has run.
                auto* target = q.get();
                // The raw pointer was taken beforehand because the capture moves q out and leaves
                // it null.
                target->addOperation([q = std::move(q), result, done = std::move(done)] {
                    if (done) done(result->response, result->body, result->error);
                });
            });
        },
        std::move(request), std::move(queue), std::move(completion));
}

}  // namespace platform

// --- The delegate form

namespace platform {

using InitSignature = void(URLConnection&, const http::Request&, const std::shared_ptr<URLConnectionDelegate>&, bool);
using InitStartingSignature = void(URLConnection&, const http::Request&, const std::shared_ptr<URLConnectionDelegate>&);
using MakerSignature = std::shared_ptr<URLConnection>(const http::Request&, const std::shared_ptr<URLConnectionDelegate>&);

std::shared_ptr<URLConnection> URLConnection::initWithRequest(const http::Request& request,
                                                              std::shared_ptr<URLConnectionDelegate> delegate,
                                                              bool startImmediately) {
    // A shared_ptr must own the object before setUp runs: start() calls shared_from_this(), which
    // throws on an object without an owner.
    std::shared_ptr<URLConnection> connection(new URLConnection());
    Interceptors::run<InitSignature>(
        kClassName, "NSURLConnection::initWithRequestDelegateStartImmediately",
        [](URLConnection& self, const http::Request& r, const std::shared_ptr<URLConnectionDelegate>& d, bool starts) {
            self.setUp(r, d, starts);
        },
        *connection, request, delegate, startImmediately);
    return connection;
}

std::shared_ptr<URLConnection> URLConnection::initWithRequest(const http::Request& request,
                                                              std::shared_ptr<URLConnectionDelegate> delegate) {
    std::shared_ptr<URLConnection> connection(new URLConnection());
    Interceptors::run<InitStartingSignature>(
        kClassName, "NSURLConnection::initWithRequestDelegate",
        [](URLConnection& self, const http::Request& r, const std::shared_ptr<URLConnectionDelegate>& d) {
            // Calls setUp itself instead of the three-argument overload, so one creation passes
            // through one interceptor name.
            self.setUp(r, d, true);
        },
        *connection, request, delegate);
    return connection;
}

std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(const http::Request& request,
                                                                    const std::shared_ptr<URLConnectionDelegate>& delegate) {
    // The maker goes on to the two-argument initWithRequest, so a single call here passes through
    // both names, one nested in the other.
    return Interceptors::run<MakerSignature>(
        kClassName, "NSURLConnection::connectionWithRequestDelegate",
        [](const http::Request& r, const std::shared_ptr<URLConnectionDelegate>& d) { return initWithRequest(r, d); },
        request, delegate);
}

URLConnection::~URLConnection() = default;

void URLConnection::setUp(const http::Request& request, std::shared_ptr<URLConnectionDelegate> delegate,
                          bool startImmediately) {
    request_ = request;
    delegate_ = std::move(delegate);
    // Has to come last: start() reads delegate_ at once and its worker reads request_ without a
    // lock.
    if (startImmediately) start();
}

void URLConnection::start() {
    // exchange() returns the earlier value, so of several calls just the first goes on. The
    // cancelled check comes first and leaves started_ untouched.
    if (cancelled_.load() || started_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        loop_ = RunLoop::currentShared();
    }
    // Asked here, on the starting thread, because the worker must not touch delegate_.
    const bool wantsProgress = delegate_ && delegate_->implementsDidSendBodyData();
    // The worker holds the connection until its exchange has ended.
    DispatchQueue::global()->async([self = shared_from_this(), wantsProgress] {
        // Wraps a delegate call for the loop. The delegate is looked up when the closure runs, not
        // when it is posted, so an event that finds it already let go does nothing.
        auto tell = [&self](std::function<void(URLConnection&, URLConnectionDelegate&)> call) {
            self->deliver([weak = std::weak_ptr<URLConnection>(self), call = std::move(call)] {
                const auto connection = weak.lock();
                // A copy runs: the call may cancel the connection, which lets the stored one go.
                if (const auto delegate = connection ? connection->delegate_ : nullptr) call(*connection, *delegate);
            });
        };
        http::Handlers handlers;
        if (wantsProgress)
            handlers.onBodySent = [&tell](std::int64_t now, std::int64_t soFar, std::int64_t expected) {
                tell([=](URLConnection& c, URLConnectionDelegate& d) { d.didSendBodyData(c, now, soFar, expected); });
            };
        handlers.onResponse = [&tell](const http::Response& response) {
            tell([response](URLConnection& c, URLConnectionDelegate& d) { d.didReceiveResponse(c, response); });
        };
        handlers.onData = [&tell](std::span<const std::uint8_t> chunk) {
            // The span does not own its bytes and the call runs later on the loop, so the chunk is
            // copied first.
            tell([bytes = Data(chunk.begin(), chunk.end())](URLConnection& c, URLConnectionDelegate& d) {
                d.didReceiveData(c, bytes);
            });
        };
        // Blocks the worker until the exchange has ended. The handlers refer to the local `tell`,
        // so they must not be called after this closure returns.
        http::Result result = self->exchange_.perform(self->request_, handlers);
        // The last call holds the connection, so that a caller that kept no reference still hears it.
        self->deliver([self, error = std::move(result.error)] {
            // Set before the delegate is told, so isDone() is already true inside the final call,
            // and also when there is no delegate.
            self->done_ = true;
            // The delegate is let go once the connection has ended.
            const auto delegate = std::exchange(self->delegate_, nullptr);
            if (!delegate) return;
            if (error) delegate->didFailWithError(*self, *error);
            else delegate->connectionDidFinishLoading(*self);
        });
    });
}

void URLConnection::cancel() {
    // The flag goes up before anything else, so events already queued on the loop are dropped from
    // here on. Later calls return at once.
    if (cancelled_.exchange(true)) return;
    exchange_.cancel();
    releaseDelegate();
}

void URLConnection::releaseDelegate() {
    // The pointer is copied under the lock and used after it, so nothing is posted with mutex_
    // held. No loop means the connection has not started, and the delegate can be dropped right
    // here.
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        loop = loop_;
    }
    // Dropped on the starting thread, the only one that touches it once started.
    if (!loop || loop->isCurrent()) delegate_ = nullptr;
    else loop->post([self = shared_from_this()] { self->delegate_ = nullptr; });
}

void URLConnection::deliver(std::function<void()> event) {
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        loop = loop_;
    }
    if (!loop) return;
    // Posted also once cancelled (and dropped there), so the loop wakes when the exchange has ended.
    loop->post([self = weak_from_this(), event = std::move(event)] {
        const auto connection = self.lock();
        // Checked when the event runs, not when it is posted: with three chunks queued, a cancel()
        // during the first drops the other two. The locked pointer keeps the connection alive
        // through the call.
        if (connection && !connection->cancelled_.load()) event();
    });
}

}  // namespace platform
