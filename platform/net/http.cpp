/*
 * Performs HTTP requests on the calling thread, through protocol objects when any are set or
 * registered and otherwise through libcurl. On the wire, a Transfer carries one run's state for
 * libcurl's callbacks, which deliver the head and body to the handlers or collect the body in the
 * result. The wire loop works in short rounds, checking cancellation and the idle time-out between
 * them. Handles are pooled to reuse connections and are tagged with a trust generation, so a
 * changed certificate set retires them. The pool, the trust and the registry of live exchanges are
 * never destroyed, so threads running at exit can still reach them.
 */
#include "platform/net/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/foundation/clock.h"
#include "platform/foundation/operation_queue.h"
#include "platform/net/url_parts.h"
#include "platform/net/url_protocol.h"

namespace platform::http {
namespace {

// Shared by both routes, with different ends: on the wire a sixth redirect fails with
// kErrorTooManyRedirects, while through protocol objects it is handed back as the response.
constexpr long kMaxRedirects = 5;
constexpr int kPollSliceMillis = 100;   // longest real wait between checks of the clock
constexpr std::size_t kMaxIdleHandles = 32;

std::atomic<double> gDefaultTimeout{30.0};

// Changes ASCII letters alone, whatever the process locale, as header names need.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text must be a non-negative number: "", "12x", "-1" and a value too large for 64 bits
// all give none.
std::optional<std::int64_t> parseCount(std::string_view text) {
    text = trimmed(text);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// RFC 9110 token characters (field names); values may not break the line or hold NUL.
bool isFieldName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}
// The explicit length 3 keeps the NUL in the searched set; without it the literal would end there
// and NUL would pass.
bool isFieldValue(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) == value.npos; }

Error makeError(int code, std::string description, const std::string& url) {
    Error error{kErrorDomain, code, {}};
    error.userInfo.set(Error::kLocalizedDescriptionKey, std::move(description));
    error.userInfo.set(kFailingURLKey, url);
    return error;
}

// Failures that a callback of Transfer caused come back as general write or abort codes and would
// end in the default; performOnWire therefore looks at Transfer::failure() first.
int codeFor(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT: return kErrorBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_SEND_FAIL_REWIND: return kErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS: return kErrorTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return kErrorDataLengthExceedsMaximum;
    case CURLE_PEER_FAILED_VERIFICATION: return kErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED: return kErrorSecureConnectionFailed;
    default: return kErrorUnknown;
    }
}

// The cap of the response body: the request's own, else the one of a body collected in memory.
std::optional<std::int64_t> bodyCap(const Request& request, const Handlers& handlers) {
    if (request.maxBodyBytes) return request.maxBodyBytes;
    if (!handlers.onData) return kMaxCollectedBodyBytes;
    // Chunks handed on are not kept in memory here, so a streaming caller that sets no cap gets
    // none.
    return std::nullopt;
}

Error tooLarge(const std::string& url) {
    return makeError(kErrorDataLengthExceedsMaximum, "the response is larger than allowed", url);
}

