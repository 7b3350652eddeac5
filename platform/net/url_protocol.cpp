/*
 * Keeps the process-wide list of protocol classes, makes session configurations, runs session
 * tasks and decides authentication challenges. The upload makers pass through Interceptors, shape
 * the request with uploadRequest and end in dataTaskWithRequest, which builds a task but sends
 * nothing. resume() moves the task to a global queue worker, completes a copy of the request from
 * the session's settings and performs it, and finish() carries the result to the session's
 * delegate queue. The task holds its session strongly, so the configuration, delegate and queue
 * stay reachable until the result is delivered.
 */
#include "platform/net/url_protocol.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/net/url_parts.h"

namespace platform::http {
namespace {

// `any` mirrors whether classes is non-empty. It is written with the mutex held and read without
// it, so a check for an empty list needs no lock.
struct Registry {
    std::mutex mutex;
    std::vector<ProtocolClassPtr> classes;   // asked first to last
    std::atomic<bool> any{false};

    static Registry& instance() {
        // Allocated once and not destroyed, so it stays usable while other static objects are torn
        // down at exit.
        static auto* registry = new Registry();
        return *registry;
    }
};

}  // namespace

void registerProtocolClass(ProtocolClassPtr protocolClass) {
    if (!protocolClass) return;
    auto& registry = Registry::instance();
    std::lock_guard lock(registry.mutex);
    // Erasing first keeps the list free of duplicates and makes a repeated registration move the
    // class to the front: with A, B listed, registering B again gives B, A.
    std::erase(registry.classes, protocolClass);
    registry.classes.insert(registry.classes.begin(), std::move(protocolClass));
    registry.any.store(true, std::memory_order_release);
}

void unregisterProtocolClass(const ProtocolClassPtr& protocolClass) {
    auto& registry = Registry::instance();
    std::lock_guard lock(registry.mutex);
    // A class that is not in the list changes nothing. The flag is then computed afresh, since
    // others may remain.
    std::erase(registry.classes, protocolClass);
    registry.any.store(!registry.classes.empty(), std::memory_order_release);
}

// Returns a copy, so callers can run canInit without holding the mutex; a canInit that registers
// or unregisters a class therefore does not deadlock.
std::vector<ProtocolClassPtr> registeredProtocolClasses() {
    auto& registry = Registry::instance();
    std::lock_guard lock(registry.mutex);
    return registry.classes;
}

bool anyProtocolClassRegistered() { return Registry::instance().any.load(std::memory_order_acquire); }

// The caller's own list is asked before the registered classes, and the first class that accepts
// wins. Null entries are skipped in `first`, but need no check in the registry, which refuses them
// on registration. Null is returned when no class accepts.
ProtocolClassPtr protocolClassFor(const Request& request, const std::vector<ProtocolClassPtr>& first) {
    for (const auto& protocolClass : first)
        if (protocolClass && protocolClass->canInit && protocolClass->canInit(request)) return protocolClass;
    // Spares the lock and the copy of the list when nothing is registered.
    if (!anyProtocolClassRegistered()) return nullptr;
    // Walks a snapshot, so a class unregistered by another thread meanwhile can still be chosen.
    for (const auto& protocolClass : registeredProtocolClasses())
        if (protocolClass->canInit && protocolClass->canInit(request)) return protocolClass;
    return nullptr;
}

Request canonicalRequest(const Request& request) {
    Request canonical = request;
    const auto parts = url::parse(request.url);
    if (!parts) return canonical;
    const auto origin = parts->origin();
    // Index of the host within origin: for "https" 5 + 3 = 8. origin() leaves out the user
    // information, so it is put back at this point.
    const auto hostStart = parts->scheme.size() + 3;
    canonical.url = origin.substr(0, hostStart) + (parts->credentials ? parts->userInfo + "@" : "") +
                    origin.substr(hostStart) + parts->pathAndQuery();
    if (!parts->fragment.empty()) canonical.url += "#" + parts->fragment;
    return canonical;
}

// --- Session configurations

SessionConfiguration SessionConfiguration::defaultSessionConfiguration() {
    return Interceptors::run<SessionConfiguration()>(kClassName, "NSURLSessionConfiguration::defaultSessionConfiguration",
                                                     [] { return SessionConfiguration{}; });
}

SessionConfiguration SessionConfiguration::ephemeralSessionConfiguration() {
    return Interceptors::run<SessionConfiguration()>(
        kClassName, "NSURLSessionConfiguration::ephemeralSessionConfiguration",
        [] { return SessionConfiguration{Kind::Ephemeral, {}, {}, {}}; });
}

SessionConfiguration SessionConfiguration::backgroundSessionConfigurationWithIdentifier(const std::string& identifier) {
    return Interceptors::run<SessionConfiguration(const std::string&)>(
        kClassName, "NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier",
        [](const std::string& id) { return SessionConfiguration{Kind::Background, id, {}, {}}; }, identifier);
}

// --- Sessions and tasks

std::shared_ptr<URLSession> URLSession::create(SessionConfiguration configuration, std::shared_ptr<SessionDelegate> delegate,
                                               std::shared_ptr<DispatchQueue> delegateQueue) {
    // The session must be owned by a shared_ptr, because dataTaskWithRequest calls
    // shared_from_this().
    std::shared_ptr<URLSession> session(new URLSession());
    session->configuration_ = std::move(configuration);
    session->delegate_ = std::move(delegate);
    // Without a delegate queue, completions and the final delegate call run on the global queue.
    session->queue_ = delegateQueue ? std::move(delegateQueue) : DispatchQueue::global();
    return session;
}

// The task is returned idle; nothing is sent until resume().
std::shared_ptr<SessionTask> URLSession::dataTaskWithRequest(Request request, SessionTask::Completion completion) {
    return std::shared_ptr<SessionTask>(new SessionTask(shared_from_this(), std::move(request), std::move(completion)));
}

namespace {

Request uploadRequest(const Request& request, Body body) {
    Request upload = request;
    upload.body = std::move(body);
    // GET becomes POST because the request now carries a body; another method, such as PUT, stays.
    if (upload.method == "GET") upload.method = "POST";
    return upload;
}

}  // namespace

std::shared_ptr<SessionTask> URLSession::uploadTaskWithRequestFromData(const Request& request, const Data& body,
                                                                       const SessionTask::Completion& completion) {
    return Interceptors::run<std::shared_ptr<SessionTask>(URLSession&, const Request&, const Data&,
                                                          const SessionTask::Completion&)>(
        kClassName, "NSURLSession::uploadTaskWithRequestFromData",
        [](URLSession& self, const Request& r, const Data& data, const SessionTask::Completion& done) {
            return self.dataTaskWithRequest(uploadRequest(r, data), done);
        },
        *this, request, body, completion);
}

std::shared_ptr<SessionTask> URLSession::uploadTaskWithRequestFromFile(const Request& request, const std::string& filePath,
                                                                       const SessionTask::Completion& completion) {
    return Interceptors::run<std::shared_ptr<SessionTask>(URLSession&, const Request&, const std::string&,
                                                          const SessionTask::Completion&)>(
        kClassName, "NSURLSession::uploadTaskWithRequestFromFile",
        [](URLSession& self, const Request& r, const std::string& path, const SessionTask::Completion& done) {
            // Just the path goes into the body here; this method does not open the file.
            return self.dataTaskWithRequest(uploadRequest(r, FileBody{path, 0, std::nullopt}), done);
        },
        *this, request, filePath, completion);
}

std::shared_ptr<SessionTask> URLSession::uploadTaskWithStreamedRequest(const Request& request,
                                                                       const SessionTask::Completion& completion) {
    return Interceptors::run<std::shared_ptr<SessionTask>(URLSession&, const Request&, const SessionTask::Completion&)>(
        kClassName, "NSURLSession::uploadTaskWithStreamedRequest",
        [](URLSession& self, const Request& r, const SessionTask::Completion& done) {
            auto task = self.dataTaskWithRequest(uploadRequest(r, std::monostate{}), done);
            // The body is left empty until resume() asks the delegate for a stream. The flag is
            // set before the task is handed out, so resume() cannot miss it.
            task->streamsBody_ = true;
            return task;
        },
        *this, request, completion);
}

// The exchange exists from construction on, so cancel() has something to act on even before
// resume().
SessionTask::SessionTask(std::shared_ptr<URLSession> session, Request request, Completion completion)
    : session_(std::move(session)), request_(std::move(request)), completion_(std::move(completion)),
      exchange_(std::make_shared<Exchange>()) {}

void SessionTask::resume() {
    // A task runs once; later calls do nothing.
    if (resumed_.exchange(true)) return;
    // The worker's reference keeps the task, and through it the session, alive when the caller
    // drops both.
    auto self = shared_from_this();
    DispatchQueue::global()->async([self] {
        URLSession& session = *self->session_;
        self->exchange_->setProtocolClasses(session.configuration().protocolClasses);
        // The body, properties and timeout are set on this copy, so request_ stays as it was
        // given.
        Request request = self->request_;
        if (self->streamsBody_) {
            std::optional<StreamBody> stream;
            // The delegate is asked on the worker, not on the delegate queue, so it must be ready
            // for calls from another thread.
            if (session.delegate()) stream = session.delegate()->needNewBodyStream(session, *self);
            // No delegate, no stream or a stream without a reader ends the task before the
            // exchange runs. The failure still goes through finish(), so the caller hears of it in
            // the usual way.
            if (!stream || !stream->read) {
                Error error{kErrorDomain, kErrorRequestBodyStreamExhausted, {}};
                error.userInfo.set(Error::kLocalizedDescriptionKey, std::string("the upload has no body stream"));
                error.userInfo.set(kFailingURLKey, request.url);
                self->finish(Result{std::nullopt, std::move(error), {}, {}});
                return;
            }
            request.body = std::move(*stream);
        }
        // Lets code that is given the request find its task and session. Both are strong
        // references, so a request copy that is kept keeps them alive too.
        request.properties.set("NSURLSessionTask", std::static_pointer_cast<Object>(self));
        request.properties.set("NSURLSession", std::static_pointer_cast<Object>(self->session_));
        // The session's timeout applies just where the request sets none.
        if (!request.timeoutSeconds) request.timeoutSeconds = session.configuration().timeoutSeconds;
        Handlers handlers;
        if (session.delegate() && session.delegate()->implementsDidSendBodyData())
            handlers.onBodySent = [self](std::int64_t now, std::int64_t soFar, std::int64_t expected) {
                // Progress is reported straight from the exchange, not through the delegate queue
                // as the final call is, so the delegate may be called from different threads.
                self->session_->delegate()->didSendBodyData(*self->session_, *self, now, soFar, expected);
            };
        self->finish(self->exchange_->perform(request, handlers));
    });
}

// Exactly one side is told: the completion if there is one, otherwise the delegate. With neither,
// the result is dropped.
void SessionTask::finish(Result result) {
    session_->delegateQueue()->async([self = shared_from_this(), result = std::move(result)] {
        if (self->completion_) self->completion_(result.body, result.response, result.error);
        else if (const auto& delegate = self->session_->delegate())
            delegate->didCompleteWithError(*self->session_, *self, result.error);
    });
}

// Keeps no state of its own. For a resumed task, whatever perform() then returns still reaches
// finish(), so the completion or the delegate is told after a cancel too.
void SessionTask::cancel() { exchange_->cancel(); }

// --- Challenges

bool challengeProceeds(const AuthenticationChallenge& challenge, ChallengeDisposition disposition,
                       const std::optional<Credential>& credential) {
    switch (disposition) {
    case ChallengeDisposition::CancelChallenge: return false;
    case ChallengeDisposition::PerformDefaultHandling: {
        // Default handling turns on the server trust: a challenge without one proceeds, and one
        // with it needs a valid evaluation.
        const auto& trust = challenge.protectionSpace.serverTrust;
        return !trust || trust->evaluatedValid;
    }
    case ChallengeDisposition::UseCredential:
        if (!credential) return false;
        // A trust in the credential decides alone: if its evaluation failed, the answer is false
        // even when a user name is present.
        if (credential->trust) return credential->trust->evaluatedValid;
        // Without a trust the credential needs a user name; the password is not looked at.
        return !credential->user.empty();
    }
    // Reached just for a value outside the listed cases, which does not proceed.
    return false;
}

}  // namespace platform::http
