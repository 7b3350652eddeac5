#include "apm/Core/URLRequestReporter.h"

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/Vigil.h"
#include "apm/Core/WebViewInfo.h"
#include "platform/foundation/compression.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"

namespace {

std::optional<std::uint64_t> unsignedOf(const platform::Value& value) {
    if (value.isNull()) return 0;
    if (!value.isNumber()) return std::nullopt;
    const double number = value.toDouble();
    return number < 0 ? 0 : std::uint64_t(number);
}

std::string textOf(const platform::Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace

std::optional<HarvestConfiguration> HarvestConfiguration::fromDictionary(const platform::Dictionary& d) {
    HarvestConfiguration c;
    const auto u = [&](const char* key, std::uint64_t& field) {
        auto value = unsignedOf(d.at(key));
        if (value) field = *value;
        return value.has_value();
    };
    if (!u("data_report_period", c.dataReportPeriod) || !u("report_max_transaction_age", c.reportMaxTransactionAge) ||
        !u("report_max_transaction_count", c.reportMaxTransactionCount) || !u("response_body_limit", c.responseBodyLimit) ||
        !u("stack_trace_limit", c.stackTraceLimit) || !u("error_limit", c.errorLimit) ||
        !u("activity_trace_max_size", c.activityTraceMaxSize))
        return std::nullopt;
    const auto& stamp = d.at("server_timestamp");
    if (!stamp.isNull() && !stamp.isNumber()) return std::nullopt;
    c.serverTimeStamp = stamp.toInt();
    c.collectNetworkErrors = d.at("collect_network_errors").toBool();
    c.activityTraceMinUtilization = float(d.at("activity_trace_min_utilization").toDouble());
    const auto array = [&](const char* key, std::optional<platform::Array>& field) {
        const auto& value = d.at(key);
        if (value.isNull()) return true;
        if (!value.isArray()) return false;
        field = value.array();
        return true;
    };
    if (!array("data_token", c.dataToken) || !array("at_capture", c.atCapture)) return std::nullopt;
    return c;
}

// --- APMHttpConn

namespace {

std::atomic<int> pendingAnswers{0};

// Held by a request's blocks until its answer block has run (or was dropped unrun).
struct PendingAnswer {
    PendingAnswer() { ++pendingAnswers; }
    ~PendingAnswer() { --pendingAnswers; }
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
};

}  // namespace

int APMHttpConn::answersPending() { return pendingAnswers.load(); }

void APMHttpConn::httpConnectWithRequest(const platform::http::Request& original, Success success, Failure failure) {
    platform::http::Request request = original;
    request.method = "POST";
    request.headers.set("Content-Type", "application/json; encoding=utf-8");
    if (auto key = APMUtil::getAppKey()) request.headers.set("X-OrlanAPM-APPKEY", *key);
    const auto conf = URLRequestReporter::instance().havestConf();
    request.headers.set("X-OrlanAPM-CONNECT-TIME", std::to_string(conf ? conf->serverTimeStamp : 0));
    auto pending = std::make_shared<PendingAnswer>();
    platform::DispatchQueue::global()->async([request = std::move(request), success = std::move(success),
                                              failure = std::move(failure), pending = std::move(pending)]() mutable {
        platform::http::Exchange exchange;
        platform::http::Result result = exchange.perform(request);
        const int status = result.response ? result.response->status : 0;
        std::optional<platform::Error> error = result.error;
        if (!error) {
            const std::string& type = result.response->mimeType;
            if (status < 200 || status > 299) {
                error = platform::Error{"com.orlan.apm.http", status, {}};
                error->userInfo.set(platform::Error::kLocalizedDescriptionKey,
                                    "Request failed: status " + std::to_string(status));
            } else if (type != "application/json" && type != "text/plain") {
                error = platform::Error{"com.orlan.apm.http", -1016, {}};
                error->userInfo.set(platform::Error::kLocalizedDescriptionKey, "unacceptable content-type: " + type);
            }
            if (error) error->userInfo.set(kResponseDataKey, result.body);
        }
        platform::DispatchQueue::main()->async([status, error = std::move(error), body = std::move(result.body),
                                                success, failure, pending = std::move(pending)]() mutable {
            if (error) {
                if (failure) failure(status, body, *error);
            } else if (success) {
                success(status, body);
            }
            pending.reset();
        });
    });
}

// --- URLRequestReporter

URLRequestReporter& URLRequestReporter::instance() {
    static auto* reporter = new URLRequestReporter();
    return *reporter;
}

URLRequestReporter::URLRequestReporter()
    : store_(std::make_shared<DataHarvester>()), generation_(std::make_shared<bool>(true)) {}

std::string URLRequestReporter::getConnectRequestParams() const {
    return "[" + APMUtil::arrayToJson(APMUtil::getAppInfo()) + "," + APMUtil::arrayToJson(APMUtil::getDeviceInfo()) + "]";
}

void URLRequestReporter::sendConnectWithCompleteBlock(std::function<void(bool)> complete) {
    platform::http::Request request;
    request.url = APMUtil::getConnectUrlStr();
    const std::string params = getConnectRequestParams();
    request.body = platform::Data(params.begin(), params.end());
    std::weak_ptr<bool> generation;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    APMHttpConn::httpConnectWithRequest(
        request,
        [this, complete, generation](int status, const platform::Data& data) {
            if (generation.expired()) return;
            handleConnectOrDataReportResponse(data, status, std::nullopt);
            if (status == 200 && complete) complete(true);
        },
        [this, complete, generation](int, const platform::Data&, const platform::Error&) {
            if (generation.expired()) return;
            platform::RunLoop::current().postDelayed(kConnectRetrySeconds, [this, complete, generation] {
                if (!generation.expired()) sendConnectWithCompleteBlock(complete);
            });
        });
}

void URLRequestReporter::handleConnectOrDataReportResponse(const platform::Data& data, int statusCode,
                                                           const std::optional<platform::Error>& error) {
    switch (statusCode) {
    case 200:
        handleGetHarvestConfiguration(data);
        clearReportedHttpDatas();
        break;
    case 413:
    case 415: clearReportedHttpDatas(); break;
    case 401:
    case 450: setHarvestStatus(kNotConnected); break;
    case 403: {
        std::string text = textOf(data);
        if (data.empty() && error) {
            const auto& attached = error->userInfo.at(APMHttpConn::kResponseDataKey);
            if (attached.isData()) text = textOf(attached.data());
        }
        setHarvestStatus(text == kDisableText ? kDisabled : kNotConnected);
        break;
    }
    default: break;
    }
}

void URLRequestReporter::handleGetHarvestConfiguration(const platform::Data& data) {
    const std::string text = textOf(data);
    if (text.empty() || text.front() != '{' || text.back() != '}' || text.find("data_token") == std::string::npos) return;
    const auto parsed = platform::Value::fromJson(text);
    if (!parsed || !parsed->isDictionary()) return;
    auto conf = HarvestConfiguration::fromDictionary(parsed->dictionary());
    if (!conf) return;
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        start = conf->dataReportPeriod > 0 && !timer_;
        conf_ = *conf;
    }
    if (start) startTimer(double(conf->dataReportPeriod));
    harvestStatus_.store(kConnected);
}

void URLRequestReporter::startTimer(double interval) {
    // The timer's own worker stays in its run loop until the timer is stopped.
    static std::shared_ptr<platform::Thread> worker = platform::Thread::start("VigilHarvestTimer");
    auto timer = worker->runLoop().scheduleTimer(interval, true, [this](platform::Timer&) { scheduledReportHarvestData(); });
    std::lock_guard lock(mutex_);
    timer_ = std::move(timer);
    timerInterval_ = interval;
}

void URLRequestReporter::setHarvestStatus(std::int64_t status) {
    harvestStatus_.store(status);
    if (status == kNotConnected) stopTimer();
    if (status == kDisabled) {
        stopTimer();
        Vigil::saveDisableApmVersion();
    }
}

void URLRequestReporter::stopTimer() {
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        timer = std::move(timer_);
        timer_.reset();
        timerInterval_.reset();
    }
    if (timer) timer->invalidate();
}

