#include "platform/net/url_parts.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace platform::url {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int defaultPort(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

}  // namespace

std::string Parts::origin() const {
    std::string text = scheme + "://" + host;
    if (portWritten && port != defaultPort(scheme)) text += ":" + std::to_string(port);
    return text;
}

std::optional<Parts> parse(std::string_view text) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    const auto part = [&](CURLUPart which) -> std::optional<std::string> {
        char* value = nullptr;
        if (curl_url_get(handle.get(), which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string kept(value);
        curl_free(value);
        return kept;
    };
    Parts parts;
    parts.scheme = lower(part(CURLUPART_SCHEME).value_or(""));
    parts.host = lower(part(CURLUPART_HOST).value_or(""));
    if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
    parts.credentials = part(CURLUPART_USER).has_value() || part(CURLUPART_PASSWORD).has_value();
    parts.port = defaultPort(parts.scheme);
    if (const auto port = part(CURLUPART_PORT)) {
        int value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        if (error != std::errc() || end != port->data() + port->size()) return std::nullopt;
        parts.port = value;
        parts.portWritten = true;
    }
    parts.path = part(CURLUPART_PATH).value_or("/");
    if (parts.path.empty()) parts.path = "/";
    parts.query = part(CURLUPART_QUERY).value_or("");
    parts.fragment = part(CURLUPART_FRAGMENT).value_or("");
    return parts;
}

}  // namespace platform::url
