/*
 * Parses "Set-Cookie" fields into cookies and keeps them in one in-memory list guarded by a mutex.
 * A field goes through parseSetCookie, which checks it against the address it came from, and then
 * setCookie, which replaces, adds or removes by name, domain and path. Requests take the opposite
 * way: cookiesForURL filters a copy of the unexpired cookies by host, path and scheme, and
 * cookieHeader joins them. The mutex is not recursive, so methods built on other methods leave the
 * locking to those.
 */
#include "platform/net/cookie_store.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/foundation/clock.h"
#include "platform/net/http.h"
#include "platform/net/url_parts.h"

namespace platform::http {
namespace {

struct Address {
    std::string scheme;
    std::string host;
    std::string path;
};

std::optional<Address> splitURL(std::string_view url) {
    auto parts = url::parse(url);
    if (!parts) return std::nullopt;
    return Address{std::move(parts->scheme), std::move(parts->host), std::move(parts->path)};
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A subdomain must meet the cookie's domain at a dot. For "example.com", host "a.example.com" has
// '.' at index 13 - 11 - 1 = 1 and matches, while "badexample.com" has 'd' at index 2 and does
// not.
bool domainMatches(const Cookie& cookie, std::string_view host) {
    if (host == cookie.domain) return true;
    return !cookie.hostOnly && host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
           host[host.size() - cookie.domain.size() - 1] == '.';
}

// A prefix counts when it ends at a path segment: "/docs" matches "/docs" and "/docs/a" but not
// "/docsx". A cookie path ending in '/' already ends at one.
bool pathMatches(std::string_view cookiePath, std::string_view path) {
    if (!path.starts_with(cookiePath)) return false;
    return path.size() == cookiePath.size() || cookiePath.ends_with('/') || path[cookiePath.size()] == '/';
}

// The directory of the request path, the default cookie path.
std::string defaultPath(std::string_view path) {
    // "/a/b" gives "/a"; "/a", whose last slash is the first character, and a path without a slash
    // give "/".
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash));
}

// An expiry equal to the present time counts as expired, which lets "Max-Age=0" delete a cookie. A
// cookie without an expiry never expires here.
bool expired(const Cookie& cookie, double now) { return cookie.expires && *cookie.expires <= now; }

bool sameCookie(const Cookie& a, const Cookie& b) {
    return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

}  // namespace

std::optional<Cookie> parseSetCookie(std::string_view field, std::string_view url) {
    const auto address = splitURL(url);
    if (!address || address->host.empty()) return std::nullopt;
    std::string_view rest = field;
    // Cuts the next ';'-separated part off `rest`. Without a further semicolon the part is all
    // that remains and `rest` becomes empty, which ends the attribute loop below.
    const auto nextPart = [&rest] {
        const auto semicolon = rest.find(';');
        const std::string_view part = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        return trim(part);
    };
    const std::string_view pair = nextPart();
    const auto equals = pair.find('=');
    // The first '=' splits the pair, so "a=b=c" has the value "b=c". An empty value is accepted,
    // an empty name is not.
    if (equals == std::string_view::npos || trim(pair.substr(0, equals)).empty()) return std::nullopt;

    Cookie cookie;
    cookie.name = trim(pair.substr(0, equals));
    cookie.value = trim(pair.substr(equals + 1));
    cookie.domain = address->host;
    cookie.path = defaultPath(address->path);
    std::optional<double> maxAge;
    while (!rest.empty()) {
        const std::string_view part = nextPart();
        const auto eq = part.find('=');
        // An attribute without '=' leaves `eq` at npos, so the whole part is the key: that is how
        // "Secure" and "HttpOnly" are recognised.
        const std::string_view key = trim(part.substr(0, eq));
        const std::string value(eq == std::string_view::npos ? std::string_view() : trim(part.substr(eq + 1)));
        if (equalsNoCase(key, "domain") && !value.empty()) {
            std::string domain = value.front() == '.' ? value.substr(1) : value;
            std::transform(domain.begin(), domain.end(), domain.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            cookie.domain = domain;
            cookie.hostOnly = false;
            if (!domainMatches(cookie, address->host)) return std::nullopt;
        } else if (equalsNoCase(key, "path") && value.starts_with('/')) {
            cookie.path = value;
        } else if (equalsNoCase(key, "max-age")) {
            char* end = nullptr;
            const long long seconds = std::strtoll(value.c_str(), &end, 10);
            // The number must fill the value: "12x" stops at 'x' and is ignored. The empty value
            // needs its own test, as strtoll then also ends on the terminator.
            if (!value.empty() && end && *end == '\0') maxAge = static_cast<double>(seconds);
        } else if (equalsNoCase(key, "expires")) {
            const time_t when = curl_getdate(value.c_str(), nullptr);
            // curl_getdate gives -1 for a date it cannot read; the cookie then stays without this
            // expiry instead of being dropped.
            if (when != -1) cookie.expires = static_cast<double>(when);
        } else if (equalsNoCase(key, "secure")) {
            cookie.secure = true;
        } else if (equalsNoCase(key, "httponly")) {
            cookie.httpOnly = true;
        }
    }
    if (maxAge) cookie.expires = Clock::current().now() + *maxAge;   // Max-Age wins over Expires
    return cookie;
}

CookieStore& CookieStore::shared() {
    // Never deleted, so threads still running while the process exits can go on using it.
    static auto* store = new CookieStore();
    return *store;
}

void CookieStore::setCookie(Cookie cookie) {
    const double now = Clock::current().now();
    std::lock_guard lock(mutex_);
    // Replacing in place keeps the cookie's position, on which the order given by cookies() rests.
    const auto it = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) { return sameCookie(c, cookie); });
    if (expired(cookie, now)) {
        if (it != cookies_.end()) cookies_.erase(it);
    } else if (it != cookies_.end()) {
        *it = std::move(cookie);
    } else {
        cookies_.push_back(std::move(cookie));
    }
}

