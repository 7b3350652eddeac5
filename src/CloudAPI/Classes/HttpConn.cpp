#include "CloudAPI/Classes/HttpConn.h"

#include <cstdio>

#include "CloudAPI/Classes/DataflowHelper.h"

namespace {

bool isSuccessStatus(std::int64_t status) { return status >= 200 && status <= 299; }

// Statuses whose body may carry the server's error element; the answer reading decides.
bool passesStatus(std::int64_t status) {
    return status == 0 || isSuccessStatus(status) || status == 400 || status == 410 || status == 500;
}

}  // namespace

CloudAPIError HttpConn::executeRequest(const platform::http::Request& request, platform::Data* outStream,
                                       HttpConnDelegate* delegate) {
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || state_ != State::Idle) {
            state_ = State::Ended;
            return CloudAPIError::errorWithCode(CloudAPIError::kUserCancelled);
        }
        state_ = State::Running;
    }

    auto& dataflow = DataflowHelper::instance();
    std::int64_t kept = 0;
    bool overflowed = false;   // the answer passed its cap: the exchange is ended and the answer dropped
    platform::http::Handlers handlers;
    handlers.onBodySent = [&](std::int64_t now, std::int64_t soFar, std::int64_t expected) {
        if (delegate) delegate->connectionDidSendBodyData(*this, now, soFar, expected);
        dataflow.addUploadDataflow(now);
    };
    handlers.onResponse = [&](const platform::http::Response& response) {
        {
            std::lock_guard lock(mutex_);
            statusCode_ = response.status;
        }
        if (delegate) delegate->connectionDidReceiveResponse(*this, response);
    };
    handlers.onData = [&](std::span<const std::uint8_t> chunk) {
        if (delegate && delegate->implementsDidReceiveData() && isSuccessStatus(getLastStatusCode()))
            delegate->connectionDidReceiveData(*this, chunk);
        else if (outStream && !overflowed) {
            kept += static_cast<std::int64_t>(chunk.size());
            if (kept > kMaxAnswerBytes) {
                overflowed = true;
                platform::Data().swap(*outStream);
                exchange_.cancel();
            } else {
                outStream->insert(outStream->end(), chunk.begin(), chunk.end());
            }
        }
        dataflow.addDownloadDataflow(static_cast<std::int64_t>(chunk.size()));
    };

    if (delegate) delegate->connectionWillSendRequest(*this, request);
    platform::http::Result result = exchange_.perform(request, handlers);
    if (overflowed) {
        platform::Error tooLarge{platform::http::kErrorDomain, platform::http::kErrorDataLengthExceedsMaximum, {}};
        tooLarge.userInfo.set(platform::Error::kLocalizedDescriptionKey, std::string("the answer is larger than allowed"));
        tooLarge.userInfo.set(platform::http::kFailingURLKey, request.url);
        result.error = std::move(tooLarge);
    }
    dataflow.addUploadDataflow(result.traffic.headerBytesSent);
    dataflow.addDownloadDataflow(result.traffic.headerBytesReceived);

    CloudAPIError error;
    const bool cancelled = result.error && result.error->code == platform::http::kErrorCancelled;
    if (cancelled) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kUserCancelled);
    } else if (result.error) {
        if (delegate) delegate->connectionDidFailWithError(*this, *result.error);
        std::fprintf(stderr, "connection error %s\n", result.error->localizedDescription().c_str());
        error = CloudAPIError::errorWithCode(result.error->code == platform::http::kErrorTimedOut
                                                 ? CloudAPIError::kRequestTimeOut
                                                 : CloudAPIError::kRequestConnectFail);
    } else if (delegate) {
        delegate->connectionDidFinishLoading(*this);
    }

    std::lock_guard lock(mutex_);
    state_ = State::Ended;
    if (!cancelled && result.error) lastError_ = result.error;
    if (!passesStatus(statusCode_)) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    return error;
}

void HttpConn::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (state_ == State::Running) exchange_.cancel();
}

bool HttpConn::isRunning() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Running;
}

std::int64_t HttpConn::getLastStatusCode() const {
    std::lock_guard lock(mutex_);
    return statusCode_;
}

std::optional<platform::Error> HttpConn::getLastConnectionError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}
