// The process-wide cookie store shared by exchanges and web views: cookies kept from "Set-Cookie"
// answers and sent back on matching requests. Thread-safe.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

class Headers;

struct Cookie {
    std::string name{};
    std::string value{};
    std::string domain{};           // without a leading dot
    std::string path = "/";
    std::optional<double> expires{};   // seconds since 1970 on the clock; none: for the session
    bool hostOnly = true;           // false: also sent to subdomains
    bool secure = false;            // sent over https only
    bool httpOnly = false;
};

// One "Set-Cookie" field as received from `url`; none when it is malformed or names a domain the
// address does not belong to.
std::optional<Cookie> parseSetCookie(std::string_view field, std::string_view url);

class CookieStore {
public:
    static CookieStore& shared();

    // Stored in place of a cookie with the same name, domain and path; an expired one only
    // removes that cookie.
    void setCookie(Cookie cookie);
    // Every "Set-Cookie" field of an answer from `url`.
    void setCookiesFromHeaders(const Headers& headers, std::string_view url);

    // Unexpired cookies in the order they were first stored.
    std::vector<Cookie> cookies() const;
    std::vector<Cookie> cookiesForURL(std::string_view url) const;
    // The "Cookie" field for a request to `url`; empty when none matches.
    std::string cookieHeader(std::string_view url) const;

    // The cookie with that name, domain and path. False when there was none.
    bool deleteCookie(const Cookie& cookie);
    std::size_t deleteCookiesNamed(std::string_view name);
    std::size_t deleteCookiesForDomain(std::string_view domain);
    void deleteAll();

private:
    CookieStore() = default;

    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
};

}  // namespace platform::http
