#include "platform/net/url_connection.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/operation_queue.h"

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
            DispatchQueue::global()->async([r = std::move(r), q = std::move(q), done = std::move(done)]() mutable {
                auto result = std::make_shared<http::Result>(http::Exchange().perform(r));
                if (!q) {
                    if (done) done(result->response, result->body, result->error);
                    return;
                }
                // The operation holds its queue until it has run.
                auto* target = q.get();
                target->addOperation([q = std::move(q), result, done = std::move(done)] {
                    if (done) done(result->response, result->body, result->error);
                });
            });
        },
        std::move(request), std::move(queue), std::move(completion));
}

}  // namespace platform
