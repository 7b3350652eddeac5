#include "apm/Core/HttpRecords.h"

#include <algorithm>
#include <cstdio>

#include "apm/Core/APMUtil.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/Vigil.h"
#include "apm/Core/WebViewInfo.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"

namespace {

platform::Value textOrNull(const std::optional<std::string>& text) { return text ? platform::Value(*text) : platform::Value(); }

platform::Value netStatusArray(const std::shared_ptr<NetStatus>& status) {
    if (!status) return platform::Array{platform::Value(), platform::Value()};
    return platform::Array{status->getCarrier(), textOrNull(status->info())};
}

// The first `limit` characters (UTF-16 units, as the platform counts) of the text.
std::string cutToCharacters(const std::string& text, std::uint64_t limit) {
    return platform::text::utf16Prefix(text, std::size_t(limit));
}

}  // namespace

NetStatus::NetStatus() : info_(platform::UserDefaults::standard().stringForKey("VigilnetStatus")) {
    setCarrier(getCarrier());
}

std::string NetStatus::getCarrier() const {
    const auto profile = platform::Device::profile();
    if (profile.carrierName.empty() || profile.mobileCountryCode.empty()) return "Unknow";
    return profile.mobileCountryCode;
}

std::string NetStatus::description() const {
    return "{carrier: " + getCarrier() + ", info: " + info_.value_or("(null)") + "}";
}

AgedRecord::AgedRecord() : createTime_(platform::Clock::current().now()) {}

bool AgedRecord::isExpired() const {
    const auto conf = URLRequestReporter::instance().havestConf();
    const double age = conf ? double(conf->reportMaxTransactionAge) : 0;
    return platform::Clock::current().now() - createTime_ >= age;
}

// --- HttpTransaction

std::optional<std::string> HttpTransaction::getTranStr(const std::shared_ptr<HttpTransaction>& r) {
    if (!r) return std::nullopt;
    const platform::Value carrier = r->netStatus ? platform::Value(r->netStatus->getCarrier()) : platform::Value();
    return platform::Value(platform::Array{r->url, carrier, r->totalTime, r->statusCode, r->errorCode, r->sentBytes,
                                           r->receivedBytes, r->appData, netStatusArray(r->netStatus)})
        .toJson(true);
}

std::optional<std::string> HttpTransaction::getTranStr(const std::shared_ptr<HttpTransaction>& r, const std::string& carrier) {
    if (r && r->netStatus && !carrier.empty()) r->netStatus->setCarrier(carrier);
    return getTranStr(r);
}

std::optional<std::string> HttpTransaction::getHttpTransStr(const std::vector<std::shared_ptr<HttpTransaction>>& records) {
    if (records.empty()) return std::nullopt;
    std::string text = "[";
    for (const auto& record : records) text += getTranStr(record).value_or("null") + ",";
    text.back() = ']';
    return text;
}

std::shared_ptr<HttpTransaction> HttpTransaction::getHttpTransWithURL(const std::string& url, std::int64_t received,
                                                                      std::int64_t sent, double totalTime,
                                                                      std::int64_t errorCode) {
    auto record = std::make_shared<HttpTransaction>();
    record->url = url;
    record->receivedBytes = received;
    record->sentBytes = sent;
    record->totalTime = totalTime;
    record->errorCode = errorCode;
    record->appData = APMUtil::describeArray(APMUtil::getAppInfo());
    return record;
}

std::string HttpTransaction::description() const {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%f, %lld, %lld, %lld, %lld", totalTime, (long long)statusCode,
                  (long long)errorCode, (long long)sentBytes, (long long)receivedBytes);
    return "HttpTransaction: " + url + ", " + carrier + ", " + numbers + ", " + (netStatus ? netStatus->description() : "(null)");
}

// --- HttpError

std::optional<std::string> HttpError::getErrStr(const std::shared_ptr<HttpError>& r) {
    if (!r) return std::nullopt;
    return platform::Value(platform::Array{r->url, r->statusCode, r->errorTimes, textOrNull(r->responseBody),
                                           textOrNull(r->responseBodyEncoded), textOrNull(r->stackInfo),
                                           r->customParam ? platform::Value(*r->customParam) : platform::Value(),
                                           r->appData, netStatusArray(r->netStatus)})
        .toJson(true);
}

std::optional<std::string> HttpError::getHttpErrsStr(const std::vector<std::shared_ptr<HttpError>>& records) {
    if (records.empty()) return std::nullopt;
    std::string text = "[";
    for (const auto& record : records) text += getErrStr(record).value_or("null") + ",";
    text.back() = ']';
    return text;
}

