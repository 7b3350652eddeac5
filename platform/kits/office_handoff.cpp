#include "platform/kits/office_handoff.h"

#include <atomic>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "platform/crypto/crypto.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/text.h"
#include "platform/net/bounded_read.h"

namespace platform::kits {
namespace {

// Allocated once and never freed, so the mutex and the override below stay usable while other
// static objects are being destroyed.
std::mutex& officePortOverrideMutex() {
    static auto* const m = new std::mutex;
    return *m;
}
std::optional<int>& officePortOverride() {
    static auto* const port = new std::optional<int>;
    return *port;
}

}  // namespace

// The server's handlers capture a pointer to this object, so the server must be stopped, through
// stopLink, before the object goes away.
struct OfficeHandoff::Impl {
    mutable std::mutex mutex;
    std::string key;
    bool debug = false;
    int port = kDefaultPort;
    int bound = 0;
    int backgroundNotices = 0;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // The hand-off in progress.
    std::string session;
    std::string fileName;
    // Kept after a fetch, so the peer can read the file again until the next sendFile or a reset.
    Data fileBytes;
    // An owning reference: it keeps the delegate alive after "finished" or "aborted" too, until
    // the next sendFile or a reset replaces or drops it.
    std::shared_ptr<OfficeHandoffDelegate> delegate;

    // The delegate when the request carries the current session's token; null otherwise.
    std::shared_ptr<OfficeHandoffDelegate> delegateFor(const httplib::Request& req) {
        const std::string token = req.get_param_value("session");
        std::lock_guard lock(mutex);
        // The empty test matters because a missing parameter reads as an empty string, which would
        // otherwise equal the token of a link with no session.
        if (session.empty() || token != session) return nullptr;
        // Returns a copy, so the callback runs without the mutex and may itself call sendFile; the
        // copy keeps the delegate alive if that replaces it.
        return delegate;
    }

    // Starts the link when it does not run; false when it cannot listen.
    bool startLink(std::unique_lock<std::mutex>& lock) {
        // The caller holds the mutex. A running server keeps its port, so a new local port or
        // override takes effect when the link next starts, after a reset.
        if (server) return true;
        auto srv = std::make_unique<httplib::Server>();
        srv->Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string token = req.get_param_value("session");
            std::lock_guard l(mutex);
            if (session.empty() || token != session) {
                res.status = 403;
                return;
            }
            res.set_header("X-File-Name", percentOf(fileName));
            // The bytes are copied into the response under the lock, so a sendFile that follows
            // cannot change an answer already prepared. The name above is percent-encoded because
            // a header cannot carry arbitrary characters; receive() decodes it.
            res.set_content(std::string(fileBytes.begin(), fileBytes.end()), "application/octet-stream");
        });
        srv->Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
            const auto target = delegateFor(req);
            // A session started with a null delegate is answered 403 here as well, even with the
            // right token.
            if (!target) {
                res.status = 403;
                return;
            }
            const std::string kind = req.get_param_value("kind");
            if (kind == "data") {
                std::map<std::string, Data> dict;
                // The flag tells an empty file from no file: "body=1" with zero bytes gives a
                // "Body" entry of length 0, while no flag gives an empty map.
                if (req.get_param_value("body") == "1") dict["Body"] = Data(req.body.begin(), req.body.end());
                target->officeDidReceiveData(dict);
            } else if (kind == "finished") {
                target->officeDidFinish();
            } else if (kind == "error") {
                // The code travels in the query and the message in the body. A missing or
                // non-numeric code reads as 0.
                target->officeDidCloseWithError({std::atoi(req.get_param_value("code").c_str()), req.body});
            } else if (kind == "aborted") {
                target->officeDidAbort();
            } else {
                res.status = 400;
                return;
            }
            res.status = 200;
        });
        std::optional<int> forced;
        {
            std::lock_guard l(officePortOverrideMutex());
            forced = officePortOverride();
        }
        const int wanted = forced.value_or(port);
        // Binding on the calling thread reports a port in use at once, as -1. When 0 is wanted the
        // system picks the port, and got holds the actual number, which the launch URL needs.
        const int got = wanted == 0 ? srv->bind_to_any_port("127.0.0.1")
                                    : (srv->bind_to_port("127.0.0.1", wanted) ? wanted : -1);
        if (got <= 0) return false;
        server = std::move(srv);
        bound = got;
        lock.unlock();
        thread = std::thread([s = server.get()] { s->listen_after_bind(); });
        lock.lock();
        return true;
    }

    void stopLink() {
        std::unique_ptr<httplib::Server> srv;
        std::thread t;
        {
            std::lock_guard l(mutex);
            // Moving the pointers out under the lock lets one caller do the stopping; another
            // finds them empty. The server object keeps its address, so the thread can use it
            // until the join below, and it is destroyed after that.
            srv = std::move(server);
            t = std::move(thread);
            bound = 0;
        }
        if (srv) srv->stop();
        // The mutex is free by now, since handlers still finishing may need it. As this waits for
        // them, a delegate callback must not call reset().
        if (t.joinable()) t.join();
    }

    static std::string percentOf(const std::string& s) { return text::percentEncode(s); }
};