bool isLoopback(std::string_view host) {
    if (sameName(host, "localhost") || host == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, std::string(host).c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// --- Trust: the extra certificate authorities, added to each new TLS context next to the system's.

struct CertList {
    // Owns one reference to each certificate, which is why copying is forbidden: two lists would
    // free the same ones.
    std::vector<X509*> certs;
    CertList() = default;
    CertList(const CertList&) = delete;
    CertList& operator=(const CertList&) = delete;
    ~CertList() {
        for (X509* cert : certs) X509_free(cert);
    }
};

// List and generation are read together, so a handle is tagged with the generation of the very
// list it is set up with. The shared pointer keeps that list alive for a run even if it is
// replaced meanwhile.
struct TrustSnapshot {
    std::shared_ptr<const CertList> extra;
    std::uint64_t generation = 0;
};

class Trust {
public:
    static Trust& instance() {
        static auto* trust = new Trust;
        return *trust;
    }
    TrustSnapshot snapshot() {
        std::lock_guard lock(mutex_);
        return current_;
    }
    // A new generation retires pooled handles, whose connections and cached stores used the old set.
    void replace(std::shared_ptr<const CertList> extra) {
        std::lock_guard lock(mutex_);
        current_.extra = std::move(extra);
        ++current_.generation;
    }

private:
    std::mutex mutex_;
    TrustSnapshot current_;
};

CURLcode addExtraAuthorities(CURL*, void* sslContext, void* userData) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // The store takes its own reference to each certificate, so the list remains the owner of its
    // references. `userData` is a bare pointer, kept valid by the snapshot that performOnWire
    // holds.
    for (X509* cert : static_cast<const CertList*>(userData)->certs) X509_STORE_add_cert(store, cert);
    ERR_clear_error();   // a certificate already in the store is reported, and harmless
    return CURLE_OK;
}

// --- Pooled handles: a multi handle keeps the connection and DNS caches, so reusing it reuses connections.

struct CurlHandles {
    // Either handle may be null when libcurl cannot make it; acquire() checks both before giving
    // the pair out.
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    std::uint64_t generation = 0;

    explicit CurlHandles(std::uint64_t gen) : generation(gen) {}
    CurlHandles(const CurlHandles&) = delete;
    CurlHandles& operator=(const CurlHandles&) = delete;
    ~CurlHandles() {
        // The easy handle goes first; performOnWire has taken it off the multi handle before the
        // pair gets here.
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
};

class HandlePool {
public:
    static HandlePool& instance() {
        static auto* pool = new HandlePool;
        return *pool;
    }

    std::unique_ptr<CurlHandles> acquire(std::uint64_t generation) {
        std::vector<std::unique_ptr<CurlHandles>> retired;   // cleaned up outside the lock
        {
            std::lock_guard lock(mutex_);
            while (!idle_.empty()) {
                // Takes the pair released last, whose connections are the likeliest to be open
                // still. Pairs of another generation met on the way are set aside and freed once
                // the lock is gone.
                auto handles = std::move(idle_.back());
                idle_.pop_back();
                if (handles->generation == generation) return handles;
                retired.push_back(std::move(handles));
            }
        }
        auto handles = std::make_unique<CurlHandles>(generation);
        if (!handles->multi || !handles->easy) return nullptr;
        return handles;
    }

    void release(std::unique_ptr<CurlHandles> handles, std::uint64_t currentGeneration) {
        if (handles->generation != currentGeneration) return;   // cleaned up on return, outside the lock
        std::lock_guard lock(mutex_);
        // With the pool full the pair is freed as the parameter goes, which is after the lock
        // guard.
        if (idle_.size() < kMaxIdleHandles) idle_.push_back(std::move(handles));
    }

private:
    HandlePool() {
        // Runs before any handle exists, as handles are made in acquire(), which needs the pool.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Queue threads hold OpenSSL's per-thread state: idle ones end before its exit handler runs.
        std::atexit(&OperationQueue::endIdleThreads);
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<CurlHandles>> idle_;
};

// libcurl's global set-up is not thread-safe: it is made as the program starts, on its one thread,
// rather than by the first request of whatever thread asks first (which may be a worker still
// asking as the process exits, after OpenSSL's own exit handler has run).
[[maybe_unused]] const HandlePool& kHandlePoolAtStart = HandlePool::instance();

// --- One run of a request: the callbacks' state.

class Transfer {
public:
    // Keeps references to the request, the handlers and the result, so all three must outlive the
    // transfer.
    Transfer(const Request& request, const Handlers& handlers, Result& result)
        : request_(request), handlers_(handlers), result_(result),
          followsRedirects_(request.followRedirects && (request.method == "GET" || request.method == "HEAD")),
          maxBody_(bodyCap(request, handlers)), lastActivity_(Clock::current().monotonicNanos()) {}

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (fd_ >= 0) ::close(fd_);
    }

    const Request& request() const { return request_; }
    bool followsRedirects() const { return followsRedirects_; }
    // POST and PUT count as sending a body even when there is none, so that a length of 0 is
    // stated for them. Any other method does so when the request carries a body.
    bool sendsBody() const {
        return !std::holds_alternative<std::monostate>(request_.body) || request_.method == "POST" ||
               request_.method == "PUT";
    }
    std::int64_t bodyLength() const { return bodyLength_; }   // -1: unknown
    std::int64_t lastActivity() const { return lastActivity_; }
    // Bytes moved in a round of the transfer engine count from the round's start, so the activity
    // is never newer than a response handed on within the round; a hand-over itself counts from
    // the moment it happens, as a round can outlast the caller's reaction to it.
    void startRound() { roundStart_ = Clock::current().monotonicNanos(); }
    const std::optional<Error>& failure() const { return failure_; }

    // Opens the body's source and settles its length.
    std::optional<Error> openBody() {
        // Must succeed before configure(), which passes the settled length on to libcurl. The
        // declared length is checked against the body, never sent as written.
        const auto declared = request_.headers.value("Content-Length");
        std::optional<std::int64_t> declaredLength;
        if (declared) {
            declaredLength = parseCount(*declared);
            if (!declaredLength) return makeError(kErrorUnknown, "invalid Content-Length: " + *declared, request_.url);
        }
        if (const auto* bytes = std::get_if<Data>(&request_.body)) {
            bodyLength_ = std::int64_t(bytes->size());
        } else if (const auto* file = std::get_if<FileBody>(&request_.body)) {
            fd_ = ::open(file->path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            // A regular file is required: the length comes from its size, and pread needs a
            // seekable source. The destructor closes the descriptor on every failing path too.
            if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
                return makeError(kErrorFileDoesNotExist, "cannot read the body file " + file->path, request_.url);
            // For a file of 100 bytes and an offset of 30, 70 are available: no length means 70,
            // and a length of 80 is refused. An offset past the end makes this negative.
            const std::int64_t available = info.st_size - file->offset;
            if (file->offset < 0 || available < 0 || (file->length && (*file->length < 0 || *file->length > available)))
                return makeError(kErrorUnknown, "the body range lies outside the file " + file->path, request_.url);
            bodyLength_ = file->length.value_or(available);
        } else if (const auto* stream = std::get_if<StreamBody>(&request_.body)) {
            if (!stream->read) return makeError(kErrorUnknown, "the body stream has no reader", request_.url);
            // The stream's own length comes first, then the declared one. With neither it is -1,
            // unknown, and libcurl sends the body without a stated length.
            bodyLength_ = stream->length.value_or(declaredLength.value_or(-1));
        } else {
            bodyLength_ = sendsBody() ? 0 : -1;
        }
        // Skipped when no body is sent: a Content-Length on such a request is dropped by
        // headerList().
        if (declaredLength && sendsBody() && *declaredLength != bodyLength_)
            return makeError(kErrorUnknown, "Content-Length does not match the body", request_.url);
        return std::nullopt;
    }

    // libcurl takes plain functions, so these static ones get the Transfer back from the pointer
    // set in configure() and forward to the private methods.
    static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self) {
        return static_cast<Transfer*>(self)->read(reinterpret_cast<std::uint8_t*>(buffer), size * count);
    }
    static int onSeek(void* self, curl_off_t offset, int origin) {
        return static_cast<Transfer*>(self)->seek(offset, origin);
    }
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        // Returning fewer bytes than were given makes libcurl end the transfer, here with failure_
        // already set.
        return static_cast<Transfer*>(self)->headerLine(std::string_view(data, size * count)) ? size * count : 0;
    }
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self) {
        return static_cast<Transfer*>(self)->write(reinterpret_cast<const std::uint8_t*>(data), size * count);
    }
    static int onDebug(CURL*, curl_infotype type, char*, std::size_t size, void* self) {
        static_cast<Transfer*>(self)->account(type, std::int64_t(size));
        return 0;
    }

    // Set by performOnWire before the transfer starts; endOfHead() asks it for the address that
    // answered.
    CURL* easy = nullptr;

private:
    std::size_t read(std::uint8_t* buffer, std::size_t capacity) {
        std::size_t want = capacity;
        // Never reads past the settled length: with 70 bytes in all, 64 sent and room for 16, it
        // asks for 6. The next call then wants 0, which tells libcurl that the body is complete.
        if (bodyLength_ >= 0) want = std::size_t(std::min<std::int64_t>(std::int64_t(want), bodyLength_ - sent_));
        if (want == 0) return 0;
        std::int64_t got = 0;
        if (const auto* bytes = std::get_if<Data>(&request_.body)) {
            std::memcpy(buffer, bytes->data() + sent_, want);
            got = std::int64_t(want);
        } else if (const auto* file = std::get_if<FileBody>(&request_.body)) {
            // Reads at an explicit position, so a rewind has nothing to change but sent_.
            got = ::pread(fd_, buffer, want, off_t(file->offset + sent_));
            // Reaching the end here means the file has shrunk since its length was settled; the
            // request is aborted instead of sending less than was announced.
            if (got <= 0) return abortWith(kErrorUnknown, "the body file could not be read to its end");
        } else if (const auto* stream = std::get_if<StreamBody>(&request_.body)) {
            got = stream->read(std::span(buffer, want));
            // Zero is accepted as the end of the stream. A count above `want` is refused, as it
            // would claim more than the buffer holds.
            if (got < 0 || got > std::int64_t(want)) return abortWith(kErrorUnknown, "the body stream failed");
        }
        sent_ += got;
        if (got > 0 && handlers_.onBodySent) {
            handingOver();
            handlers_.onBodySent(got, sent_, bodyLength_);
        }
        return std::size_t(got);
    }

    int seek(curl_off_t offset, int origin) {
        // libcurl calls this when it must send the body again, for example after a reused
        // connection proved dead. Bytes and files can start over; a stream has already given its
        // bytes away.
        if (origin != SEEK_SET || std::holds_alternative<StreamBody>(request_.body) || offset < 0 ||
            offset > bodyLength_)
            return CURL_SEEKFUNC_CANTSEEK;
        sent_ = offset;
        return CURL_SEEKFUNC_OK;
    }

    std::size_t abortWith(int code, std::string description) {
        failure_ = makeError(code, std::move(description), request_.url);
        return CURL_READFUNC_ABORT;
    }

    // False ends the exchange: the head grew past its cap.
    bool headerLine(std::string_view line) {
        // Counted before the trailers return below, so trailers use up the same allowance as the
        // head.
        headBytes_ += std::int64_t(line.size());
        if (headBytes_ > kMaxHeadBytes) {
            failure_ = tooLarge(request_.url);
            return false;
        }
        if (delivered_) return true;   // trailers
        line = trimmed(line);
        if (line.starts_with("HTTP/")) {
            headBytes_ = std::int64_t(line.size());   // each response of a redirect has its own head
            // A status line starts a new response and discards the fields of an interim or
            // redirecting one before it.
            pending_ = Response{};
            const auto space = line.find(' ');
            // In "HTTP/1.1 200 OK" the space is at 8, so the three characters from 9 are the
            // status. Anything that is not a number gives 0.
            if (space != line.npos) pending_.status = int(parseCount(line.substr(space + 1, 3)).value_or(0));
        } else if (line.empty()) {
            return endOfHead();
        } else if (const auto colon = line.find(':'); colon != line.npos) {
            pending_.headers.add(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
        }
        return true;
    }

    // False when the head says the body will pass its cap (an unencoded one, whose length is the body's).
    bool endOfHead() {
        const int status = pending_.status;
        if (status >= 100 && status < 200) return true;   // interim; the real head follows
        // libcurl follows a 3xx carrying a location and skips its body.
        if (followsRedirects_ && status >= 300 && status < 400 && !pending_.headers.value("Location").value_or("").empty())
            return true;
        char* url = nullptr;
        // After redirects this is the last address, not the one requested.
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) pending_.url = url;
        if (auto type = pending_.headers.value("Content-Type")) {
            // "Text/HTML; charset=utf-8" becomes "text/html"; without a semicolon, find() gives
            // npos and the whole value is taken.
            std::string media(trimmed(std::string_view(*type).substr(0, type->find(';'))));
            std::ranges::transform(media, media.begin(), lowerAscii);
            pending_.mimeType = std::move(media);
        }
        if (auto length = pending_.headers.value("Content-Length")) pending_.expectedLength = parseCount(*length).value_or(-1);
        // From here on write() accepts body bytes and headerLine() takes further lines for
        // trailers.
        delivered_ = true;
        result_.response = pending_;
        handingOver();
        if (handlers_.onResponse) handlers_.onResponse(*result_.response);
        // The caller has already been given the head when this fails. A HEAD answer may state a
        // length without sending a body, so it is exempt; an encoded body is measured in write()
        // as it is decoded.
        if (maxBody_ && request_.method != "HEAD" && pending_.expectedLength > *maxBody_ &&
            !pending_.headers.contains("Content-Encoding")) {
            failure_ = tooLarge(request_.url);
            return false;
        }
        return true;
    }

    // The maximum keeps the time from moving back, as account() may set it to the start of a
    // round.
    void handingOver() { lastActivity_ = std::max(lastActivity_, Clock::current().monotonicNanos()); }

    std::size_t write(const std::uint8_t* data, std::size_t size) {
        if (!delivered_) return size;   // the body of a response that is not the final one
        received_ += std::int64_t(size);
        // Counts decoded bytes, so a small compressed answer that expands past the cap is caught.
        // With a cap of 10 and chunks of 8 and 4, the first is passed on; the second makes 12 and
        // is dropped whole.
        if (maxBody_ && received_ > *maxBody_) {
            failure_ = tooLarge(request_.url);
            return 0;
        }
        if (handlers_.onData) {
            handingOver();
            handlers_.onData(std::span(data, size));
        } else result_.body.insert(result_.body.end(), data, data + size);
        return size;
    }

    // These are sizes as sent and received, so a compressed body counts with its compressed size,
    // unlike received_.
    void account(curl_infotype type, std::int64_t size) {
        Traffic& traffic = result_.traffic;
        switch (type) {
        case CURLINFO_HEADER_OUT: traffic.headerBytesSent += size; break;
        case CURLINFO_DATA_OUT: traffic.bodyBytesSent += size; break;
        case CURLINFO_HEADER_IN: traffic.headerBytesReceived += size; break;
        case CURLINFO_DATA_IN: traffic.bodyBytesReceived += size; break;
        // TLS records count as activity, which keeps a slow handshake from looking idle, but they
        // are not added to the traffic: their content is reported again as headers or data.
        case CURLINFO_SSL_DATA_IN:
        case CURLINFO_SSL_DATA_OUT: break;
        default: return;   // text about the transfer, not bytes on the wire
        }
        lastActivity_ = std::max(lastActivity_, roundStart_);
    }

    const Request& request_;
    const Handlers& handlers_;
    Result& result_;
    const bool followsRedirects_;
    const std::optional<std::int64_t> maxBody_;
    std::int64_t lastActivity_;
    // Initialised from lastActivity_, so it must stay declared after it.
    std::int64_t roundStart_ = lastActivity_;
    std::int64_t bodyLength_ = -1;
    std::int64_t sent_ = 0;
    std::int64_t received_ = 0;
    std::int64_t headBytes_ = 0;
    int fd_ = -1;
    Response pending_;
    bool delivered_ = false;
    std::optional<Error> failure_;
};

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The request's fields as libcurl takes them; nullopt when a field could break the message.
std::optional<HeaderList> headerList(const Request& request, bool sendsBody) {
    HeaderList list(nullptr, &curl_slist_free_all);
    auto append = [&list](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list.get(), line.c_str())) {
            // `grown` is the head of the same list, so ownership is given up first; reset() alone
            // would free the list it is about to hold.
            list.release();
            list.reset(grown);
        }
    };
    for (const auto& [name, value] : request.headers) {
        // A line break inside a value would start another field, so the whole request is refused
        // rather than the one field.
        if (!isFieldName(name) || !isFieldValue(value)) return std::nullopt;
        if (sameName(name, "Content-Length")) continue;   // libcurl states the body's length itself
        // libcurl reads "Name:" as an order to leave the field out, and "Name;" as the field with
        // an empty value.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // No waiting for "100 Continue" before a body.
    if (sendsBody && !request.headers.contains("Expect")) append("Expect:");
    return list;
}

