/*
 * Hands out the head-image address and, in the background, compares it with the last one cached
 * for the saved account. A difference replaces the stored address and drops the cached image.
 */
#include "account/UserIconManager.h"

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/LocalURLCache.h"
#include "account/UserManager.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/value.h"

std::optional<std::string> UserIconManager::getUserIconURL() {
    const auto record = CloudAPI::instance().getUserInfoExt();
    if (!record) return std::nullopt;
    const std::string url = record->headPortraitUrl;
    // The address is captured by value, because the work can outlive this call.
    platform::DispatchQueue::global()->async([url] { refreshIconCache(url); });
    return url;
}

std::string UserIconManager::getIconCacheURL() {
    return "about:usericon/" + UserManager::getSavedLoginName().value_or("");
}

std::string UserIconManager::getURLCacheURL() {
    return "about:usericonurl/" + UserManager::getSavedLoginName().value_or("");
}

void UserIconManager::refreshIconCache(const std::string& url) {
    auto& cache = LocalURLCache::sharedLocalURLCache();
    const std::string urlKey = getURLCacheURL();
    const auto cached = cache.cachedDataWithURL(urlKey);
    if (cached && std::string(cached->begin(), cached->end()) == url) return;
    cache.removeCache(urlKey);
    cache.cacheDataWithURL(platform::Data(url.begin(), url.end()), urlKey);
    // The image is filed under the account name, not under its address, so a new address alone
    // would leave the old picture in place.
    cache.removeCache(getIconCacheURL());
}