bool URLRequestReporter::hasTimer() const {
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}

std::optional<double> URLRequestReporter::timerInterval() const {
    std::lock_guard lock(mutex_);
    return timerInterval_;
}

std::optional<HarvestConfiguration> URLRequestReporter::havestConf() const {
    std::lock_guard lock(mutex_);
    return conf_;
}

bool URLRequestReporter::shouldCollectNetworkErrors() const {
    std::lock_guard lock(mutex_);
    return conf_ && conf_->collectNetworkErrors;
}

std::uint64_t URLRequestReporter::getReportResponseBodyLimit() const {
    std::lock_guard lock(mutex_);
    return conf_ ? conf_->responseBodyLimit : 0;
}

void URLRequestReporter::clearReportedHttpDatas() {
    auto clear = [this] {
        std::lock_guard lock(mutex_);
        store_->removeRecords(reportingHttpTrans_, reportingHttpErrors_, reportingWebViewInfo_);
        reportingHttpTrans_.clear();
        reportingHttpErrors_.clear();
        reportingWebViewInfo_.clear();
    };
    if (auto queue = Vigil::existingWorkingQueue()) queue->sync(clear);
    else clear();
}

namespace {

template <class Record, class Text>
std::string joinTexts(const std::vector<std::shared_ptr<Record>>& records, std::vector<std::shared_ptr<Record>>& expired,
                      Text text) {
    std::string joined = "[";
    for (const auto& record : records) {
        if (record->isExpired()) {
            expired.push_back(record);
            continue;
        }
        joined += text(record).value_or("null") + ",";
    }
    if (joined.size() > 1) joined.pop_back();
    return joined + "]";
}

}  // namespace

