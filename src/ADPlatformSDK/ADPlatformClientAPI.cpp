#include "ADPlatformSDK/ADPlatformClientAPI.h"

#include <atomic>
#include <mutex>

#include "ADPlatformSDK/ADPlatformSettings.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/json_http_client.h"

namespace {

// Set when the base address came from the override file.
std::atomic<bool>& overrideFlagAtStart() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

struct ADPlatformClientAPI::State {
    std::mutex mutex;
    std::string baseURLString;
    std::optional<std::string> appId;
};

ADPlatformClientAPI::ADPlatformClientAPI() : s_(new State) {
    const auto base = getInstanceValidBaseUrl();
    std::lock_guard lock(s_->mutex);
    s_->baseURLString = base;
}

ADPlatformClientAPI& ADPlatformClientAPI::instance() {
    static auto* client = new ADPlatformClientAPI;
    return *client;
}

void ADPlatformClientAPI::setAppId(std::optional<std::string> appId) {
    auto& s = *instance().s_;
    std::lock_guard lock(s.mutex);
    s.appId = std::move(appId);
}

std::optional<std::string> ADPlatformClientAPI::appId() {
    auto& s = *instance().s_;
    std::lock_guard lock(s.mutex);
    return s.appId;
}

void ADPlatformClientAPI::setAPIBaseURLWithString(std::string base) {
    auto& s = *instance().s_;
    std::lock_guard lock(s.mutex);
    s.baseURLString = std::move(base);
}

std::string ADPlatformClientAPI::baseURLString() {
    auto& s = *instance().s_;
    std::lock_guard lock(s.mutex);
    return s.baseURLString;
}

std::string ADPlatformClientAPI::getConfigFile() {
    return platform::fs::join(platform::Sandbox::documents(), "ADPlatformDebug.plist");
}

std::optional<std::string> ADPlatformClientAPI::getValidBaseUrl() {
    const auto file = getConfigFile();
    if (!platform::fs::exists(file)) return std::nullopt;
    const auto config = platform::plist::readFile(file);
    if (!config) return std::nullopt;
    const auto url = (*config)["url"].asText();
    if (!url || url->empty()) return std::nullopt;
    return url;
}

std::string ADPlatformClientAPI::defaultBaseUrl() { return "http://" + ADPlatformSettings::serverHost() + "/api/"; }

std::string ADPlatformClientAPI::getInstanceValidBaseUrl() {
    if (auto url = getValidBaseUrl()) {
        overrideFlagAtStart() = true;
        return *url;
    }
    return defaultBaseUrl();
}

void ADPlatformClientAPI::postWithPath(const std::string& path, const platform::Dictionary& params, Completion completion) {
    auto& client = instance();
    std::string base;
    std::optional<std::string> appId;
    {
        std::lock_guard lock(client.s_->mutex);
        if (overrideFlagAtStart()) {
            if (auto url = getValidBaseUrl()) client.s_->baseURLString = *url;
        }
        base = client.s_->baseURLString;
        appId = client.s_->appId;
    }
    const auto envelope = ADPlatformUtil::handleRequestParams(params, appId);
    platform::http::JsonHttpClient::post(base + path, envelope, std::move(completion));
}

void ADPlatformClientAPI::getWithPath(const std::string& path, const platform::Dictionary& params, Completion completion) {
    platform::http::JsonHttpClient::get(baseURLString() + path, params, std::move(completion));
}

void ADPlatformClientAPI::setContentType(std::string contentType) {
    platform::http::JsonHttpClient::setContentType(std::move(contentType));
}

void ADPlatformClientAPI::reloadBaseUrl(bool forgetAppId) {
    overrideFlagAtStart() = false;
    const auto base = getInstanceValidBaseUrl();
    auto& s = *instance().s_;
    std::lock_guard lock(s.mutex);
    s.baseURLString = base;
    if (forgetAppId) s.appId.reset();
}