OfficeHandoff::OfficeHandoff() : impl_(std::make_unique<Impl>()) {}
OfficeHandoff::~OfficeHandoff() { impl_->stopLink(); }

OfficeHandoff& OfficeHandoff::sharedInstance() {
    static auto* const sdk = new OfficeHandoff;   // never destroyed
    return *sdk;
}

void OfficeHandoff::setPortOverride(std::optional<int> port) {
    std::lock_guard l(officePortOverrideMutex());
    officePortOverride() = port;
}

void OfficeHandoff::registerApp(const std::string& key) {
    std::lock_guard l(impl_->mutex);
    impl_->key = key;
}
bool OfficeHandoff::isRegistered() const {
    std::lock_guard l(impl_->mutex);
    return !impl_->key.empty();
}
void OfficeHandoff::setDebugMode(bool on) {
    std::lock_guard l(impl_->mutex);
    impl_->debug = on;
}
bool OfficeHandoff::debugMode() const {
    std::lock_guard l(impl_->mutex);
    return impl_->debug;
}
void OfficeHandoff::setLocalPort(int port) {
    std::lock_guard l(impl_->mutex);
    impl_->port = port;
}
int OfficeHandoff::localPort() const {
    std::lock_guard l(impl_->mutex);
    return impl_->port;
}
int OfficeHandoff::boundPort() const {
    std::lock_guard l(impl_->mutex);
    return impl_->bound;
}

bool OfficeHandoff::isStoreEditionInstalled() const {
    return UrlSchemes::canOpenURL(std::string(kStoreScheme) + "://");
}
bool OfficeHandoff::isEnterpriseEditionInstalled() const {
    return UrlSchemes::canOpenURL(std::string(kEnterpriseScheme) + "://");
}

void OfficeHandoff::openStorePage() { UrlSchemes::openURL(kStoreURL); }

std::optional<OfficeHandoffError> OfficeHandoff::sendFile(Data bytes, const std::string& name,
                                                          std::shared_ptr<OfficeHandoffDelegate> delegate) {
    std::string scheme;
    // The store edition wins when both are installed.
    if (isStoreEditionInstalled()) {
        scheme = kStoreScheme;
    } else if (isEnterpriseEditionInstalled()) {
        scheme = kEnterpriseScheme;
    }
    std::unique_lock lock(impl_->mutex);
    // This return and the two below leave the previous session untouched, so its peer is still
    // heard.
    if (impl_->key.empty()) return OfficeHandoffError{NotRegistered, "the client is not registered"};
    if (scheme.empty()) return OfficeHandoffError{NotInstalled, "the office app is not installed"};
    if (!impl_->startLink(lock)) return OfficeHandoffError{LinkFailed, "the local port cannot be opened"};
    // The four fields change under one lock, so a handler sees either the old hand-off or the new
    // one, not a mix. From here the old token gets 403.
    impl_->session = crypto::uuidString();
    impl_->fileName = name;
    impl_->fileBytes = std::move(bytes);
    impl_->delegate = std::move(delegate);
    const std::string url = scheme + "://handoff?port=" + std::to_string(impl_->bound) + "&session=" + impl_->session;
    // Released before the launch, because the launched app's request for /file takes the same
    // mutex.
    lock.unlock();
    if (!UrlSchemes::openURL(url)) return OfficeHandoffError{LaunchFailed, "the office app did not open"};
    return std::nullopt;
}

void OfficeHandoff::applicationDidEnterBackground() {
    std::lock_guard l(impl_->mutex);
    // The notice is just counted; the link and its session carry on.
    ++impl_->backgroundNotices;
}
int OfficeHandoff::backgroundNotices() const {
    std::lock_guard l(impl_->mutex);
    return impl_->backgroundNotices;
}

