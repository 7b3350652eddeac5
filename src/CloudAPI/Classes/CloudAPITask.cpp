#include "CloudAPI/Classes/CloudAPITask.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/foundation/xml.h"

CV_REGISTER_CLASS(CloudAPITask, "CloudAPITask", "NSOperation");

namespace {

// White space and line ends of the single-byte reading of a body.
bool isBlankByte(std::uint8_t byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || byte == 0x85 || byte == 0xA0;
}

std::string_view trimmedBody(const platform::Data& body) {
    auto first = std::ranges::find_if_not(body, isBlankByte);
    auto last = std::find_if_not(body.rbegin(), std::make_reverse_iterator(first), isBlankByte).base();
    return {reinterpret_cast<const char*>(std::to_address(first)), static_cast<std::size_t>(last - first)};
}

}  // namespace

CloudAPITask::~CloudAPITask() = default;

void CloudAPITask::init() {
    setQueuePriority(_queuePriority());
    setThreadPriority(_threadPriority());
}

std::int64_t CloudAPITask::getLastStatusCode() const {
    std::lock_guard lock(mutex_);
    return httpConn_ ? httpConn_->getLastStatusCode() : 0;
}

std::optional<platform::Error> CloudAPITask::getLastConnectionError() const {
    std::lock_guard lock(mutex_);
    return httpConn_ ? httpConn_->getLastConnectionError() : std::nullopt;
}

void CloudAPITask::main() {
    CloudAPIError error;
    platform::Data body;
    if (!CmnFunc::checkCanUseNetwork()) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork);
    } else if (_needSessionKey() && APIUtil::isEmptyStr(APIUtil::getSessionKey())) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kNotSignedIn);
    } else {
        auto connection = std::make_shared<HttpConn>();
        {
            std::lock_guard lock(mutex_);
            httpConn_ = connection;
            if (isCancelled()) connection->cancel();
        }
        error = connection->executeRequest(buildRequest(), &body, connectionDelegate());
    }
    dealWithResponse(body, std::move(error));
    releaseRequester();
}

void CloudAPITask::cancel() {
    Operation::cancel();
    {
        std::lock_guard lock(mutex_);
        if (httpConn_) httpConn_->cancel();
    }
    // A task that will never start lets go of its requester now, as a finished one does.
    if (!isExecuting() && !isFinished()) releaseRequester();
}

void CloudAPITask::releaseRequester() {
    platform::Dictionary params;
    std::shared_ptr<CADelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        params = std::exchange(params_, {});
        delegate = std::move(delegate_);
    }
    // Released outside the lock: a delegate going away may cancel this very task.
}

platform::http::Request CloudAPITask::buildRequest() {
    platform::http::Request request;
    request.url = getUrl();
    for (const auto& [name, value] : getHeaders())
        if (!value.isNull()) request.headers.set(name, value.toText());
    request.method = getMethod();
    if (auto bytes = getHTTPBody()) request.body = std::move(*bytes);
    if (auto stream = getHTTPStreamBody(); !std::holds_alternative<std::monostate>(stream)) request.body = std::move(stream);
    request.timeoutSeconds = kRequestTimeoutSeconds;
    // A redirect would carry the session headers to wherever it points: the service never
    // redirects its operations, so a signed request does not follow one.
    if (request.headers.contains("sessionKey") || request.headers.contains("Signature")) request.followRedirects = false;
    return request;
}

std::string CloudAPITask::getUrl() const {
    std::string url = _getUrl();
    if (getMethod() == "POST") return url;
    if (const auto query = _getRequestParams(); query && !query->empty()) url += "?" + *query;
    return url;
}

std::optional<platform::Data> CloudAPITask::getHTTPBody() const { return _getHTTPBody(); }

platform::http::Body CloudAPITask::getHTTPStreamBody() { return _getHTTPStreamBody(); }

std::string CloudAPITask::getMethod() const { return _getMethod(); }

std::string CloudAPITask::getSignature(std::string_view dateText) const {
    platform::Dictionary values;
    if (auto key = APIUtil::getSessionKey()) values.set("sessionKey", std::move(*key));
    values.set("Operate", getMethod());
    values.set("RequestURI", _getRequestURI());
    values.set("Date", std::string(dateText));
    if (auto secret = APIUtil::getSessionSecret()) values.set("sessionSecret", std::move(*secret));
    return APIUtil::getSignature(values);
}

platform::Dictionary CloudAPITask::getHeaders() const {
    const std::string date = _needChangeDate() ? getChangeDate() : APIUtil::GMTString(platform::currentDate());
    platform::Dictionary headers;
    headers.set("Date", date);
    if (_needSignature()) headers.set("Signature", getSignature(date));
    if (_needSessionKey()) {
        if (auto key = APIUtil::getSessionKey()) headers.set("sessionKey", std::move(*key));
    }
    if (_needGzip()) headers.set("Accept-Encoding", APIUtil::getAcceptEncoding());
    for (const auto& [name, value] : _getHeaders()) headers.set(name, value);
    return headers;
}

