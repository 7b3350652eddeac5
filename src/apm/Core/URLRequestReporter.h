// The conversation with the performance collector: the connect at agent start, whose answer is the
// harvest configuration, and the periodic harvest uploads of the record store.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform {
class Timer;
namespace http {
struct Request;
}
}  // namespace platform

class DataHarvester;
class HttpTransaction;
class HttpError;
class WebViewInfo;

struct HarvestConfiguration {
    bool collectNetworkErrors = false;
    std::uint64_t dataReportPeriod = 0;
    std::uint64_t reportMaxTransactionAge = 0;
    std::uint64_t reportMaxTransactionCount = 0;
    std::uint64_t responseBodyLimit = 0;
    std::int64_t serverTimeStamp = 0;
    std::uint64_t stackTraceLimit = 0;
    std::optional<platform::Array> dataToken;
    std::uint64_t errorLimit = 0;
    float activityTraceMinUtilization = 0;
    std::uint64_t activityTraceMaxSize = 0;
    std::optional<platform::Array> atCapture;

    // Maps the collector's keys; none when a value has the wrong kind.
    static std::optional<HarvestConfiguration> fromDictionary(const platform::Dictionary& dictionary);
};

// Sends every collector request: POST, the JSON content type, the app key when one is set and the
// configuration's server time; success is a 2xx answer of type "application/json" or "text/plain".
// Both blocks run on the main thread.
class APMHttpConn {
public:
    using Success = std::function<void(int status, const platform::Data& data)>;
    using Failure = std::function<void(int status, const platform::Data& data, const platform::Error& error)>;
    static void httpConnectWithRequest(const platform::http::Request& request, Success success, Failure failure);
    // Requests sent whose answer block has not yet run on the main thread, process-wide.
    static int answersPending();
    // The user-information key under which a failure carries the answer's body.
    static constexpr const char* kResponseDataKey = "com.orlan.apm.response.data";
};

class URLRequestReporter {
public:
    enum HarvestStatus : std::int64_t { kNotConnected = 1, kConnected = 2, kDisabled = 3 };
    static constexpr double kConnectRetrySeconds = 180;
    static constexpr std::size_t kIdentityLimit = 8192;
    static constexpr const char* kDisableText = "MQLBCOC_QKGLD_CRQXT";

    static URLRequestReporter& instance();

    void sendConnectWithCompleteBlock(std::function<void(bool)> complete);
    std::string getConnectRequestParams() const;
    void scheduledReportHarvestData();
    void uploadData(const std::string& url, const std::string& body);
    void handleConnectOrDataReportResponse(const platform::Data& data, int statusCode, const std::optional<platform::Error>& error);
    void handleGetHarvestConfiguration(const platform::Data& data);
    void setHarvestStatus(std::int64_t status);
    std::int64_t harvestStatus() const { return harvestStatus_.load(); }
    void stopTimer();
    bool hasTimer() const;
    std::optional<double> timerInterval() const;
    void clearReportedHttpDatas();
    bool shouldCollectNetworkErrors() const;
    std::uint64_t getReportResponseBodyLimit() const;

    // The configuration of the last accepted answer (a copy); none before.
    std::optional<HarvestConfiguration> havestConf() const;
    DataHarvester& dataHarverster() { return *store_; }

    // The harvest body of the records now held, as the timer would build it (none when the store
    // is empty); the snapshots taken and the expired records are remembered as for an upload.
    std::optional<std::string> buildHarvestBody();

    // Back to a new reporter: no configuration, status 1, timer stopped, store emptied (tests).
    void reset();

private:
    URLRequestReporter();
    void startTimer(double interval);

    mutable std::mutex mutex_;
    std::optional<HarvestConfiguration> conf_;
    std::atomic<std::int64_t> harvestStatus_{kNotConnected};
    std::shared_ptr<DataHarvester> store_;
    std::shared_ptr<platform::Timer> timer_;
    std::optional<double> timerInterval_;
    std::vector<std::shared_ptr<HttpTransaction>> reportingHttpTrans_;
    std::vector<std::shared_ptr<HttpError>> reportingHttpErrors_;
    std::vector<std::shared_ptr<WebViewInfo>> reportingWebViewInfo_;
    std::shared_ptr<bool> generation_;   // replaced by reset(): pending retries of an old run stop
};
