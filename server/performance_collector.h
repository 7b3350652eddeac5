// The performance agent's collector on a loopback listener of its own: "/connect", "/dataHarvest"
// and "/crashReport". It keeps every request (bodies gunzipped when labelled "deflate") and answers
// each path as a test sets it: by default the connect with a configuration, the others with 200.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/emulator.h"

namespace emu {

class PerformanceCollector {
public:
    static constexpr const char* kConnectPath = "/connect";
    static constexpr const char* kHarvestPath = "/dataHarvest";
    static constexpr const char* kCrashPath = "/crashReport";
    static constexpr const char* kDisableText = "MQLBCOC_QKGLD_CRQXT";

    struct Answer {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "application/json";
        bool dropped = false;   // no answer: the connection ends before the body
    };
    struct Received {
        RecordedRequest request;
        std::string body;          // decoded
        bool compressed = false;   // came compressed under "deflate"
    };

    PerformanceCollector();
    ~PerformanceCollector();
    PerformanceCollector(const PerformanceCollector&) = delete;
    PerformanceCollector& operator=(const PerformanceCollector&) = delete;

    bool start();
    void stop();
    std::string url() const;   // "http://127.0.0.1:<port>"; empty while stopped

    // The configuration text the connect answers with by default.
    static std::string configuration(std::int64_t period, std::int64_t serverTimestamp, std::int64_t responseBodyLimit = 1024,
                                     std::int64_t errorLimit = 10, std::int64_t maxCount = 100, std::int64_t maxAge = 600);
    // The answer of the path from now on.
    void setAnswer(const std::string& path, Answer answer);
    // Answers for the next requests of the path, in order, before the standing one.
    void queueAnswers(const std::string& path, std::vector<Answer> answers);

    std::vector<Received> received(const std::string& path) const;
    int requestCount(const std::string& path) const;
    // Forgets the requests and restores the default answers.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