// Only well-formed http and https addresses are fetched; `loopback` tells whether the host is this machine.
std::optional<Error> checkAddress(const std::string& address, bool& loopback) {
    const auto parts = url::parse(address);
    if (!parts) {
        // An address of another kind that has no host ("file:///…") is unsupported rather than malformed.
        if (const auto scheme = url::schemeOf(address); scheme && *scheme != "http" && *scheme != "https")
            return makeError(kErrorUnsupportedURL, "unsupported URL", address);
        return makeError(kErrorBadURL, "bad URL", address);
    }
    // Set for the caller once a host is known; on the failing paths above it keeps its former
    // value.
    loopback = isLoopback(parts->host);
    if (parts->scheme != "http" && parts->scheme != "https") return makeError(kErrorUnsupportedURL, "unsupported URL", address);
    return std::nullopt;
}

void configure(CURL* easy, Transfer& transfer, curl_slist* fields, bool loopback, const CertList* extraAuthorities) {
    const Request& request = transfer.request();
    // Clears the options of the request that used this handle before, while its open connections
    // and caches stay.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Applies to redirects as well, so an answer cannot lead libcurl to another scheme such as
    // file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which does not go together with requests
    // on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl also decodes what it asks for here, so onWrite receives plain bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // Without this a proxy's answer to CONNECT would reach headerLine() and be taken for the
    // response.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);   // byte counts come through the debug callback
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Transfer::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // libcurl does not copy the list: it must live until the transfer is over, as `fields` in
    // performOnWire does.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, fields);
    if (transfer.followsRedirects()) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    }
    // An empty string switches proxies off, including one named in the environment, so requests to
    // this machine go to it directly.
    if (loopback) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    if (extraAuthorities) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &addExtraAuthorities);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, extraAuthorities);
    }
    // Tested before the body, so a HEAD request never sends one.
    if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (transfer.sendsBody()) {
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::onRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Transfer::onSeek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &transfer);
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // No POST data is set, which makes libcurl fetch it through onRead; -1 means that the
            // length is unknown.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.bodyLength()));
        } else {
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.bodyLength()));
            // An upload is a PUT to libcurl, so any other method with a body, such as PATCH,
            // replaces just the name.
            if (request.method != "PUT") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    } else if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
}

}  // namespace

