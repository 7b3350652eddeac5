#include "account/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    const auto colon = text.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    WebAddress address;
    address.scheme = lower(text.substr(0, colon));
    if (address.scheme == "http")
        address.port = 80;
    else if (address.scheme == "https")
        address.port = 443;
    else
        return std::nullopt;
    std::string_view rest = text.substr(colon + 3);
    if (rest.find('\\') != std::string_view::npos) return std::nullopt;
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    if (const auto portMark = authority.rfind(':'); portMark != std::string_view::npos) {
        const std::string_view port = authority.substr(portMark + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        address.port = value;
        authority = authority.substr(0, portMark);
    }
    if (authority.empty()) return std::nullopt;
    address.host = lower(authority);
    if (address.host.back() == '.') address.host.pop_back();   // "host." names the same host
    if (address.host.empty()) return std::nullopt;
    if (authorityEnd != std::string_view::npos && rest[authorityEnd] == '/') {
        const std::string_view path = rest.substr(authorityEnd);
        address.path = std::string(path.substr(0, path.find_first_of("?#")));
    } else {
        address.path = "/";
    }
    return address;
}
