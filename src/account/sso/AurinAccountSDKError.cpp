#include "account/sso/AurinAccountSDKError.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;
std::map<std::int64_t, std::string>* gDescriptions = nullptr;

}  // namespace

void AurinAccountSDKError::initDescription() {
    std::lock_guard lock(gMutex);
    if (!gDescriptions) gDescriptions = new std::map<std::int64_t, std::string>;
}

platform::Error AurinAccountSDKError::errorWithCode(std::int64_t code, const std::optional<std::string>& description,
                                                    platform::Dictionary userInfo) {
    initDescription();
    if (description) {
        std::lock_guard lock(gMutex);
        gDescriptions->try_emplace(code, *description);
    }
    return platform::Error{kDomain, code, std::move(userInfo)};
}

std::string AurinAccountSDKError::localizedDescription(const platform::Error& error) {
    if (error.domain == kDomain) {
        initDescription();
        std::lock_guard lock(gMutex);
        if (const auto it = gDescriptions->find(error.code); it != gDescriptions->end()) return it->second;
    }
    return error.localizedDescription();
}