std::optional<std::string> URLRequestReporter::buildHarvestBody() {
    std::optional<std::string> body;
    std::vector<std::shared_ptr<HttpTransaction>> expiredTrans;
    std::vector<std::shared_ptr<HttpError>> expiredErrors;
    std::vector<std::shared_ptr<WebViewInfo>> expiredPages;
    auto build = [&] {
        auto trans = store_->httpTransDatas();
        auto errors = store_->httpErrorDatas();
        auto pages = store_->webViewInfo();
        if (trans.empty() && errors.empty() && pages.empty()) return;
        std::optional<HarvestConfiguration> conf;
        {
            std::lock_guard lock(mutex_);
            reportingHttpTrans_ = trans;
            reportingHttpErrors_ = errors;
            reportingWebViewInfo_ = pages;
            conf = conf_;
        }
        const std::string transText =
            joinTexts(trans, expiredTrans, [](const auto& r) { return HttpTransaction::getTranStr(r); });
        const std::string errorText = joinTexts(errors, expiredErrors, [](const auto& r) { return HttpError::getErrStr(r); });
        const std::string pageText = joinTexts(pages, expiredPages, [](const auto& r) { return WebViewInfo::getWebViewStr(r); });
        const std::string token = APMUtil::arrayToJson(conf && conf->dataToken ? *conf->dataToken : platform::Array{});
        body = "[" + token + "," + APMUtil::arrayToJson(APMUtil::getDeviceInfo()) + ",0," + transText + ",[]," + errorText +
               ",[],[]," + pageText + "]";
        store_->removeRecords(expiredTrans, expiredErrors, expiredPages);
    };
    if (auto queue = Vigil::existingWorkingQueue()) queue->sync(build);
    else build();
    return body;
}

void URLRequestReporter::scheduledReportHarvestData() {
    if (auto body = buildHarvestBody()) uploadData(APMUtil::getHarvestUrlStr(), *body);
}

void URLRequestReporter::uploadData(const std::string& url, const std::string& text) {
    platform::http::Request request;
    request.url = url;
    platform::Data bytes(text.begin(), text.end());
    if (bytes.size() <= kIdentityLimit) {
        APMUtil::log("needn't compress");
        request.headers.set("Content-Encoding", "identity");
        request.body = std::move(bytes);
    } else if (auto packed = platform::gzipCompress(bytes)) {
        APMUtil::log("compress the data success");
        request.headers.set("Content-Encoding", "deflate");
        request.body = std::move(*packed);
    } else {
        APMUtil::log("fail to compress the data: zlib");
        request.headers.set("Content-Encoding", "identity");
        request.body = std::move(bytes);
    }
    std::weak_ptr<bool> generation;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    APMHttpConn::httpConnectWithRequest(
        request,
        [this, generation](int status, const platform::Data& data) {
            if (generation.expired()) return;
            handleConnectOrDataReportResponse(data, status, std::nullopt);
            APMUtil::log("Upload URLReport Data Success");
        },
        [this, generation](int status, const platform::Data& data, const platform::Error& error) {
            if (generation.expired()) return;
            handleConnectOrDataReportResponse(data, status, error);
            APMUtil::log("Upload URLReport Data failed");
        });
}

void URLRequestReporter::reset() {
    stopTimer();
    std::lock_guard lock(mutex_);
    conf_.reset();
    harvestStatus_.store(kNotConnected);
    store_->setHttpTransDatas({});
    store_->setHttpErrorDatas({});
    store_->setWebViewInfo({});
    reportingHttpTrans_.clear();
    reportingHttpErrors_.clear();
    reportingWebViewInfo_.clear();
    generation_ = std::make_shared<bool>(true);
}
