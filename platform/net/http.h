// HTTP exchanges on libcurl: one request, run synchronously on the calling thread, cancellable from
// any other thread. Only http and https are fetched; TLS chains and host names are always verified.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform::http {

inline constexpr const char* kErrorDomain = "NSURLErrorDomain";
// User-information key of the failing address.
inline constexpr const char* kFailingURLKey = "NSErrorFailingURLStringKey";

// Codes of kErrorDomain.
enum ErrorCode : int {
    kErrorUnknown = -1,
    kErrorCancelled = -999,
    kErrorBadURL = -1000,
    kErrorTimedOut = -1001,
    kErrorUnsupportedURL = -1002,
    kErrorCannotFindHost = -1003,
    kErrorCannotConnectToHost = -1004,
    kErrorNetworkConnectionLost = -1005,
    kErrorTooManyRedirects = -1007,
    kErrorRequestBodyStreamExhausted = -1021,
    kErrorFileDoesNotExist = -1100,
    kErrorDataLengthExceedsMaximum = -1103,
    kErrorSecureConnectionFailed = -1200,
    kErrorServerCertificateUntrusted = -1202,
};

// Header fields in order; names compare without regard to case.
class Headers {
public:
    using Field = std::pair<std::string, std::string>;

    Headers() = default;
    Headers(std::initializer_list<Field> fields);

    void add(std::string name, std::string value);   // appends (fields may repeat)
    void set(std::string name, std::string value);   // replaces every field of that name in place of the first
    bool remove(std::string_view name);              // every field of that name
    std::optional<std::string> value(std::string_view name) const;   // the first field of that name
    bool contains(std::string_view name) const { return value(name).has_value(); }

    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
    std::vector<Field>::const_iterator end() const { return fields_.end(); }

private:
    std::vector<Field> fields_;
};

// A body read from a file, from `offset` for `length` bytes (to the end of the file when unset).
struct FileBody {
    std::string path{};
    std::int64_t offset = 0;
    std::optional<std::int64_t> length{};
};

// A body pulled while it is sent: `read` fills the buffer and returns the number of bytes it wrote,
// 0 at the end, or a negative number when the source failed (the exchange then fails).
struct StreamBody {
    std::function<std::int64_t(std::span<std::uint8_t> buffer)> read{};
    std::optional<std::int64_t> length{};   // unknown: sent in chunks unless a "Content-Length" header gives it
};

using Body = std::variant<std::monostate, Data, FileBody, StreamBody>;

struct Request {
    std::string url{};
    std::string method = "GET";
    Headers headers{};   // sent in order after the exchange's own; a "Content-Length" field sets the body length
    Body body{};
    // Idle time-out on the platform clock: the exchange fails with kErrorTimedOut when no byte
    // moved for that long. Unset: defaultTimeout().
    std::optional<double> timeoutSeconds{};
    // The exchange fails with kErrorDataLengthExceedsMaximum when the (decoded) body grows past this,
    // or its "Content-Length" says it will. Unset: kMaxCollectedBodyBytes for a body collected in
    // Result::body, no cap for one handed to Handlers::onData (the caller bounds what it keeps).
    std::optional<std::int64_t> maxBodyBytes{};
    // Off: a redirect is the response (its "Location" left for the caller to follow).
    bool followRedirects = true;
    Dictionary properties{};   // free for the callers; not sent
};

struct Response {
    int status = 0;
    Headers headers{};
    std::string url{};                 // after redirects
    std::string mimeType{};            // the "Content-Type" media type in lower case, or empty
    std::int64_t expectedLength = -1;  // "Content-Length", or -1 when unknown
};

// The cap of a body collected in memory when the request sets none: the largest piece a peer hands
// over whole (an answer document, a page, a picture); file data streams through Handlers::onData.
inline constexpr std::int64_t kMaxCollectedBodyBytes = 32 << 20;
// The cap of a response's head (status line and fields, each response of a redirect alike).
inline constexpr std::int64_t kMaxHeadBytes = 256 << 10;

// Bytes on the wire, for traffic accounting (all requests and responses of redirects included).
struct Traffic {
    std::int64_t headerBytesSent = 0;
    std::int64_t bodyBytesSent = 0;
    std::int64_t headerBytesReceived = 0;
    std::int64_t bodyBytesReceived = 0;   // as received, before decoding
};

// Called on the thread running the exchange, in this order: body progress while the body goes out,
// the head of the final response, its body chunks (decoded).
struct Handlers {
    std::function<void(std::int64_t bytesNow, std::int64_t bytesSoFar, std::int64_t bytesExpected)> onBodySent{};
    std::function<void(const Response&)> onResponse{};
    std::function<void(std::span<const std::uint8_t> chunk)> onData{};   // unset: collected in Result::body
};

struct Result {
    std::optional<Response> response{};   // the final response's head, when it arrived
    std::optional<Error> error{};         // set when the exchange failed (also after a response arrived)
    Data body{};                          // the body when Handlers::onData is unset
    Traffic traffic{};

    bool ok() const { return !error; }
};

struct ProtocolClass;

// The program's end: every exchange running now ends promptly with kErrorCancelled, and every
// perform() after it fails so at once. Any thread; not undone.
void endAllExchanges();

// One exchange at a time. perform() and cancel() may run on different threads; the object must
// outlive both calls. A request that a registered protocol class takes (url_protocol.h) is run by
// that protocol's object instead of going to the wire directly.
class Exchange {
public:
    Exchange();
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Runs the request to its end on the calling thread. Redirects are followed for GET and HEAD
    // (at most 5) unless the request turns them off; any status, 206 and 416 included, is a response, not an error.
    Result perform(const Request& request, const Handlers& handlers = {});
    // Ends the running exchange promptly with kErrorCancelled; later performs fail the same way.
    void cancel();
    bool isCancelled() const;
    // Protocol classes asked before the process-wide registry (a session configuration's list).
    void setProtocolClasses(std::vector<std::shared_ptr<const ProtocolClass>> classes);

private:
    friend void endAllExchanges();
    struct State;
    Result performOnWire(const Request& request, const Handlers& handlers);
    Result performThroughProtocols(const Request& request, const Handlers& handlers);
    std::unique_ptr<State> state_;
};

// Exchanges whose perform() is running now, process-wide (tests on a manual clock advance it only
// while none is, so that no idle time-out fires on a request that is merely slow).
int exchangesInFlight();

// The idle time-out of requests that set none (30 s unless changed).
double defaultTimeout();
void setDefaultTimeout(double seconds);

// Certificate authorities (PEM) trusted in addition to the system's, process-wide; an empty path
// removes them. False when the file holds no certificate (none are added then).
bool setExtraCAFile(const std::string& path);

}  // namespace platform::http
