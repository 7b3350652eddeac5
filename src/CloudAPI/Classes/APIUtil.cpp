#include "CloudAPI/Classes/APIUtil.h"

#include <mutex>
#include <utility>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/text.h"

namespace {

std::mutex& sessionMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<CARespUserInfo>& currentUserInfo() {
    static std::shared_ptr<CARespUserInfo> userInfo;
    return userInfo;
}

}  // namespace

void APIUtil::setUserInfo(std::shared_ptr<CARespUserInfo> userInfo) {
    std::lock_guard lock(sessionMutex());
    currentUserInfo() = std::move(userInfo);
}

std::shared_ptr<CARespUserInfo> APIUtil::getUserInfo() {
    std::lock_guard lock(sessionMutex());
    return currentUserInfo();
}

bool APIUtil::isEmptyStr(std::optional<std::string_view> text) {
    return !text || platform::text::trimWhitespaceAndNewlines(*text).empty();
}