void CookieStore::setCookiesFromHeaders(const Headers& headers, std::string_view url) {
    // Each field is stored under its own lock, so another thread may see some of an answer's
    // cookies before the rest. Malformed fields are skipped.
    for (const auto& [name, value] : headers)
        if (equalsNoCase(name, "Set-Cookie"))
            if (auto cookie = parseSetCookie(value, url)) setCookie(std::move(*cookie));
}

std::vector<Cookie> CookieStore::cookies() const {
    const double now = Clock::current().now();
    std::lock_guard lock(mutex_);
    std::vector<Cookie> live;
    // Expired cookies are left out of the copy but stay in the list until they are replaced or
    // deleted.
    std::copy_if(cookies_.begin(), cookies_.end(), std::back_inserter(live), [&](const Cookie& c) { return !expired(c, now); });
    return live;
}

std::vector<Cookie> CookieStore::cookiesForURL(std::string_view url) const {
    const auto address = splitURL(url);
    if (!address) return {};
    std::vector<Cookie> matching = cookies();
    // Works on the copy that cookies() made, with the mutex already released.
    std::erase_if(matching, [&](const Cookie& c) {
        return !domainMatches(c, address->host) || !pathMatches(c.path, address->path) ||
               (c.secure && address->scheme != "https");
    });
    // Longer paths first, as browsers send them.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const Cookie& a, const Cookie& b) { return a.path.size() > b.path.size(); });
    return matching;
}

std::string CookieStore::cookieHeader(std::string_view url) const {
    std::string header;
    for (const Cookie& cookie : cookiesForURL(url)) {
        if (!header.empty()) header += "; ";
        header += cookie.name + "=" + cookie.value;
    }
    return header;
}

bool CookieStore::deleteCookie(const Cookie& cookie) {
    std::lock_guard lock(mutex_);
    // Value, expiry and flags play no part, so a cookie read earlier still identifies the one
    // whose value has changed since.
    return std::erase_if(cookies_, [&](const Cookie& c) { return sameCookie(c, cookie); }) > 0;
}

std::size_t CookieStore::deleteCookiesNamed(std::string_view name) {
    std::lock_guard lock(mutex_);
    return std::erase_if(cookies_, [&](const Cookie& c) { return c.name == name; });
}

std::size_t CookieStore::deleteCookiesForDomain(std::string_view domain) {
    std::lock_guard lock(mutex_);
    return std::erase_if(cookies_, [&](const Cookie& c) { return c.domain == domain; });
}

void CookieStore::deleteAll() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

}  // namespace platform::http
