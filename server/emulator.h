// The loopback emulator of the cloud service: the REST interface over HTTP, and over TLS on the
// same port, backed by SQLite and a content folder under the data folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emu {

// One request as the emulator received it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // the raw text after "?"
    std::string body;
    bool secure = false;  // came over TLS
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> params;  // decoded query and form pairs

    // First value of the header (name compared without case) or of the parameter.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> param(std::string_view name) const;
};

struct SessionGrant {
    std::string sessionKey;
    std::string sessionSecret;
};

class Emulator {
public:
    struct Options {
        std::string dataDir;
        std::string host = "127.0.0.1";
        int port = 0;          // 0: a free port
        std::string seedFile;  // accounts to add; empty: the built-in demo account
        bool log = false;      // one line per request on stderr (method, path, status)
    };

    explicit Emulator(Options options);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Opens the data folder, seeds it, makes the TLS certificates and starts serving.
    // False (with the reason on stderr) when any of it fails. Starting again after stop() serves
    // the same data.
    bool start();
    void stop();

    int port() const;
    std::string baseUrl() const;  // "http://<host>:<port>"
    std::string caFile() const;   // PEM of the CA that signed the server certificate

    // Test controls; all thread-safe.
    // Sign-in without a request; none when the login name is unknown.
    std::optional<SessionGrant> openSession(const std::string& loginName);
    // False when the session key is unknown.
    bool expireSession(const std::string& sessionKey);
    bool expireSafeAccess(const std::string& sessionKey);
    // The last verification code "sent" to that mobile number.
    std::optional<std::string> lastTextMessage(const std::string& mobile) const;
    int requestCount(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
