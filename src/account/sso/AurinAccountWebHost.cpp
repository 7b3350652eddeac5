#include "account/sso/AurinAccountWebHost.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/net/cookie_store.h"
#include "platform/net/url_parts.h"

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

// Parsed as the HTTP exchange parses it, so the host checked is the host fetched.
Origin originOf(std::string_view url) {
    const auto parts = platform::url::parse(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) return {};
    return Origin{parts->scheme, parts->host, parts->portWritten ? std::to_string(parts->port) : std::string()};
}

bool isSubdomainOf(std::string_view domain, std::string_view host) {
    return domain.size() > host.size() && domain.ends_with(host) && domain[domain.size() - host.size() - 1] == '.';
}

}  // namespace

std::string AurinAccountWebHost::hostOf(std::string_view url) { return originOf(url).host; }

bool AurinAccountWebHost::isAccountPage(std::string_view url) {
    const std::string host = hostOf(url);
    return !host.empty() && (host == hostOf(AurinAccountSettings::apiBaseUrl()) ||
                             host == hostOf(AurinAccountSettings::secureApiBaseUrl()));
}

bool AurinAccountWebHost::isAccountDomain(std::string_view domain) {
    std::string lower(domain);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string& host : {hostOf(AurinAccountSettings::apiBaseUrl()),
                                    hostOf(AurinAccountSettings::secureApiBaseUrl())}) {
        if (!host.empty() && (lower == host || isSubdomainOf(lower, host))) return true;
    }
    return false;
}

std::string AurinAccountWebHost::webBaseUrl() {
    const Origin origin = originOf(AurinAccountSettings::apiBaseUrl());
    if (origin.host.empty()) return {};
    return origin.scheme + "://" + origin.host + (origin.port.empty() ? "" : ":" + origin.port) + "/";
}

void AurinAccountWebHost::storeCookies(const platform::Array* items) {
    const std::string host = hostOf(AurinAccountSettings::apiBaseUrl());
    if (host.empty()) return;
    for (auto& cookie : AurinAccountParam::getCookies(items)) {
        if (cookie.domain.starts_with('.')) {
            cookie.domain.erase(0, 1);
            cookie.hostOnly = false;
        }
        if (cookie.domain.empty()) cookie.domain = host;
        if (!isAccountDomain(cookie.domain)) continue;
        platform::http::CookieStore::shared().setCookie(std::move(cookie));
    }
}

void AurinAccountWebHost::clearCookies() {
    auto& store = platform::http::CookieStore::shared();
    for (const auto& cookie : store.cookies()) {
        if (isAccountDomain(cookie.domain)) store.deleteCookie(cookie);
    }
}
