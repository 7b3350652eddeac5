#include "apm/Core/HttpCaptureProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/VigilLoadHooks.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text.h"
#include "platform/foundation/thread.h"
#include "platform/net/url_connection.h"
#include "platform/net/url_parts.h"

namespace http = platform::http;

namespace {

std::mutex gDelegateMutex;
std::shared_ptr<HttpCaptureProtocolDelegate> gDelegate;

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    const std::string scheme = url.substr(0, colon);
    const bool valid = std::ranges::all_of(scheme, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    return valid ? lowered(scheme) : std::string();
}

// The address a "Location" names, resolved against the request's.
std::string resolved(const std::string& base, const std::string& location) {
    return platform::url::resolve(base, location).value_or(location);
}

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

http::CacheStoragePolicy cachePolicyFor(const http::Request& request, const http::Response& response) {
    static constexpr int kStorable[] = {200, 203, 206, 301, 304, 404, 410};
    if (std::ranges::find(kStorable, response.status) == std::end(kStorable)) return http::CacheStoragePolicy::NotAllowed;
    const std::string responseControl = lowered(response.headers.value("Cache-Control").value_or(""));
    const std::string requestControl = lowered(request.headers.value("Cache-Control").value_or(""));
    if (responseControl.find("no-store") != std::string::npos ||
        (requestControl.find("no-store") != std::string::npos && requestControl.find("no-cache") != std::string::npos))
        return http::CacheStoragePolicy::NotAllowed;
    return schemeOf(request.url) == "https" ? http::CacheStoragePolicy::AllowedInMemoryOnly : http::CacheStoragePolicy::Allowed;
}

}  // namespace

// --- HTTPProtocolDelegate

void HTTPProtocolDelegate::registerURLProtocol() {
    // The protocol holds its delegate weakly in spirit: the agent keeps this object for the process.
    HttpCaptureProtocol::setDelegate(std::shared_ptr<HttpCaptureProtocolDelegate>(this, [](HttpCaptureProtocolDelegate*) {}));
    HttpCaptureProtocol::start();
}

void HTTPProtocolDelegate::unRegisterURLProtocol() {
    HttpCaptureProtocol::stop();
    HttpCaptureProtocol::setDelegate(nullptr);
}

std::optional<bool> HTTPProtocolDelegate::canAuthenticateAgainstProtectionSpace(HttpCaptureProtocol&, const http::ProtectionSpace&) {
    return true;
}

bool HTTPProtocolDelegate::didReceiveAuthenticationChallenge(HttpCaptureProtocol& protocol,
                                                             const http::AuthenticationChallenge& challenge) {
    // A credential from the server trust: the loader honours it only when that trust evaluated valid.
    if (challenge.protectionSpace.serverTrust)
        protocol.resolveAuthenticationChallenge(challenge, http::Credential::forTrust(*challenge.protectionSpace.serverTrust));
    else
        protocol.resolveAuthenticationChallenge(challenge, std::nullopt);
    return true;
}

bool HTTPProtocolDelegate::didCancelAuthenticationChallenge(HttpCaptureProtocol&, const http::AuthenticationChallenge&) {
    return true;
}

bool HTTPProtocolDelegate::logWithFormat(const HttpCaptureProtocol* protocol, const std::string& message) {
    if (!APMUtil::isDebugLogEnable()) return true;
    char prefix[48];
    if (protocol) std::snprintf(prefix, sizeof prefix, "protocol %p ", static_cast<const void*>(protocol));
    else std::snprintf(prefix, sizeof prefix, "protocol ");
    APMUtil::log(std::string(prefix) + message);
    return true;
}

// --- HttpCaptureProtocol: class level

const http::ProtocolClassPtr& HttpCaptureProtocol::protocolClass() {
    static const http::ProtocolClassPtr cls = std::make_shared<const http::ProtocolClass>(http::ProtocolClass{
        "HttpCaptureProtocol", [](const http::Request& request) { return canInitWithRequest(request); },
        [](const http::Request& request) { return canonicalRequestForRequest(request); },
        [](http::Request request, http::ProtocolClient& client) -> std::unique_ptr<http::URLProtocol> {
            return std::make_unique<HttpCaptureProtocol>(std::move(request), client);
        }});
    return cls;
}