std::shared_ptr<HttpError> HttpError::getHttpErrs(const std::string& url, std::int64_t statusCode, const std::string& body) {
    auto record = std::make_shared<HttpError>();
    record->url = url;
    record->statusCode = statusCode;
    record->errorTimes = 1;
    const std::string cut = cutToCharacters(body, URLRequestReporter::instance().getReportResponseBodyLimit());
    record->responseBody = cut;
    std::string hex = APMUtil::toHexForString(cut);
    std::ranges::transform(hex, hex.begin(), [](char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; });
    record->responseBodyEncoded = hex;
    return record;
}

std::string HttpError::getNetStatusJsonStr() const {
    if (!netStatus) return "[(null), (null)]";
    return "[" + netStatus->getCarrier() + ", " + netStatus->info().value_or("(null)") + "]";
}

std::string HttpError::description() const {
    return "httpError: " + url + ", " + std::to_string(statusCode) + ", " + std::to_string(errorTimes) + ", " +
           responseBody.value_or("(null)") + ", " + responseBodyEncoded.value_or("(null)") + ", " +
           stackInfo.value_or("(null)") + ", (null), " + (netStatus ? netStatus->description() : "(null)");
}

// --- DataHarvester

namespace {

// Runs the change on the agent's working queue, creating the agent when it does not exist yet;
// false (and nothing runs) while the agent is disabled.
bool onWorkingQueue(const std::function<void()>& change) {
    auto queue = Vigil::instance().workingQueue();
    if (!queue) return false;
    queue->sync(change);
    return true;
}

}  // namespace

bool DataHarvester::canAddHttpTransaction() const {
    auto& reporter = URLRequestReporter::instance();
    const auto conf = reporter.havestConf();
    std::lock_guard lock(mutex_);
    return conf && transactions_.size() < conf->reportMaxTransactionCount &&
           reporter.harvestStatus() == URLRequestReporter::kConnected;
}

bool DataHarvester::canAddHttpError() const {
    auto& reporter = URLRequestReporter::instance();
    const auto conf = reporter.havestConf();
    std::lock_guard lock(mutex_);
    return conf && errors_.size() < conf->errorLimit && reporter.harvestStatus() == URLRequestReporter::kConnected;
}

void DataHarvester::addHttpTransaction(const std::shared_ptr<HttpTransaction>& record) {
    if (!record || !canAddHttpTransaction()) return;
    onWorkingQueue([&] {
        std::lock_guard lock(mutex_);
        transactions_.push_back(record);
    });
}

void DataHarvester::addHttpError(const std::shared_ptr<HttpError>& record) {
    if (!record || !canAddHttpError()) return;
    onWorkingQueue([&] {
        std::lock_guard lock(mutex_);
        const auto held = std::ranges::find_if(errors_, [&](const auto& e) { return e->url == record->url; });
        if (held != errors_.end()) {
            record->errorTimes = (*held)->errorTimes + 1;
            errors_.erase(held);
        }
        errors_.push_back(record);
    });
}

void DataHarvester::addWebViewInfo(const std::shared_ptr<WebViewInfo>& record) {
    if (!record) return;
    onWorkingQueue([&] {
        std::lock_guard lock(mutex_);
        pages_.push_back(record);
    });
}

std::vector<std::shared_ptr<HttpTransaction>> DataHarvester::httpTransDatas() const {
    std::lock_guard lock(mutex_);
    return transactions_;
}
std::vector<std::shared_ptr<HttpError>> DataHarvester::httpErrorDatas() const {
    std::lock_guard lock(mutex_);
    return errors_;
}
std::vector<std::shared_ptr<WebViewInfo>> DataHarvester::webViewInfo() const {
    std::lock_guard lock(mutex_);
    return pages_;
}
void DataHarvester::setHttpTransDatas(std::vector<std::shared_ptr<HttpTransaction>> list) {
    std::lock_guard lock(mutex_);
    transactions_ = std::move(list);
}
void DataHarvester::setHttpErrorDatas(std::vector<std::shared_ptr<HttpError>> list) {
    std::lock_guard lock(mutex_);
    errors_ = std::move(list);
}
void DataHarvester::setWebViewInfo(std::vector<std::shared_ptr<WebViewInfo>> list) {
    std::lock_guard lock(mutex_);
    pages_ = std::move(list);
}

void DataHarvester::removeRecords(const std::vector<std::shared_ptr<HttpTransaction>>& transactions,
                                  const std::vector<std::shared_ptr<HttpError>>& errors,
                                  const std::vector<std::shared_ptr<WebViewInfo>>& pages) {
    std::lock_guard lock(mutex_);
    const auto drop = [](auto& list, const auto& gone) {
        std::erase_if(list, [&](const auto& r) { return std::ranges::find(gone, r) != gone.end(); });
    };
    drop(transactions_, transactions);
    drop(errors_, errors);
    drop(pages_, pages);
}
