#include "account/sso/AurinAccountSettings.h"

#include <mutex>

#include "platform/foundation/bundle.h"

namespace {

std::mutex gUrlMutex;
std::string gApiBaseUrl;
std::string gSecureApiBaseUrl;

std::string infoText(const char* key) {
    return platform::Bundle::main().objectForInfoDictionaryKey(key).toText();
}

}  // namespace

std::string AurinAccountSettings::appKey() { return infoText("AurinAccountAppKey"); }

std::string AurinAccountSettings::appSecret() { return infoText("AurinAccountAppSecret"); }

std::string AurinAccountSettings::apiBaseUrl() {
    std::lock_guard lock(gUrlMutex);
    return gApiBaseUrl.empty() ? infoText("AurinAccountApiBaseUrl") : gApiBaseUrl;
}

std::string AurinAccountSettings::secureApiBaseUrl() {
    std::lock_guard lock(gUrlMutex);
    return gSecureApiBaseUrl.empty() ? infoText("AurinAccountSecureApiBaseUrl") : gSecureApiBaseUrl;
}

std::string AurinAccountSettings::coinApiBaseUrl() { return infoText("AurinCoinApiBaseUrl"); }

void AurinAccountSettings::setApiBaseUrls(std::string apiBaseUrl, std::string secureApiBaseUrl) {
    std::lock_guard lock(gUrlMutex);
    gApiBaseUrl = std::move(apiBaseUrl);
    gSecureApiBaseUrl = std::move(secureApiBaseUrl);
}
