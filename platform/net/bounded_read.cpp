/*
 * Runs an exchange while collecting its body, and cancels it when a chunk arrives after a fixed
 * deadline; silence between chunks is left to the idle time-out.
 */
#include "platform/net/bounded_read.h"

#include <cstdint>

#include "platform/foundation/clock.h"

namespace platform::http {

Result performWithin(Exchange& exchange, Request request, double seconds) {
    if (!request.timeoutSeconds) request.timeoutSeconds = seconds;
    // Must be filled in here: with onData set, the exchange applies no default cap of its own.
    if (!request.maxBodyBytes) request.maxBodyBytes = kMaxCollectedBodyBytes;
    const std::int64_t deadline = Clock::current().monotonicNanos() + std::int64_t(seconds * 1e9);
    bool late = false;
    Data body;
    Handlers handlers;
    handlers.onData = [&](std::span<const std::uint8_t> chunk) {
        if (late) return;
        if (Clock::current().monotonicNanos() >= deadline) {
            late = true;
            exchange.cancel();
            return;
        }
        body.insert(body.end(), chunk.begin(), chunk.end());
    };
    Result result = exchange.perform(request, handlers);
    result.body = std::move(body);
    // The cancellation made above would read as kErrorCancelled; `late` turns it into a time-out.
    // The partial body stays in the result.
    if (late) {
        Error error{kErrorDomain, kErrorTimedOut};
        error.userInfo.set(Error::kLocalizedDescriptionKey, "the answer did not come whole in time");
        error.userInfo.set(kFailingURLKey, request.url);
        result.error = std::move(error);
    }
    return result;
}

}  // namespace platform::http
