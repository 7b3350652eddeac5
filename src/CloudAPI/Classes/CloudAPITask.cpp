#include "CloudAPI/Classes/CloudAPITask.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_time.h"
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

// Whether XML 1.0 can carry the code point.
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Byte offsets of what XML 1.0 cannot carry: bytes that are not UTF-8, characters outside its
// range, and character references to such characters.
std::vector<std::size_t> unreadableOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '&' && i + 2 < text.size() && text[i + 1] == '#') {
            const bool hex = text[i + 2] == 'x';
            std::size_t j = i + (hex ? 3 : 2);
            std::uint64_t value = 0;
            bool digits = false;
            for (; j < text.size() && j < i + 16 && text[j] != ';'; ++j) {
                const char d = text[j];
                const int v = d >= '0' && d <= '9'                ? d - '0'
                              : hex && d >= 'a' && d <= 'f'       ? d - 'a' + 10
                              : hex && d >= 'A' && d <= 'F'       ? d - 'A' + 10
                                                                  : -1;
                if (v < 0) break;
                value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(v);
                digits = true;
            }
            if (digits && j < text.size() && text[j] == ';' && (value > 0x10FFFF || !isXmlChar(static_cast<std::uint32_t>(value))))
                offsets.push_back(i);
            ++i;
            continue;
        }
        std::uint32_t c = byte;
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
            c = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
            bool valid = length != 0 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0u) == 0x80u;
                c = (c << 6) | (next & 0x3Fu);
            }
            if (!valid) {
                offsets.push_back(i);
                ++i;
                continue;
            }
        }
        if (!isXmlChar(c)) offsets.push_back(i);
        i += length;
    }
    return offsets;
}

// The answer without the file and folder entries that hold something XML 1.0 cannot carry, so
// that one such entry does not cost the whole list; the ids of the entries left out go to
// `skipped`. Empty when there is nothing to leave out, or such a character lies outside every
// entry.
std::string withoutUnreadableEntries(std::string_view text, std::vector<std::string>& skipped) {
    const auto offsets = unreadableOffsets(text);
    if (offsets.empty()) return {};
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (const std::size_t offset : offsets) {
        if (!cuts.empty() && offset < cuts.back().second) continue;
        // The innermost entry around the offset: the last entry start before it whose end follows it.
        std::size_t begin = std::string_view::npos, end = std::string_view::npos;
        for (const std::string_view tag : {"file", "folder"}) {
            const std::string open = "<" + std::string(tag) + ">";
            const std::string close = "</" + std::string(tag) + ">";
            const std::size_t start = text.rfind(open, offset);
            if (start == std::string_view::npos || (begin != std::string_view::npos && start < begin)) continue;
            const std::size_t stop = text.find(close, offset);
            if (stop == std::string_view::npos) continue;
            // Another entry of the kind closing in between: the offset is not inside this one.
            const std::size_t between = text.find(close, start);
            if (between < offset) continue;
            begin = start;
            end = stop + close.size();
        }
        if (begin == std::string_view::npos) return {};
        if (!cuts.empty() && begin < cuts.back().second) {
            cuts.back().second = std::max(cuts.back().second, end);
            continue;
        }
        cuts.emplace_back(begin, end);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (const auto& [begin, end] : cuts) {
        out.append(text.substr(from, begin - from));
        const std::string_view entry = text.substr(begin, end - begin);
        const std::size_t idStart = entry.find("<id>");
        const std::size_t idEnd = entry.find("</id>");
        skipped.emplace_back(idStart != std::string_view::npos && idEnd != std::string_view::npos && idEnd > idStart
                                 ? std::string(entry.substr(idStart + 4, idEnd - idStart - 4))
                                 : std::string("?"));
        from = end;
    }
    out.append(text.substr(from));
    return out;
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
    } else if (_needSessionKey() && APIUtil::isEmptyStr(sessionKey())) {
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

std::optional<std::string> CloudAPITask::sessionKey() const {
    return session_ ? std::optional(session_->key) : APIUtil::getSessionKey();
}

std::optional<std::string> CloudAPITask::sessionSecret() const {
    return session_ ? std::optional(session_->secret) : APIUtil::getSessionSecret();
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
    if (auto key = sessionKey()) values.set("sessionKey", std::move(*key));
    values.set("Operate", getMethod());
    values.set("RequestURI", _getRequestURI());
    values.set("Date", std::string(dateText));
    if (auto secret = sessionSecret()) values.set("sessionSecret", std::move(*secret));
    return APIUtil::getSignature(values);
}

platform::Dictionary CloudAPITask::getHeaders() const {
    // Signed with the machine's own time, which the service holds the date to.
    const std::string date =
        _needChangeDate() ? getChangeDate() : APIUtil::GMTString(platform::Date{platform::systemNow()});
    platform::Dictionary headers;
    headers.set("Date", date);
    if (_needSignature()) headers.set("Signature", getSignature(date));
    if (_needSessionKey()) {
        if (auto key = sessionKey()) headers.set("sessionKey", std::move(*key));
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
    if (serverError.code == CloudAPIError::kInvalidSessionKey && !session_) {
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
            if (!document) {
                // One entry the answer cannot carry leaves the others readable.
                std::vector<std::string> skipped;
                if (const auto repaired = withoutUnreadableEntries(text, skipped); !repaired.empty()) {
                    document = platform::XmlDocument::parse(repaired);
                    if (document)
                        for (const auto& id : skipped)
                            std::fprintf(stderr, "%s: skipped the entry %s: its name holds characters that cannot be read\n",
                                         _getRequestURI().c_str(), id.c_str());
                }
            }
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
    return APIUtil::GMTString(platform::Date{platform::systemNow() + serverOffset});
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