void OfficeHandoff::reset() {
    // Must come before the lock: stopLink takes the same non-recursive mutex and waits for
    // handlers that take it too. The port override is not part of this state and survives a reset.
    impl_->stopLink();
    std::lock_guard l(impl_->mutex);
    impl_->key.clear();
    impl_->debug = false;
    impl_->port = kDefaultPort;
    impl_->backgroundNotices = 0;
    impl_->session.clear();
    impl_->fileName.clear();
    impl_->fileBytes.clear();
    impl_->delegate.reset();
}

void FakeOfficeApp::install(bool enterprise) {
    // Adds to what is installed: after both variants, both schemes are present until remove()
    // drops them.
    UrlSchemes::setInstalled(enterprise ? OfficeHandoff::kEnterpriseScheme : OfficeHandoff::kStoreScheme, true);
}

void FakeOfficeApp::remove() {
    UrlSchemes::setInstalled(OfficeHandoff::kStoreScheme, false);
    UrlSchemes::setInstalled(OfficeHandoff::kEnterpriseScheme, false);
}

std::optional<FakeOfficeApp::File> FakeOfficeApp::receive() {
    const auto opened = UrlSchemes::openedURLs();
    // Goes from the newest launch back, passing over URLs of other schemes, such as the store
    // page's.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        const std::string scheme = text::lowercase(UrlSchemes::schemeOf(*it));
        if (scheme != OfficeHandoff::kStoreScheme && scheme != OfficeHandoff::kEnterpriseScheme) continue;
        const auto query = it->find('?');
        if (query == std::string::npos) continue;
        int port = 0;
        std::string session;
        for (const auto& pair : text::split(it->substr(query + 1), "&")) {
            const auto eq = pair.find('=');
            if (eq == std::string::npos) continue;
            const std::string k = pair.substr(0, eq), v = pair.substr(eq + 1);
            // Text that is not a number reads as port 0, and the check after the loop then skips
            // this launch.
            if (k == "port") port = std::atoi(v.c_str());
            if (k == "session") session = v;
        }
        if (port <= 0 || session.empty()) continue;
        // Stored before the fetch, so the event calls can be made even if the fetch fails.
        port_ = port;
        session_ = session;
        // Each read on a connection of its own, closed once read: a link stops without waiting for
        // connections kept open.
        http::Exchange exchange;
        const http::Result result = http::performWithin(
            exchange, {.url = linkUrl("/file?session=" + text::percentEncode(session_)), .headers = {{"Connection", "close"}},
                       .maxBodyBytes = kMaxFileBytes, .followRedirects = false},
            kLinkSeconds);
        // A failed fetch ends the search: an older launch carries a token that a newer session has
        // replaced.
        if (result.error || !result.response || result.response->status != 200) return std::nullopt;
        File file;
        // A missing or undecodable name becomes empty; the bytes are still returned.
        file.name = text::percentDecode(result.response->headers.value("X-File-Name").value_or("")).value_or("");
        file.bytes = result.body;
        return file;
    }
    return std::nullopt;
}

std::string FakeOfficeApp::linkUrl(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

int FakeOfficeApp::post(const std::string& kind, const std::string& extraQuery, const Data& body) {
    // Until receive() has found a launch there is no port, and the answer is -1 without a request.
    if (port_ <= 0) return -1;
    http::Exchange exchange;
    const http::Result result = http::performWithin(
        exchange,
        {.url = linkUrl("/event?session=" + text::percentEncode(session_) + "&kind=" + kind + extraQuery),
         .method = "POST",
         .headers = {{"Content-Type", "application/octet-stream"}, {"Connection", "close"}},
         .body = body,
         .maxBodyBytes = kMaxAnswerBytes,
         .followRedirects = false},
        kLinkSeconds);
    return result.error || !result.response ? -1 : result.response->status;
}

int FakeOfficeApp::returnData(const std::optional<Data>& body) {
    return body ? post("data", "&body=1", *body) : post("data", "", {});
}
int FakeOfficeApp::finish() { return post("finished", "", {}); }
int FakeOfficeApp::closeWithError(int code, const std::string& message) {
    // Sent as the body, the message needs no escaping and reaches officeDidCloseWithError byte for
    // byte.
    return post("error", "&code=" + std::to_string(code), Data(message.begin(), message.end()));
}
int FakeOfficeApp::abort() { return post("aborted", "", {}); }

}  // namespace platform::kits
