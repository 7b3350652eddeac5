/*
 * Answers a setting with the value the host program set, or with the main bundle's entry when none
 * was set. The overrides live in one process-wide state whose mutex the getters and setters take,
 * so settings may change while other threads read them. StorageManager stands apart and passes
 * values to and from the standard user defaults.
 */
#include "ADPlatformSDK/ADPlatformSettings.h"

#include <mutex>
#include <optional>

#include "platform/foundation/bundle.h"
#include "platform/foundation/user_defaults.h"

namespace {

struct SettingsState {
    std::mutex mutex;
    std::optional<std::string> appId, appSecret, serverHost;
};

SettingsState& settingsState() {
    // Allocated once and not deleted, so threads still running while the process exits find the
    // mutex alive.
    static auto* s = new SettingsState;
    return *s;
}

std::string bundleValue(const char* key) { return platform::Bundle::main().objectForInfoDictionaryKey(key).toText(); }

// Text that was set counts even when empty; just an unset value falls back to the bundle. The
// callers hold the lock meanwhile.
std::string pick(const std::optional<std::string>& set, const char* key) {
    return set ? *set : bundleValue(key);
}

}  // namespace

std::string ADPlatformSettings::appId() {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    return pick(s.appId, "ADPlatformAppId");
}

std::string ADPlatformSettings::appSecret() {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    return pick(s.appSecret, "ADPlatformAppSecret");
}

std::string ADPlatformSettings::serverHost() {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    return pick(s.serverHost, "ADPlatformServerHost");
}

// Has no override in this state and so needs no lock.
std::string ADPlatformSettings::reachabilityHostName() { return bundleValue("ADPlatformReachabilityHost"); }

void ADPlatformSettings::setAppId(std::string appId) {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    s.appId = std::move(appId);
}

void ADPlatformSettings::setAppSecret(std::string secret) {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    s.appSecret = std::move(secret);
}

void ADPlatformSettings::setServerHost(std::string host) {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    s.serverHost = std::move(host);
}

void ADPlatformSettings::reset() {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    s.appId.reset();
    s.appSecret.reset();
    s.serverHost.reset();
}

platform::Value StorageManager::objectForKey(const std::string& key) {
    return platform::UserDefaults::standard().objectForKey(key);
}

void StorageManager::setStorageValue(const platform::Value& value, const std::string& key) {
    // A null value therefore cannot be used to erase an entry.
    if (value.isNull()) return;
    platform::UserDefaults::standard().setObject(value, key);
}
