#include "account/sso/AurinAccountRequest.h"

#include <atomic>

#include "account/sso/AurinAccountParam.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/net/http.h"

namespace {

constexpr double kTimeoutSeconds = 30;
// The platform's error of an answer that is no JSON.
constexpr const char* kJsonErrorDomain = "NSCocoaErrorDomain";
constexpr int kJsonErrorCode = 3840;

}  // namespace

struct AurinAccountRequest::Connection {
    platform::http::Exchange exchange;
    std::atomic<bool> cancelled{false};
};

std::shared_ptr<AurinAccountRequest> AurinAccountRequest::requestWithURL(
    std::string url, std::string httpMethod, platform::Dictionary params, std::string tag,
    std::weak_ptr<AurinAccountRequestDelegate> delegate) {
    std::shared_ptr<AurinAccountRequest> request(new AurinAccountRequest);
    request->url_ = std::move(url);
    request->httpMethod_ = std::move(httpMethod);
    request->params_ = std::move(params);
    request->tag_ = std::move(tag);
    request->delegate_ = std::move(delegate);
    return request;
}

AurinAccountRequest::~AurinAccountRequest() { disconnect(); }

void AurinAccountRequest::setAppKey(std::string appKey, std::string appSecret) {
    appKey_ = std::move(appKey);
    appSecret_ = std::move(appSecret);
}

platform::Dictionary AurinAccountRequest::getRequestParams() const {
    return bParamsEncrypto_ ? AurinAccountParam::getRequestParams(params_, appKey_, appSecret_) : params_;
}

std::string AurinAccountRequest::getFullUrl() const {
    return AurinAccountParam::serializeURL(url_, getRequestParams(), httpMethod_);
}

void AurinAccountRequest::connect() {
    disconnect();
    const platform::Dictionary params = getRequestParams();
    platform::http::Request request;
    request.url = AurinAccountParam::serializeURL(url_, params, httpMethod_);
    request.method = httpMethod_;
    request.timeoutSeconds = kTimeoutSeconds;
    if (platform::text::uppercase(httpMethod_) == "POST") {
        const platform::Dictionary pic = AurinAccountParam::getRequestPicDataParams(params_);
        platform::Data body = AurinAccountParam::getBodyData(params, pic);
        if (!pic.empty()) AurinAccountParam::setRequest(request, body);
        request.body = std::move(body);
    }

    auto connection = std::make_shared<Connection>();
    connection_ = connection;
    std::shared_ptr<platform::RunLoop> loop = platform::RunLoop::currentShared();
    platform::DispatchQueue::global()->async(
        [self = shared_from_this(), connection, loop, request = std::move(request)]() mutable {
            auto result = std::make_shared<platform::http::Result>(connection->exchange.perform(request));
            loop->post([self = std::move(self), connection, result] {
                if (connection->cancelled) return;
                self->connection_.reset();
                if (result->error) {
                    self->failedWithError(*result->error);
                } else {
                    self->handleResponseData(result->body);
                }
            });
        });
}

void AurinAccountRequest::disconnect() {
    if (!connection_) return;
    connection_->cancelled = true;
    connection_->exchange.cancel();
    connection_.reset();
}

void AurinAccountRequest::handleResponseData(const platform::Data& data) {
    const auto parsed = platform::Value::fromJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed) {
        failedWithError(platform::Error{kJsonErrorDomain, kJsonErrorCode,
                                        {{platform::Error::kLocalizedDescriptionKey, "The data is not valid JSON."}}});
        return;
    }
    if (auto delegate = delegate_.lock()) delegate->requestDidFinishLoadingWithResult(*this, *parsed, tag_);
    if (auto delegate = delegate_.lock()) delegate->requestDidFinishLoadingWithDataResult(*this, data, tag_);
}

void AurinAccountRequest::failedWithError(const platform::Error& error) {
    if (auto delegate = delegate_.lock()) delegate->requestDidFailWithError(*this, error, tag_);
}