void HttpCaptureProtocol::start() { http::registerProtocolClass(protocolClass()); }
void HttpCaptureProtocol::stop() { http::unregisterProtocolClass(protocolClass()); }

std::shared_ptr<HttpCaptureProtocolDelegate> HttpCaptureProtocol::delegate() {
    std::lock_guard lock(gDelegateMutex);
    return gDelegate;
}

void HttpCaptureProtocol::setDelegate(std::shared_ptr<HttpCaptureProtocolDelegate> delegate) {
    std::lock_guard lock(gDelegateMutex);
    gDelegate = std::move(delegate);
}

void HttpCaptureProtocol::log(const HttpCaptureProtocol* protocol, const std::string& message) {
    if (!APMUtil::isDebugLogEnable()) return;
    if (auto d = delegate()) d->logWithFormat(protocol, message);
}

bool HttpCaptureProtocol::canInitWithRequest(const http::Request& request) {
    if (request.url.empty()) {
        log(nullptr, "decline request (malformed)");
        return false;
    }
    if (request.properties.at(kRecursionKey).toBool()) {
        log(nullptr, "decline request " + request.url + " (recursive)");
        return false;
    }
    const std::string scheme = schemeOf(request.url);
    if (scheme.empty()) {
        log(nullptr, "decline request " + request.url + " (no scheme)");
        return false;
    }
    if (scheme == "http" || scheme == "https") {
        log(nullptr, "accept request " + request.url);
        return true;
    }
    log(nullptr, "decline request " + request.url + " (scheme mismatch)");
    return false;
}

http::Request HttpCaptureProtocol::canonicalRequestForRequest(const http::Request& request) {
    http::Request canonical = http::canonicalRequest(request);
    log(nullptr, "canonicalized " + request.url + " to " + canonical.url);
    return canonical;
}

// --- One request

HttpCaptureProtocol::HttpCaptureProtocol(http::Request request, http::ProtocolClient& client)
    : URLProtocol(std::move(request), client) {
    log(this, "init for " + this->request().url);
}

HttpCaptureProtocol::~HttpCaptureProtocol() { log(this, "dealloc"); }

