#include "account/WebAddress.h"

#include <cctype>

#include "platform/net/url_parts.h"

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.find('\\') != std::string_view::npos) return std::nullopt;
    const auto parts = platform::url::parse(text);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https") || parts->credentials) return std::nullopt;
    if (parts->port < 1 || parts->port > 65535) return std::nullopt;
    WebAddress address{parts->scheme, parts->host, parts->port, parts->path};
    if (address.host.back() == '.') address.host.pop_back();   // "host." names the same host
    if (address.host.empty()) return std::nullopt;
    return address;
}
