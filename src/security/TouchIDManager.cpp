#include "security/TouchIDManager.h"

#include "platform/foundation/user_defaults.h"

namespace {
constexpr const char* kUserFirstLoginKey = "UserFirstLogin";
}

TouchIDManager& TouchIDManager::instance() {
    static auto* manager = new TouchIDManager();
    return *manager;
}

void TouchIDManager::setUserFirstLogin(bool first) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(platform::Value(first ? "YES" : "NO"), kUserFirstLoginKey);
    defaults.synchronize();
}

bool TouchIDManager::getUserFirstLogin() const {
    return platform::UserDefaults::standard().stringForKey(kUserFirstLoginKey) == "YES";
}