void HttpCaptureProtocol::startLoading() {
    netStatus_ = std::make_shared<NetStatus>();
    http::Request marked = request();
    marked.properties.set(kRecursionKey, true);
    const bool follows = request().followRedirects && (request().method == "GET" || request().method == "HEAD");
    marked.followRedirects = false;   // redirects come back here, to be told to the client
    startTime_ = platform::Clock::current().now();
    log(this, "start " + request().url);
    {
        std::lock_guard lock(mutex_);
        task_ = std::make_shared<http::Exchange>();
    }

    const auto& properties = request().properties;
    const auto sessionDelegate =
        std::dynamic_pointer_cast<http::SessionDelegate>(properties.at("VigilSessionDelegate").isObject()
                                                             ? properties.at("VigilSessionDelegate").object()
                                                             : nullptr);
    const auto session = std::dynamic_pointer_cast<http::URLSession>(
        properties.at("NSURLSession").isObject() ? properties.at("NSURLSession").object() : nullptr);

    const auto markedObject = [&properties](const char* key) -> std::shared_ptr<platform::Object> {
        const auto reference = std::dynamic_pointer_cast<VigilWeakReference>(
            properties.at(key).isObject() ? properties.at(key).object() : nullptr);
        return reference ? reference->target.lock() : nullptr;
    };
    const auto connection = std::dynamic_pointer_cast<platform::URLConnection>(markedObject("VigilConnection"));
    const auto connectionDelegate =
        std::dynamic_pointer_cast<platform::URLConnectionDelegate>(markedObject("VigilConnectionDelegate"));

    std::optional<http::Response> redirect;
    http::Handlers handlers;
    handlers.onBodySent = [&](std::int64_t now, std::int64_t soFar, std::int64_t expected) {
        if (connection) {
            // Told on the connection's own thread, in order with its other calls.
            if (connectionDelegate && connectionDelegate->implementsDidSendBodyData())
                connection->deliver([connection, connectionDelegate, now, soFar, expected] {
                    connectionDelegate->didSendBodyData(*connection, now, soFar, expected);
                });
            return;
        }
        if (sessionDelegate && sessionDelegate->implementsDidSendBodyData() && session) {
            http::SessionTask* task = nullptr;
            if (const auto& t = properties.at("NSURLSessionTask"); t.isObject())
                task = dynamic_cast<http::SessionTask*>(t.object().get());
            if (task) {
                sessionDelegate->didSendBodyData(*session, *task, now, soFar, expected);
                return;
            }
        }
        client().didSendBodyData(now, soFar, expected);
    };
    handlers.onResponse = [&](const http::Response& response) {
        if (follows && isRedirect(response.status) && response.headers.contains("Location")) {
            redirect = response;
            return;
        }
        statusCode_ = response.status;
        const auto policy = cachePolicyFor(request(), response);
        log(this, "received response " + std::to_string(response.status) + " / " + response.url +
                      " with cache storage policy " + std::to_string(int(policy)));
        receivedData_.clear();
        client().didReceiveResponse(response, policy);
    };
    handlers.onData = [&](std::span<const std::uint8_t> chunk) {
        if (redirect) return;
        log(this, "received " + std::to_string(chunk.size()) + " bytes of data");
        const std::uint64_t limit = URLRequestReporter::instance().getReportResponseBodyLimit();
        const std::uint64_t kept = receivedData_.size();
        const std::uint64_t room = kept >= limit ? 0 : limit - kept;
        receivedData_.insert(receivedData_.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(std::min<std::uint64_t>(room, chunk.size())));
        client().didLoadData(chunk);
    };

    std::shared_ptr<http::Exchange> task;
    {
        std::lock_guard lock(mutex_);
        task = task_;
    }
    http::Result result = task->perform(marked, handlers);
    client().addTraffic(result.traffic);

    if (redirect) {
        http::Request next = request();
        next.url = resolved(request().url, redirect->headers.value("Location").value_or(""));
        next.properties.remove(kRecursionKey);
        if (redirect->status == 303) {
            next.method = "GET";
            next.body = {};
        }
        log(this, "will redirect from " + request().url + " to " + next.url);
        client().wasRedirectedToRequest(next, *redirect);
        platform::Error cancelled{http::kCocoaErrorDomain, http::kCocoaUserCancelled, {}};
        cancelled.userInfo.set(platform::Error::kLocalizedDescriptionKey, "redirected");
        client().didFailWithError(cancelled);
        return;
    }
    if (result.error) {
        if (result.error->domain == http::kErrorDomain && result.error->code == http::kErrorCancelled) return;
        addHTTPHarvest(result.error);
        log(this, "error " + result.error->domain + " / " + std::to_string(result.error->code));
        client().didFailWithError(*result.error);
        return;
    }
    log(this, "success");
    client().didFinishLoading();
    addHTTPHarvest(std::nullopt);
}

void HttpCaptureProtocol::stopLoading() {
    cancelPendingChallenge();
    std::shared_ptr<http::Exchange> task;
    {
        std::lock_guard lock(mutex_);
        task = task_;
    }
    if (task) task->cancel();
}

