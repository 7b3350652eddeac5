// The analytics agent's collector on a loopback listener of its own: the product key request, the
// session handshake, the batch uploads of page visits, user events, custom events, exceptions and
// HTTP records, and page screenshots. It holds the private key of the bundle's product key and reads every body as the
// agent writes it (percent-escapes, Latin-1, gzip, Base64, 3DES under the session key it issued),
// keeping the decoded record lines per path.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/emulator.h"

namespace emu {

class AnalyticsCollector {
public:
    static constexpr const char* kSessionPath = "/api/appReportRest/getSession";

    AnalyticsCollector();
    ~AnalyticsCollector();
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    // Listens on 127.0.0.1 (a port of its choosing); starting a running collector does nothing.
    bool start();
    void stop();
    std::string url() const;   // "http://127.0.0.1:<port>"; empty while stopped

    // The 3DES initialisation vector agreed with the agent, as 16 hexadecimal digits.
    void setTripleDesIv(const std::string& hex);

    // The answer of the next handshake: a session (id, 48-digit key, strategy), or a bare code.
    struct SessionAnswer {
        std::string sessionId;
        std::string key;
        int dataUploadStrategy = 1;
        std::optional<std::string> code;   // set: answered {"code": code} and no session
    };
    void setNextSessionAnswer(SessionAnswer answer);
    // Answers the product key request for this application key (its "eVeltoAppKey") with the product
    // id and a public key (none: the collector's own, whose private half it holds); other keys are
    // answered {"code":"1"}, a sign that does not match {"code":"2"}.
    struct Product {
        std::string productId;
        std::optional<std::string> publicKey;
    };
    void setProduct(const std::string& appKey, const std::string& productId,
                    std::optional<std::string> publicKey = std::nullopt);
    // The collector's public key: Base64 of its DER SubjectPublicKeyInfo.
    static std::string publicKey();
    // The next `count` requests to the path fail: with that status, or (status 0) a dropped connection.
    void failNextRequests(const std::string& path, int count, int status);

    // Decoded record lines per path, in the order they came (the handshake's session line too).
    std::vector<std::string> lines(const std::string& path) const;
    // The page visits of the decoded "userBehavior" lines, in order: the page, the previous page, the
    // whole seconds of the visit and its start and end texts.
    struct PageVisit {
        std::string page, previousPage, totalTime, enterTime, leaveTime;
    };
    static constexpr const char* kPageVisitPath = "/api/appReportRest/userBehavior";
    std::vector<PageVisit> pageVisits() const;
    // Requests per path (failed ones included) and those whose body could not be read.
    int requestCount(const std::string& path) const;
    int unreadableCount(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest(const std::string& path) const;
    // The key issued for a session id (empty when unknown).
    std::string sessionKey(const std::string& sessionId) const;
    // Forgets requests and lines (issued sessions stay).
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