CloudAPIError CloudAPITask::getClientError(const platform::XmlNode& root, const CloudAPIError& error) const {
    const auto errors = root.xpath("//error");
    if (errors.size() != 1) return error;
    CloudAPIError serverError;
    if (const auto code = APIUtil::getChildNodeValue(errors.front(), "code")) {
        const auto message = APIUtil::getChildNodeValue(errors.front(), "message");
        serverError = CloudAPIError::errorWithStringCode(
            *code, platform::Dictionary{{platform::Error::kLocalizedDescriptionKey, message.value_or("")}});
    } else {
        serverError = CloudAPIError::errorWithCode(CloudAPIError::kUnknown);
    }
    if (serverError.code == CloudAPIError::kInvalidSessionKey) {
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setUserInfo(nullptr);
    }
    return serverError;
}

HttpConnDelegate* CloudAPITask::connectionDelegate() { return _connectionDelegate(); }

void CloudAPITask::dealWithResponse(const platform::Data& body, CloudAPIError error) {
    std::unique_ptr<platform::XmlDocument> document;
    std::optional<platform::XmlNode> root;
    if (error.isSuccess()) {
        if (const auto text = trimmedBody(body); !text.empty()) {
            document = platform::XmlDocument::parse(text);
            if (document) root = document->root();
            if (root) {
                error = getClientError(*root, error);
            } else {
                document.reset();
                error = CloudAPIError::errorWithCode(CloudAPIError::kXMLTranslateError);
            }
        }
    }
    // These statuses pass only to let their error element be read; without one they are failures.
    if (error.isSuccess()) {
        const std::int64_t status = getLastStatusCode();
        if (status == 400 || status == 410 || status == 500) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    if (error.code == CloudAPIError::kInvalidSessionKey || error.code == CloudAPIError::kNotSignedIn)
        center.post(CAInvalidSessionKeyNotification);
    else if (error.code == CloudAPIError::kSafeAccessLoginTimeout)
        center.post(CASafeAccessLoginTimeoutNotification);
    _dealWithResponse(root ? &*root : nullptr, error);
}

std::string CloudAPITask::getChangeDate() const {
    const double serverOffset = APIUtil::getHttpDate().value_or(platform::Date{}).secondsSince1970 -
                                APIUtil::getCurrentDate().value_or(platform::Date{}).secondsSince1970;
    return APIUtil::GMTString(platform::Date{platform::currentDate().secondsSince1970 + serverOffset});
}

// --- The base behaviour of the hooks

std::string CloudAPITask::_getServerUrl() const { return APIUtil::getAPIServerUrl(); }

std::string CloudAPITask::_getUrl() const {
    std::string url = _getServerUrl() + _getRequestURI();
    if (!_needSecurity()) return url;
    url = platform::text::replaceAll(url, "http://", "https://");
    return platform::text::replaceAll(url, ":8001/", "/");
}

std::string CloudAPITask::_getRequestURI() const { return {}; }

std::optional<std::string> CloudAPITask::_getRequestParams() const {
    std::string text;
    text.reserve(1024);
    bool first = true;
    for (const auto& [key, value] : params_) {
        if (_ignoreParamKey(key)) continue;
        if (!first) text += '&';
        first = false;
        text += key;
        text += '=';
        text += CmnFunc::URLEncode(value.toText());
    }
    const platform::DeviceProfile device = platform::Device::profile();
    text += "&clientType=" + CmnFunc::URLEncode(APIUtil::getClientType());
    text += "&version=" + CmnFunc::URLEncode(APIUtil::getAppVersion());
    text += "&model=" + CmnFunc::URLEncode(device.model);
    text += "&osFamily=" + CmnFunc::URLEncode(device.systemName);
    text += "&osVersion=" + CmnFunc::URLEncode(device.systemVersion);
    text += "&clientSn=" + CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier());
    return text;
}

bool CloudAPITask::_ignoreParamKey(std::string_view) const { return false; }

std::optional<platform::Data> CloudAPITask::_getHTTPBody() const {
    if (getMethod() != "POST") return std::nullopt;
    const auto text = _getRequestParams();
    if (!text || text->empty()) return std::nullopt;
    return platform::Data(text->begin(), text->end());
}

platform::http::Body CloudAPITask::_getHTTPStreamBody() { return {}; }

std::string CloudAPITask::_getMethod() const { return "GET"; }

platform::Dictionary CloudAPITask::_getHeaders() const { return {}; }

bool CloudAPITask::_needSignature() const { return true; }

bool CloudAPITask::_needSessionKey() const { return true; }

bool CloudAPITask::_needGzip() const { return true; }

HttpConnDelegate* CloudAPITask::_connectionDelegate() { return nullptr; }

platform::Operation::QueuePriority CloudAPITask::_queuePriority() const { return QueuePriority::Normal; }

double CloudAPITask::_threadPriority() const { return 0.5; }

void CloudAPITask::_dealWithResponse(const platform::XmlNode*, const CloudAPIError&) {}

bool CloudAPITask::_needSecurity() const { return false; }

bool CloudAPITask::_needChangeDate() const { return false; }