void HttpCaptureProtocol::addHTTPHarvest(const std::optional<platform::Error>& error) {
    if (!APMUtil::shouldAddToHttpReportDatas(request())) return;
    duration_ = platform::Clock::current().now() - startTime_;
    const std::string url = APMUtil::redactedURL(request().url);
    const std::string appInfoText = APMUtil::describeArray(APMUtil::getAppInfo());
    auto& store = URLRequestReporter::instance().dataHarverster();

    auto transaction = std::make_shared<HttpTransaction>();
    transaction->url = url;
    transaction->carrier = netStatus_ ? netStatus_->getCarrier() : "Unknow";
    transaction->totalTime = duration_;
    transaction->statusCode = statusCode_;
    transaction->errorCode = error ? error->code : 0;
    if (const auto* body = std::get_if<platform::Data>(&request().body)) transaction->sentBytes = std::int64_t(body->size());
    transaction->receivedBytes = std::int64_t(receivedData_.size());
    transaction->appData = appInfoText;
    transaction->netStatus = netStatus_;
    store.addHttpTransaction(transaction);

    if (error || statusCode_ != 200) {
        auto record = std::make_shared<HttpError>();
        record->url = url;
        record->statusCode = statusCode_;
        record->errorTimes = 1;
        const std::string body(receivedData_.begin(), receivedData_.end());
        if (platform::text::isValidUtf8(body)) {
            const auto cut = HttpError::getHttpErrs(url, statusCode_, body);
            record->responseBody = cut->responseBody;
        }
        record->responseBodyEncoded = appInfoText;
        record->stackInfo = platform::Thread::currentName();
        record->netStatus = netStatus_;
        record->appData = APMUtil::arrayToJson(APMUtil::getAppInfo());
        store.addHttpError(record);
    }
}

// --- Challenges

void HttpCaptureProtocol::didReceiveAuthenticationChallenge(const http::AuthenticationChallenge& challenge,
                                                            ChallengeCompletion completion) {
    const auto d = delegate();
    const auto can = d ? d->canAuthenticateAgainstProtectionSpace(*this, challenge.protectionSpace) : std::nullopt;
    if (!can || !*can) {
        log(this, "cannot authenticate " + challenge.protectionSpace.authenticationMethod);
        completion(http::ChallengeDisposition::PerformDefaultHandling, std::nullopt);
        return;
    }
    log(this, "can authenticate " + challenge.protectionSpace.authenticationMethod);
    {
        std::lock_guard lock(mutex_);
        if (pendingChallenge_) {
            log(this, "challenge cancelled; other challenge pending");
            completion(http::ChallengeDisposition::CancelChallenge, std::nullopt);
            return;
        }
        pendingChallenge_ = challenge;
        pendingChallengeCompletionHandler_ = std::move(completion);
    }
    log(this, "challenge passed to delegate");
    d->didReceiveAuthenticationChallenge(*this, challenge);
}

void HttpCaptureProtocol::resolveAuthenticationChallenge(const http::AuthenticationChallenge& challenge,
                                                         const std::optional<http::Credential>& credential) {
    ChallengeCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (!pendingChallenge_ || pendingChallenge_->protectionSpace.host != challenge.protectionSpace.host ||
            pendingChallenge_->protectionSpace.authenticationMethod != challenge.protectionSpace.authenticationMethod) {
            log(this, "challenge resolution mismatch");
            return;
        }
        pendingChallenge_.reset();
        completion = std::move(pendingChallengeCompletionHandler_);
        pendingChallengeCompletionHandler_ = nullptr;
    }
    if (credential) completion(http::ChallengeDisposition::UseCredential, credential);
    else completion(http::ChallengeDisposition::PerformDefaultHandling, std::nullopt);
}

void HttpCaptureProtocol::cancelPendingChallenge() {
    std::optional<http::AuthenticationChallenge> pending;
    ChallengeCompletion completion;
    {
        std::lock_guard lock(mutex_);
        pending = std::move(pendingChallenge_);
        pendingChallenge_.reset();
        completion = std::move(pendingChallengeCompletionHandler_);
        pendingChallengeCompletionHandler_ = nullptr;
    }
    if (!pending) return;
    if (auto d = delegate(); d && d->didCancelAuthenticationChallenge(*this, *pending))
        log(this, "challenge cancellation passed to delegate");
    if (completion) completion(http::ChallengeDisposition::CancelChallenge, std::nullopt);
}
