#include "ux/UXURLConnectionTrace.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/clock.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/operation_queue.h"
#include "platform/net/url_connection.h"
#include "ux/ApplicationUtil.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/UXRecords.h"
#include "ux/Utilities/UXLogger.h"

namespace {

using platform::URLConnection;
using SyncCall = std::optional<platform::Data>(const platform::http::Request&, URLConnection::ResponseSlot,
                                               URLConnection::ErrorSlot);
using AsyncCall = void(platform::http::Request, std::shared_ptr<platform::OperationQueue>, URLConnection::Completion);

constexpr double kReferenceDateOffset = 978307200;   // 1970 to 2001, in seconds

struct TraceState {
    std::mutex mutex;
    std::optional<std::map<std::string, std::shared_ptr<UXHttpModel>>> pending;   // by URL text
    std::vector<platform::Interceptors::Id> wrappers;
};

TraceState& trace() {
    static auto* const state = new TraceState;   // never destroyed: completions run on any thread
    return *state;
}

double secondsSinceReferenceDate() { return platform::Clock::current().now() - kReferenceDateOffset; }

std::string printed(const char* format, auto value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string describeError(const std::optional<platform::Error>& error) {
    if (!error) return "(null)";
    return "Error Domain=" + error->domain + " Code=" + std::to_string(error->code) + " \"" +
           error->localizedDescription() + "\"";
}

std::string describeHeaders(const platform::http::Headers& headers) {
    platform::Dictionary fields;
    for (const auto& [name, value] : headers) fields.set(name, value);
    return platform::Value(std::move(fields)).describe();
}

std::size_t bodyLength(const platform::http::Request& request) {
    if (const auto* data = std::get_if<platform::Data>(&request.body)) return data->size();
    if (const auto* file = std::get_if<platform::http::FileBody>(&request.body)) return file->length.value_or(0);
    if (const auto* stream = std::get_if<platform::http::StreamBody>(&request.body)) return stream->length.value_or(0);
    return 0;
}

std::shared_ptr<UXHttpModel> beginRecord(const platform::http::Request& request) {
    auto record = std::make_shared<UXHttpModel>();
    record->url = request.url;
    record->httpMethod = request.method;
    record->httpBodyLength = printed("%lu", static_cast<unsigned long>(bodyLength(request)));
    record->timeoutInterval = printed(
        "%lld", static_cast<long long>(request.timeoutSeconds.value_or(platform::http::defaultTimeout())));
    record->beginTime = secondsSinceReferenceDate();
    return record;
}

void fillResponse(UXHttpModel& record, const std::optional<platform::http::Response>& response) {
    if (!response) return;
    record.statusCode = printed("%ld", static_cast<long>(response->status));
    record.responseHeader = describeHeaders(response->headers);
}

void report(UXHttpModel& record, const platform::Data& data) {
    record.responseBodyLength = printed("%ld", static_cast<long>(data.size()));
    record.totalTime = printed("%f", secondsSinceReferenceDate() - record.beginTime);
    UXHarvestController::addHarvestableHttpTransaction(std::make_shared<UXHarvestableHttpTransaction>(
        record.url, record.httpBodyLength, record.httpMethod, record.timeoutInterval, record.statusCode,
        record.responseHeader, record.responseBodyLength, record.error, record.totalTime));
}

std::optional<platform::Data> tracedSynchronous(const platform::http::Request& request,
                                                URLConnection::ResponseSlot responseSlot,
                                                URLConnection::ErrorSlot errorSlot,
                                                const platform::Interceptors::Next<SyncCall>& platformCall) {
    if (ApplicationUtil::isUXLogEnable())
        UXLogger::debug("+[UXURLConnectionTrace sendSynchronousRequest:returningResponse:error:] [Line 0] ux "
                        "sendSynchronousRequest:" + request.url + " returningResponse:" +
                        printed("%p", static_cast<const void*>(responseSlot)) +
                        " error:" + printed("%p", static_cast<const void*>(errorSlot)));
    auto record = beginRecord(request);
    // The caller's slots, or ours when it gave none (the record is filled only from slots it gave).
    std::optional<platform::http::Response> response;
    std::optional<platform::Error> error;
    auto data = platformCall(request, responseSlot ? responseSlot : &response, errorSlot ? errorSlot : &error);
    if (errorSlot) record->error = describeError(*errorSlot);
    if (responseSlot) fillResponse(*record, *responseSlot);
    report(*record, data.value_or(platform::Data()));
    return data;
}

void tracedAsynchronous(platform::http::Request request, std::shared_ptr<platform::OperationQueue> queue,
                        URLConnection::Completion completion,
                        const platform::Interceptors::Next<AsyncCall>& platformCall) {
    if (ApplicationUtil::isUXLogEnable())
        UXLogger::debug("+[UXURLConnectionTrace sendAsynchronousRequest:queue:completionHandler:] [Line 0] ux "
                        "sendAsynchronousRequest:" + request.url);
    std::optional<std::string> url;
    if (!request.url.empty()) {
        url = request.url;
        auto record = beginRecord(request);
        auto& t = trace();
        std::lock_guard lock(t.mutex);
        if (t.pending) (*t.pending)[*url] = std::move(record);
    }
    platformCall(std::move(request), std::move(queue),
                 [url, completion = std::move(completion)](const std::optional<platform::http::Response>& response,
                                                           const platform::Data& data,
                                                           const std::optional<platform::Error>& error) {
                     if (url) {
                         std::shared_ptr<UXHttpModel> record;
                         {
                             auto& t = trace();
                             std::lock_guard lock(t.mutex);
                             if (t.pending)
                                 if (const auto found = t.pending->find(*url); found != t.pending->end())
                                     record = found->second;
                         }
                         if (record) {
                             // Overlapping requests to one URL share the record: fill and report it whole.
                             UXHttpModel filled;
                             {
                                 auto& t = trace();
                                 std::lock_guard lock(t.mutex);
                                 record->error = describeError(error);
                                 fillResponse(*record, response);
                                 filled = *record;
                             }
                             report(filled, data);
                         }
                     }
                     if (completion) completion(response, data, error);
                 });
}

}  // namespace

void UXURLConnectionTrace::start() {
    auto& t = trace();
    std::lock_guard lock(t.mutex);
    t.pending.emplace();
    if (!t.wrappers.empty()) return;
    using Scope = platform::Interceptors::Scope;
    t.wrappers.push_back(platform::Interceptors::install<SyncCall>(
        URLConnection::kClassName, "NSURLConnection::sendSynchronousRequest", Scope::ExactClass, &tracedSynchronous));
    t.wrappers.push_back(platform::Interceptors::install<AsyncCall>(
        URLConnection::kClassName, "NSURLConnection::sendAsynchronousRequest", Scope::ExactClass, &tracedAsynchronous));
}

bool UXURLConnectionTrace::isStarted() {
    auto& t = trace();
    std::lock_guard lock(t.mutex);
    return t.pending.has_value();
}
