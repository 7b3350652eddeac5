#include "platform/net/json_http_client.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/net/http.h"

namespace platform::http {

namespace {

std::mutex& contentTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& contentTypeSlot() {
    static std::string type = JsonHttpClient::kFormContentType;
    return type;
}

std::string currentContentType() {
    std::lock_guard lock(contentTypeMutex());
    return contentTypeSlot();
}

void perform(Request request, const JsonHttpClient::Completion& completion) {
    request.timeoutSeconds = JsonHttpClient::kTimeoutSeconds;
    request.headers.set("Cache-Control", "no-cache");
    Exchange exchange;
    const auto result = exchange.perform(request);
    std::optional<Value> reply;
    std::optional<Error> error = result.error;
    if (!error) {
        const std::string body(result.body.begin(), result.body.end());
        reply = Value::fromJson(body);
        if (!reply) {
            Error bad;
            bad.domain = "NSCocoaErrorDomain";
            bad.code = 3840;   // the platform's "no JSON" code
            bad.userInfo.set(Error::kLocalizedDescriptionKey, "The data couldn't be read because it isn't in the correct format.");
            error = bad;
        }
    }
    if (completion) completion(reply, error);
}

void run(Request request, JsonHttpClient::Completion completion) {
    if (RunLoop::isMainThread()) {
        DispatchQueue::global()->async(
            [request = std::move(request), completion = std::move(completion)]() mutable { perform(std::move(request), completion); });
        return;
    }
    perform(std::move(request), completion);
}

}  // namespace

std::string JsonHttpClient::formEncode(const Dictionary& parameters) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, value] : parameters) pairs.emplace_back(name, value.toText());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        out += text::percentEncode(name);
        out += '=';
        out += text::percentEncode(value);
    }
    return out;
}

void JsonHttpClient::post(const std::string& url, const Dictionary& parameters, Completion completion) {
    Request request;
    request.url = url;
    request.method = "POST";
    const auto body = formEncode(parameters);
    request.headers.set("Content-Type", currentContentType());
    request.headers.set("Content-Length", std::to_string(body.size()));
    request.body = Data(body.begin(), body.end());
    run(std::move(request), std::move(completion));
}

void JsonHttpClient::get(const std::string& url, const Dictionary& parameters, Completion completion) {
    Request request;
    request.url = url;
    const auto query = formEncode(parameters);
    if (!query.empty()) request.url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    run(std::move(request), std::move(completion));
}

void JsonHttpClient::setContentType(std::string contentType) {
    std::lock_guard lock(contentTypeMutex());
    contentTypeSlot() = contentType.empty() ? std::string(kFormContentType) : std::move(contentType);
}

}  // namespace platform::http
