/*
 * Splits and joins addresses with libcurl's URL API. parse loads the text into a handle and copies
 * the pieces out into Parts, from which origin and pathAndQuery build text again. resolve uses
 * parse to check both what goes in and what comes out, while afterScheme is a plain prefix
 * comparison that needs no handle.
 */
#include "platform/net/url_parts.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace platform::url {
namespace {

using Handle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

constexpr unsigned kSetFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;

// Goes through unsigned char because std::tolower is undefined for negative values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// 0 stands for no known default, so origin() keeps a written port such as ftp's 21.
int defaultPort(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

// A handle holding the address; none when libcurl does not read it as one.
Handle handleFor(std::string_view text) {
    // curl_url() returns null when out of memory. The text is copied into a string because a
    // string_view need not end in a null character, which libcurl needs.
    Handle handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), kSetFlags) != CURLUE_OK)
        return Handle(nullptr, &curl_url_cleanup);
    return handle;
}

std::optional<std::string> partOf(CURLU* handle, CURLUPart which) {
    char* value = nullptr;
    // A part that is absent gives an error code, which becomes nullopt; callers use that to tell
    // absent from written.
    if (curl_url_get(handle, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string kept(value);
    // libcurl allocated the string, so it must be released with curl_free once copied.
    curl_free(value);
    return kept;
}

}  // namespace

std::string Parts::origin() const {
    std::string text = scheme + "://" + host;
    // An https address written with port 443 loses the port; one with 8443 keeps it.
    if (portWritten && port != defaultPort(scheme)) text += ":" + std::to_string(port);
    return text;
}

// hasQuery decides, not the text, so an empty query still gets its "?".
std::string Parts::pathAndQuery() const { return hasQuery ? path + "?" + query : path; }

std::optional<Parts> parse(std::string_view text) {
    const auto handle = handleFor(text);
    if (!handle) return std::nullopt;
    const auto part = [&](CURLUPart which) { return partOf(handle.get(), which); };
    Parts parts;
    parts.scheme = lower(part(CURLUPART_SCHEME).value_or(""));
    parts.host = lower(part(CURLUPART_HOST).value_or(""));
    if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
    const auto user = part(CURLUPART_USER);
    const auto password = part(CURLUPART_PASSWORD);
    parts.credentials = user.has_value() || password.has_value();
    // A user "u" with password "p" gives "u:p", a user alone gives "u".
    if (parts.credentials) parts.userInfo = user.value_or("") + (password ? ":" + *password : "");
    parts.port = defaultPort(parts.scheme);
    // Without a default-port flag libcurl reports just a port that was written, which is what
    // portWritten relies on.
    if (const auto port = part(CURLUPART_PORT)) {
        int value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        // The whole text must be a number that fits an int, else the address is refused.
        if (error != std::errc() || end != port->data() + port->size()) return std::nullopt;
        parts.port = value;
        parts.portWritten = true;
    }
    parts.path = part(CURLUPART_PATH).value_or("/");
    if (parts.path.empty()) parts.path = "/";
    const auto query = part(CURLUPART_QUERY);
    parts.hasQuery = query.has_value();
    parts.query = query.value_or("");
    parts.fragment = part(CURLUPART_FRAGMENT).value_or("");
    return parts;
}

std::optional<std::string> schemeOf(std::string_view text) {
    const auto handle = handleFor(text);
    if (!handle) return std::nullopt;
    const auto scheme = partOf(handle.get(), CURLUPART_SCHEME);
    if (!scheme || scheme->empty()) return std::nullopt;
    return lower(*scheme);
}

std::optional<std::string_view> afterScheme(std::string_view text, std::string_view scheme) {
    if (text.size() < scheme.size() + 3 || text.substr(scheme.size(), 3) != "://") return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return std::nullopt;
    }
    return text.substr(scheme.size() + 3);
}

bool isHttpAddress(std::string_view text) { return afterScheme(text, "http") || afterScheme(text, "https"); }

std::optional<std::string> resolve(std::string_view base, std::string_view reference) {
    // An absolute reference is returned as written, and the base is not looked at.
    if (parse(reference)) return std::string(reference);
    if (!parse(base)) return std::nullopt;
    const auto handle = handleFor(base);
    // Setting a relative reference on a handle that already holds an address makes libcurl resolve
    // it: path "/a/b" with "x" becomes "/a/x".
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(reference).c_str(), kSetFlags) != CURLUE_OK)
        return std::nullopt;
    auto resolved = partOf(handle.get(), CURLUPART_URL);
    if (!resolved || !parse(*resolved)) return std::nullopt;
    return resolved;
}

}  // namespace platform::url
