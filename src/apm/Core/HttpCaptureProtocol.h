// The agent's capture protocol: it takes every http and https request the loader hands it, runs it
// itself on an inner exchange (marked so that it is not taken again), passes every event on to the
// loader's client, keeps the first bytes of the body, and at the end gives the record store one
// transaction and, for failures and any status other than 200, one error record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/url_protocol.h"

class NetStatus;
class HttpCaptureProtocol;

// The protocol's questions about authentication and its log lines; every operation optional.
class HttpCaptureProtocolDelegate {
public:
    virtual ~HttpCaptureProtocolDelegate() = default;
    virtual std::optional<bool> canAuthenticateAgainstProtectionSpace(HttpCaptureProtocol&, const platform::http::ProtectionSpace&) {
        return std::nullopt;
    }
    virtual bool didReceiveAuthenticationChallenge(HttpCaptureProtocol&, const platform::http::AuthenticationChallenge&) {
        return false;
    }
    virtual bool didCancelAuthenticationChallenge(HttpCaptureProtocol&, const platform::http::AuthenticationChallenge&) {
        return false;
    }
    virtual bool logWithFormat(const HttpCaptureProtocol* protocol, const std::string& message) { return false; }
};

class HTTPProtocolDelegate : public HttpCaptureProtocolDelegate {
public:
    void registerURLProtocol();
    void unRegisterURLProtocol();
    std::optional<bool> canAuthenticateAgainstProtectionSpace(HttpCaptureProtocol&, const platform::http::ProtectionSpace&) override;
    bool didReceiveAuthenticationChallenge(HttpCaptureProtocol& protocol,
                                           const platform::http::AuthenticationChallenge& challenge) override;
    bool didCancelAuthenticationChallenge(HttpCaptureProtocol&, const platform::http::AuthenticationChallenge&) override;
    bool logWithFormat(const HttpCaptureProtocol* protocol, const std::string& message) override;
};

class HttpCaptureProtocol final : public platform::http::URLProtocol {
public:
    static constexpr const char* kRecursionKey = "com.orlan.vigil.HttpCaptureProtocol.recursive";
    using ChallengeCompletion =
        std::function<void(platform::http::ChallengeDisposition, const std::optional<platform::http::Credential>&)>;

    // The class object the loader asks (the same one every time).
    static const platform::http::ProtocolClassPtr& protocolClass();
    // Registers the class for the whole process.
    static void start();
    static void stop();
    static std::shared_ptr<HttpCaptureProtocolDelegate> delegate();
    static void setDelegate(std::shared_ptr<HttpCaptureProtocolDelegate> delegate);
    static void log(const HttpCaptureProtocol* protocol, const std::string& message);
    static bool canInitWithRequest(const platform::http::Request& request);
    static platform::http::Request canonicalRequestForRequest(const platform::http::Request& request);

    HttpCaptureProtocol(platform::http::Request request, platform::http::ProtocolClient& client);
    ~HttpCaptureProtocol() override;

    void startLoading() override;
    void stopLoading() override;

    // A challenge of the inner exchange: the delegate decides; a second one while one is pending is
    // cancelled. `completion` runs once with the outcome.
    void didReceiveAuthenticationChallenge(const platform::http::AuthenticationChallenge& challenge,
                                           ChallengeCompletion completion);
    void resolveAuthenticationChallenge(const platform::http::AuthenticationChallenge& challenge,
                                        const std::optional<platform::http::Credential>& credential);
    void cancelPendingChallenge();

    std::int64_t statusCode() const { return statusCode_; }

private:
    void addHTTPHarvest(const std::optional<platform::Error>& error);

    std::mutex mutex_;
    std::optional<platform::http::AuthenticationChallenge> pendingChallenge_;
    ChallengeCompletion pendingChallengeCompletionHandler_;
    double startTime_ = 0;
    double duration_ = 0;
    platform::Data receivedData_;
    std::int64_t statusCode_ = 0;
    std::shared_ptr<platform::http::Exchange> task_;
    std::shared_ptr<NetStatus> netStatus_;
};
