// The single-sign-on client's settings, read from the app bundle's information dictionary: the
// product's app key and secret and the service addresses. The addresses can be replaced (the host
// points them at another service).
#pragma once

#include <string>

class AurinAccountSettings {
public:
    AurinAccountSettings() = delete;

    static std::string appKey();      // "AurinAccountAppKey"
    static std::string appSecret();   // "AurinAccountAppSecret"
    // The account service's API base address, ending in "/api/" ("AurinAccountApiBaseUrl").
    static std::string apiBaseUrl();
    // The same service over HTTPS ("AurinAccountSecureApiBaseUrl").
    static std::string secureApiBaseUrl();
    // The coin service's API base address ("AurinCoinApiBaseUrl").
    static std::string coinApiBaseUrl();

    // Empty texts return to the bundle's values.
    static void setApiBaseUrls(std::string apiBaseUrl, std::string secureApiBaseUrl);
};
