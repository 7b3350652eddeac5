// The connection convenience calls over http::Exchange: a synchronous send with response and error
// slots, and an asynchronous one whose completion runs on an operation queue. Both are class
// operations run through Interceptors under "NSURLConnection::sendSynchronousRequest" and
// "NSURLConnection::sendAsynchronousRequest", so a monitor can time them.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/net/http.h"

namespace platform {

class OperationQueue;

class URLConnection {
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
};

}  // namespace platform