// --- Headers

Headers::Headers(std::initializer_list<Field> fields) : fields_(fields) {}

void Headers::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void Headers::set(std::string name, std::string value) {
    // Replaces the first field of that name in place and removes the later ones: setting "a" to 9
    // in A:1, b:2, a:3 leaves a:9, b:2.
    auto first = std::ranges::find_if(fields_, [&](const Field& f) { return sameName(f.first, name); });
    if (first == fields_.end()) {
        add(std::move(name), std::move(value));
        return;
    }
    *first = {std::move(name), std::move(value)};
    // Compares with first->first because `name` has been moved from.
    fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const Field& f) { return sameName(f.first, first->first); }),
                  fields_.end());
}

bool Headers::remove(std::string_view name) {
    return std::erase_if(fields_, [&](const Field& f) { return sameName(f.first, name); }) > 0;
}

std::optional<std::string> Headers::value(std::string_view name) const {
    // With repeated fields the first one counts.
    auto it = std::ranges::find_if(fields_, [&](const Field& f) { return sameName(f.first, name); });
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

// --- Exchange

struct Exchange::State {
    // Guards `running` and `protocol`, which cancel() reaches from other threads. `cancelled` is
    // atomic, so the transfer loop can look at it without the lock.
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    CURLM* running = nullptr;   // the multi handle while an exchange runs, for cancel() to wake
    URLProtocol* protocol = nullptr;   // the protocol object while one runs the request, for cancel()
    std::vector<ProtocolClassPtr> protocols;
};

namespace {

// Every exchange alive, for the program's end to cancel; leaked, so that it outlives exchanges of
// threads still running at exit.
struct LiveExchanges {
    std::mutex mutex;
    std::set<Exchange*> exchanges;
    bool ended = false;
};

LiveExchanges& liveExchanges() {
    static auto* all = new LiveExchanges;
    return *all;
}

}  // namespace

Exchange::Exchange() : state_(std::make_unique<State>()) {
    LiveExchanges& all = liveExchanges();
    std::lock_guard lock(all.mutex);
    all.exchanges.insert(this);
    // An exchange made after the end has begun starts out cancelled, so its perform() returns at
    // once.
    if (all.ended) state_->cancelled = true;
}

Exchange::~Exchange() {
    LiveExchanges& all = liveExchanges();
    std::lock_guard lock(all.mutex);
    all.exchanges.erase(this);
}

void Exchange::cancel() {
    std::lock_guard lock(state_->mutex);
    // Stays set: nothing clears it, so every later perform() of this exchange fails as cancelled.
    state_->cancelled = true;
    // The lock makes this exact: perform clears these pointers under it before the handle returns
    // to the pool or the protocol object is destroyed, so neither can go away during the calls.
    if (state_->running) curl_multi_wakeup(state_->running);
    if (state_->protocol) state_->protocol->stopLoading();
}

void endAllExchanges() {
    LiveExchanges& all = liveExchanges();
    std::lock_guard lock(all.mutex);
    all.ended = true;
    // Without the protocol objects' stop, which may let an exchange go under this lock: the exchanges
    // they run are in the registry as well.
    for (Exchange* exchange : all.exchanges) {
        // Locks are taken here in the order registry, then exchange; code holding an exchange's
        // mutex must not go on to take the registry's.
        std::lock_guard stateLock(exchange->state_->mutex);
        exchange->state_->cancelled = true;
        if (exchange->state_->running) curl_multi_wakeup(exchange->state_->running);
    }
}

void Exchange::setProtocolClasses(std::vector<std::shared_ptr<const ProtocolClass>> classes) {
    state_->protocols = std::move(classes);
}

bool Exchange::isCancelled() const { return state_->cancelled; }

namespace {

std::atomic<int> inFlight{0};

struct InFlight {
    InFlight() { ++inFlight; }
    ~InFlight() { --inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

int exchangesInFlight() { return inFlight.load(); }

namespace {

// What the protocol object reports, gathered the way a direct exchange gathers it.
class LoaderClient final : public ProtocolClient {
public:
    LoaderClient(const Handlers& handlers, Result& result, std::optional<std::int64_t> maxBody, std::string url)
        : handlers_(handlers), result_(result), maxBody_(maxBody), url_(std::move(url)) {}

    void wasRedirectedToRequest(const Request& request, const Response& redirectResponse) override {
        // Just noted down: performThroughProtocols decides after loading has ended whether to
        // follow it.
        redirect_ = request;
        redirectResponse_ = redirectResponse;
    }
    void didReceiveResponse(const Response& response, CacheStoragePolicy) override {
        result_.response = response;
        if (handlers_.onResponse) handlers_.onResponse(response);
    }
    void didLoadData(std::span<const std::uint8_t> chunk) override {
        // Once past the cap, later chunks are ignored rather than refused, as the protocol object
        // has no return value to stop on.
        if (overflowed_) return;
        received_ += std::int64_t(chunk.size());
        if (maxBody_ && received_ > *maxBody_) {
            overflowed_ = true;
            result_.body.clear();
            return;
        }
        if (handlers_.onData) handlers_.onData(chunk);
        else result_.body.insert(result_.body.end(), chunk.begin(), chunk.end());
    }
    void didSendBodyData(std::int64_t now, std::int64_t soFar, std::int64_t expected) override {
        if (handlers_.onBodySent) handlers_.onBodySent(now, soFar, expected);
    }
    void didFinishLoading() override {}
    void didFailWithError(const Error& error) override {
        // Past the cap the size error matters more than whatever the protocol reports next;
        // settle() puts it in.
        if (!overflowed_) result_.error = error;
    }
    void addTraffic(const Traffic& traffic) override {
        result_.traffic.headerBytesSent += traffic.headerBytesSent;
        result_.traffic.bodyBytesSent += traffic.bodyBytesSent;
        result_.traffic.headerBytesReceived += traffic.headerBytesReceived;
        result_.traffic.bodyBytesReceived += traffic.bodyBytesReceived;
    }

    const std::optional<Request>& redirect() const { return redirect_; }
    const Response& redirectResponse() const { return redirectResponse_; }
    // Sets the error of a body past its cap (the protocol may have ended it as done).
    void settle() {
        if (overflowed_) result_.error = tooLarge(url_);
    }

private:
    const Handlers& handlers_;
    Result& result_;
    const std::optional<std::int64_t> maxBody_;
    const std::string url_;
    std::int64_t received_ = 0;
    bool overflowed_ = false;
    std::optional<Request> redirect_;
    Response redirectResponse_;
};

bool followsRedirect(const Request& request) {
    return request.followRedirects && (request.method == "GET" || request.method == "HEAD");
}

}  // namespace

Result Exchange::perform(const Request& request, const Handlers& handlers) {
    if (state_->protocols.empty() && !anyProtocolClassRegistered()) return performOnWire(request, handlers);
    return performThroughProtocols(request, handlers);
}

Result Exchange::performThroughProtocols(const Request& request, const Handlers& handlers) {
    const InFlight counted;
    Request current = request;
    Traffic traffic;
    for (long redirects = 0;; ++redirects) {
        // Chosen anew for each hop, since a redirect may lead to an address that another class
        // handles, or none.
        const ProtocolClassPtr protocolClass = protocolClassFor(current, state_->protocols);
        if (!protocolClass) {
            Result result = performOnWire(current, handlers);
            // Adds the traffic of the hops made so far, so the result accounts for the whole
            // chain.
            result.traffic.headerBytesSent += traffic.headerBytesSent;
            result.traffic.bodyBytesSent += traffic.bodyBytesSent;
            result.traffic.headerBytesReceived += traffic.headerBytesReceived;
            result.traffic.bodyBytesReceived += traffic.bodyBytesReceived;
            return result;
        }
        Result result;
        result.traffic = traffic;
        if (isCancelled()) {
            result.error = makeError(kErrorCancelled, "cancelled", current.url);
            return result;
        }
        const auto maxBody = bodyCap(current, handlers);
        LoaderClient client(handlers, result, maxBody, current.url);
        Request canonical = protocolClass->canonical ? protocolClass->canonical(current) : canonicalRequest(current);
        // Passes the cap on explicitly: an inner exchange started with an onData handler would
        // otherwise have none.
        if (!canonical.maxBodyBytes) canonical.maxBodyBytes = maxBody;   // a protocol going to the wire ends there
        std::unique_ptr<URLProtocol> protocol = protocolClass->make(std::move(canonical), client);
        {
            std::lock_guard lock(state_->mutex);
            state_->protocol = protocol.get();
        }
        // A cancel() made before the pointer was published could not reach the protocol object,
        // but its flag is seen here.
        if (!isCancelled()) protocol->startLoading();
        {
            std::lock_guard lock(state_->mutex);
            // Cleared under the lock before the object is destroyed, so that cancel() never calls
            // a dead one.
            state_->protocol = nullptr;
        }
        protocol.reset();
        client.settle();
        // A protocol that was stopped may end without reporting anything; the caller still has to
        // learn that the answer is not whole.
        if (isCancelled() && !result.error) result.error = makeError(kErrorCancelled, "cancelled", current.url);
        if (!client.redirect()) return result;
        // The original request decides whether to follow. `redirects` runs from 0, so five hops
        // are followed.
        if (followsRedirect(request) && redirects < kMaxRedirects && !isCancelled()) {
            traffic = result.traffic;
            current = *client.redirect();
            continue;
        }
        // A redirect that is not followed is the response.
        if (!isCancelled()) {
            result.error.reset();
            result.response = client.redirectResponse();
        }
        return result;
    }
}

Result Exchange::performOnWire(const Request& request, const Handlers& handlers) {
    const InFlight counted;
    HandlePool& pool = HandlePool::instance();   // initialises libcurl once
    Result result;
    auto failed = [&](Error error) {
        // Moves the result out, so every use must return at once.
        result.error = std::move(error);
        return std::move(result);
    };
    if (isCancelled()) return failed(makeError(kErrorCancelled, "cancelled", request.url));
    bool loopback = false;
    if (auto error = checkAddress(request.url, loopback)) return failed(std::move(*error));
    Transfer transfer(request, handlers, result);
    if (auto error = transfer.openBody()) return failed(std::move(*error));
    auto fields = headerList(request, transfer.sendsBody());
    if (!fields) return failed(makeError(kErrorUnknown, "invalid header field", request.url));

    // Taken once for the whole run: the generation picks the handle and the list configures it.
    const TrustSnapshot trust = Trust::instance().snapshot();
    auto handles = pool.acquire(trust.generation);
    if (!handles) return failed(makeError(kErrorUnknown, "out of resources", request.url));
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* easy = transfer.easy = handles->easy;
    configure(easy, transfer, fields->get(), loopback, trust.extra.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

    CURLM* multi = handles->multi;
    {
        std::lock_guard lock(state_->mutex);
        // From here cancel() can wake the poll below. One that came earlier has set the flag,
        // which the loop reads after its first round.
        state_->running = multi;
    }
    curl_multi_add_handle(multi, easy);
    // Measures idleness, not the whole duration: the loop compares it with the time since the last
    // activity, so a long transfer goes on while bytes keep moving.
    const auto timeoutNanos = std::int64_t(request.timeoutSeconds.value_or(defaultTimeout()) * 1e9);
    std::optional<CURLcode> outcome;
    std::optional<Error> stopped;
    while (!outcome && !stopped) {
        int active = 0;
        transfer.startRound();
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            stopped = makeError(kErrorUnknown, "the transfer engine failed", request.url);
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE) outcome = message->data.result;
        // A finished transfer wins over a cancellation or time-out noticed in the same round.
        if (outcome) break;
        // When nothing ends the run, curl_multi_poll sleeps until a socket is ready, cancel()
        // wakes it or the slice is over. The slice is short because the platform clock need not
        // advance with real time.
        if (isCancelled()) stopped = makeError(kErrorCancelled, "cancelled", request.url);
        else if (Clock::current().monotonicNanos() - transfer.lastActivity() >= timeoutNanos)
            stopped = makeError(kErrorTimedOut, "the request timed out", request.url);
        else curl_multi_poll(multi, nullptr, 0, kPollSliceMillis, nullptr);
    }
    curl_multi_remove_handle(multi, easy);   // closes the connection of an unfinished transfer
    {
        std::lock_guard lock(state_->mutex);
        // Must precede the release below: another exchange may take the handle at once, and a late
        // cancel() would wake that one.
        state_->running = nullptr;
    }
    // The buffer is a local of this call, and the pooled handle would keep pointing to it.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    // Reads the generation afresh, so a handle whose certificates were replaced during the run is
    // freed instead of pooled.
    pool.release(std::move(handles), Trust::instance().snapshot().generation);

    // The loop's own reason comes first, then what a callback recorded, then libcurl's code.
    // `outcome` holds a value whenever `stopped` does not. Body bytes collected before a failure
    // stay in the result.
    if (stopped) result.error = std::move(stopped);
    else if (transfer.failure()) result.error = transfer.failure();
    else if (*outcome != CURLE_OK)
        result.error = makeError(codeFor(*outcome), errorText[0] ? errorText : curl_easy_strerror(*outcome), request.url);
    return result;
}

double defaultTimeout() { return gDefaultTimeout.load(); }
void setDefaultTimeout(double seconds) { gDefaultTimeout.store(seconds); }

bool setExtraCAFile(const std::string& path) {
    std::shared_ptr<CertList> extra;
    if (!path.empty()) {
        extra = std::make_shared<CertList>();
        // A file that cannot be opened ends like one without certificates: the list stays empty
        // and the call reports false.
        if (BIO* file = BIO_new_file(path.c_str(), "r")) {
            while (X509* cert = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) extra->certs.push_back(cert);
            BIO_free(file);
        }
        ERR_clear_error();   // the end of the file reads as an error
        if (extra->certs.empty()) extra.reset();
    }
    // Worked out before the move below empties `extra`. An empty path succeeds and removes the
    // extra authorities.
    const bool loaded = path.empty() || extra;
    // Done on failure as well: a file without certificates leaves no extra authorities, not the
    // former ones.
    Trust::instance().replace(std::move(extra));
    return loaded;
}

}  // namespace platform::http
