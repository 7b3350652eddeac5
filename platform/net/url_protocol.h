// Interception of the process's HTTP traffic. A protocol class says which requests it takes; the
// loader (every http::Exchange, and so every form of request built on it) asks the classes of its
// session configuration, then the process-wide registry, in order, and hands the request to the
// first that accepts it. The protocol object runs the request itself (normally as an inner exchange
// whose request carries a mark that makes it decline it) and tells its client what happened.
// While no class is registered and the exchange has no configuration classes, perform() pays one
// atomic load for this.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/object.h"
#include "platform/net/http.h"

namespace platform {
class DispatchQueue;
}

namespace platform::http {

// The general error domain and its "user cancelled" code, which a protocol reports after a redirect.
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr int kCocoaUserCancelled = 3072;

enum class CacheStoragePolicy { Allowed = 0, AllowedInMemoryOnly = 1, NotAllowed = 2 };

// What a protocol object tells the loader, on the thread that started it.
class ProtocolClient {
public:
    virtual ~ProtocolClient() = default;
    // The request was redirected to `request`; the loader follows it when the original request does.
    virtual void wasRedirectedToRequest(const Request& request, const Response& redirectResponse) = 0;
    virtual void didReceiveResponse(const Response& response, CacheStoragePolicy policy) = 0;
    virtual void didLoadData(std::span<const std::uint8_t> chunk) = 0;
    virtual void didSendBodyData(std::int64_t bytesNow, std::int64_t bytesSoFar, std::int64_t bytesExpected) = 0;
    virtual void didFinishLoading() = 0;
    virtual void didFailWithError(const Error& error) = 0;
    // Bytes on the wire of the protocol's own exchanges (traffic accounting).
    virtual void addTraffic(const Traffic& traffic) = 0;
};

// One request's protocol object. startLoading() runs the request to its end on the calling thread
// (the client thread); stopLoading() may come from another thread and must end it promptly.
class URLProtocol {
public:
    URLProtocol(Request request, ProtocolClient& client) : request_(std::move(request)), client_(client) {}
    virtual ~URLProtocol() = default;
    URLProtocol(const URLProtocol&) = delete;
    URLProtocol& operator=(const URLProtocol&) = delete;

    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;

    const Request& request() const { return request_; }
    ProtocolClient& client() const { return client_; }

private:
    Request request_;
    ProtocolClient& client_;
};

struct ProtocolClass {
    std::string name{};
    std::function<bool(const Request&)> canInit{};
    // The canonical form of an accepted request (unset: canonicalRequest()).
    std::function<Request(const Request&)> canonical{};
    std::function<std::unique_ptr<URLProtocol>(Request request, ProtocolClient& client)> make{};
};
using ProtocolClassPtr = std::shared_ptr<const ProtocolClass>;

// The process-wide registry: the latest registered class is asked first. Registering a class
// already there moves it to the front.
void registerProtocolClass(ProtocolClassPtr protocolClass);
void unregisterProtocolClass(const ProtocolClassPtr& protocolClass);
std::vector<ProtocolClassPtr> registeredProtocolClasses();
// One atomic load: whether the registry holds any class.
bool anyProtocolClassRegistered();

// The first class that takes the request: the given list in order, then the registry.
ProtocolClassPtr protocolClassFor(const Request& request, const std::vector<ProtocolClassPtr>& first);

// A request in its canonical form: scheme and host in lower case, a default port removed, an empty
// path made "/".
Request canonicalRequest(const Request& request);

// --- Session configurations, sessions and upload tasks

// A session configuration's protocol list is asked before the registry. The three factories run
// through Interceptors under "NSURLSessionConfiguration::defaultSessionConfiguration",
// "NSURLSessionConfiguration::ephemeralSessionConfiguration" and
// "NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier" (signatures
// SessionConfiguration() and SessionConfiguration(const std::string&)).
struct SessionConfiguration {
    static constexpr const char* kClassName = "NSURLSessionConfiguration";
    enum class Kind { Default, Ephemeral, Background };

    Kind kind = Kind::Default;
    std::string identifier{};   // background sessions
    std::vector<ProtocolClassPtr> protocolClasses{};
    std::optional<double> timeoutSeconds{};

