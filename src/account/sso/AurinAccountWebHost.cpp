#include "account/sso/AurinAccountWebHost.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/net/cookie_store.h"

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

// Parsed as the HTTP exchange parses it, so the host checked is the host fetched.
Origin originOf(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return {};
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        std::string value;
        if (curl_url_get(handle.get(), which, &text, 0) == CURLUE_OK && text) value = text;
        curl_free(text);
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return value;
    };
    Origin origin{part(CURLUPART_SCHEME), part(CURLUPART_HOST), part(CURLUPART_PORT)};
    if (origin.scheme != "http" && origin.scheme != "https") return {};
    return origin;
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