    static SessionConfiguration defaultSessionConfiguration();
    static SessionConfiguration ephemeralSessionConfiguration();
    static SessionConfiguration backgroundSessionConfigurationWithIdentifier(const std::string& identifier);
};

class URLSession;
class SessionTask;

// Optional operations; held strongly by the session while it lives. Progress and the body stream are
// asked on the task's worker; the end of a task without a completion block reaches
// didCompleteWithError on the session's delivery queue.
class SessionDelegate : public Object {
public:
    // Whether didSendBodyData is answered (the capture asks before it forwards progress).
    virtual bool implementsDidSendBodyData() const { return false; }
    virtual void didSendBodyData(URLSession& session, SessionTask& task, std::int64_t bytesSent,
                                 std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) {}
    // The body of a streamed upload task, asked when the task starts; none fails the task with
    // kErrorRequestBodyStreamExhausted.
    virtual std::optional<StreamBody> needNewBodyStream(URLSession& session, SessionTask& task) { return std::nullopt; }
    virtual void didCompleteWithError(URLSession& session, SessionTask& task, const std::optional<Error>& error) {}
};

// One exchange of a session, run on a worker when resumed; progress reaches the delegate and the
// completion (or, without one, the delegate's didCompleteWithError) the session's delivery queue (a
// global queue when none was given).
// While it runs, its request carries the task and its session under "NSURLSessionTask" and
// "NSURLSession" among its properties (for a protocol that reports on the task's behalf).
class SessionTask : public Object, public std::enable_shared_from_this<SessionTask> {
public:
    using Completion = std::function<void(const Data& body, const std::optional<Response>& response,
                                          const std::optional<Error>& error)>;
    void resume();
    void cancel();
    const Request& request() const { return request_; }
    // Whether the body comes from the delegate's needNewBodyStream.
    bool streamsBody() const { return streamsBody_; }

private:
    friend class URLSession;
    SessionTask(std::shared_ptr<URLSession> session, Request request, Completion completion);
    void finish(Result result);

    std::shared_ptr<URLSession> session_;
    Request request_;
    Completion completion_;
    std::shared_ptr<Exchange> exchange_;
    std::atomic<bool> resumed_{false};
    bool streamsBody_ = false;
};

// Upload tasks run through Interceptors, so a hook may mark the request first:
//   "NSURLSession::uploadTaskWithRequestFromData"
//       std::shared_ptr<SessionTask>(URLSession&, const Request&, const Data&, const SessionTask::Completion&)
//   "NSURLSession::uploadTaskWithRequestFromFile"
//       std::shared_ptr<SessionTask>(URLSession&, const Request&, const std::string&, const SessionTask::Completion&)
//   "NSURLSession::uploadTaskWithStreamedRequest"
//       std::shared_ptr<SessionTask>(URLSession&, const Request&, const SessionTask::Completion&)
// An upload whose request says "GET" is sent as "POST". The request's own body is replaced by the
// data, the file or the delegate's stream.
class URLSession : public Object, public std::enable_shared_from_this<URLSession> {
public:
    static constexpr const char* kClassName = "NSURLSession";
    static std::shared_ptr<URLSession> create(SessionConfiguration configuration,
                                              std::shared_ptr<SessionDelegate> delegate = nullptr,
                                              std::shared_ptr<DispatchQueue> delegateQueue = nullptr);

    const SessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<SessionDelegate>& delegate() const { return delegate_; }
    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return queue_; }

    std::shared_ptr<SessionTask> dataTaskWithRequest(Request request, SessionTask::Completion completion);
    std::shared_ptr<SessionTask> uploadTaskWithRequestFromData(const Request& request, const Data& body,
                                                               const SessionTask::Completion& completion = {});
    // The file is read while it is sent; one that cannot be read fails the task with kErrorFileDoesNotExist.
    std::shared_ptr<SessionTask> uploadTaskWithRequestFromFile(const Request& request, const std::string& filePath,
                                                               const SessionTask::Completion& completion = {});
    std::shared_ptr<SessionTask> uploadTaskWithStreamedRequest(const Request& request,
                                                               const SessionTask::Completion& completion = {});

private:
    URLSession() = default;
    SessionConfiguration configuration_;
    std::shared_ptr<SessionDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
};

// --- Authentication challenges

// The outcome of the platform's own evaluation of a server's certificate chain and host.
struct ServerTrust {
    std::string host{};
    bool evaluatedValid = false;
};

struct ProtectionSpace {
    std::string host{};
    int port = 0;
    std::string authenticationMethod{};   // "NSURLAuthenticationMethodServerTrust", ...
    std::optional<ServerTrust> serverTrust{};
};

struct AuthenticationChallenge {
    ProtectionSpace protectionSpace{};
    int previousFailureCount = 0;
};

struct Credential {
    std::optional<ServerTrust> trust{};   // a credential made from a server trust
    std::string user{};
    std::string password{};
    static Credential forTrust(const ServerTrust& trust) { return Credential{trust, {}, {}}; }
};

enum class ChallengeDisposition { UseCredential = 0, PerformDefaultHandling = 1, CancelChallenge = 2 };

// Whether the exchange goes on after a challenge was resolved so. A credential made from a server
// trust is honoured only when that trust evaluated valid: accepting a trust as presented never
// weakens the certificate checks.
bool challengeProceeds(const AuthenticationChallenge& challenge, ChallengeDisposition disposition,
                       const std::optional<Credential>& credential);

}  // namespace platform::http
