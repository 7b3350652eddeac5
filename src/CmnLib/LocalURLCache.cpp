#include "CmnLib/LocalURLCache.h"

#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "platform/foundation/file_manager.h"

namespace fs = platform::fs;

LocalURLCache& LocalURLCache::sharedLocalURLCache() {
    static LocalURLCache* const cache = new LocalURLCache();   // never destroyed
    return *cache;
}

LocalURLCache::LocalURLCache() { initCache(); }

void LocalURLCache::initCache() {
    const std::string path = fs::join(CmnFunc::getCachesDirectory(), "URLCache");
    setDataPath(path);
    if (!fs::exists(path)) fs::createDirectory(path, false);
}

std::string LocalURLCache::cachedFileWithURL(std::string_view url) const {
    const auto name = stringFromMD5(url);
    return name ? fs::join(dataPath(), *name) : std::string();
}

std::string LocalURLCache::cachedFileWithURLWithMD5(std::string_view, std::string_view name) const {
    return fs::isSafeName(name) ? fs::join(dataPath(), name) : std::string();
}

void LocalURLCache::cacheDataWithURL(const platform::Data& data, std::string_view url) {
    storeUnlessPresent(data, cachedFileWithURL(url));
}

void LocalURLCache::cacheDataWithURLWithMD5(const platform::Data& data, std::string_view url, std::string_view name) {
    storeUnlessPresent(data, cachedFileWithURLWithMD5(url, name));
}

void LocalURLCache::storeUnlessPresent(const platform::Data& data, const std::string& path) {
    if (!path.empty() && !fs::exists(path)) fs::writeAtomically(path, data);
}

std::optional<platform::Data> LocalURLCache::cachedDataWithURL(std::string_view url) {
    const std::string path = cachedFileWithURL(url);
    // A folder in an entry's place, or an entry that may not be read, is set aside: it is fetched again.
    if (path.empty() || fs::setAsideUnusable(path, "URL cache") || !fs::exists(path)) return std::nullopt;
    auto data = fs::readFile(path);
    if (!data) fs::removeItem(path);
    return data;
}

void LocalURLCache::removeCache(std::string_view url) {
    const std::string path = cachedFileWithURL(url);
    if (!path.empty() && fs::exists(path)) fs::removeItem(path);
}

void LocalURLCache::clearCache() {
    const std::string path = dataPath();
    if (fs::exists(path) && fs::removeItem(path)) fs::createDirectory(path, false);
}

std::string LocalURLCache::dataPath() const {
    std::lock_guard lock(mutex_);
    return dataPath_;
}

void LocalURLCache::setDataPath(std::string path) {
    std::lock_guard lock(mutex_);
    dataPath_ = std::move(path);
}
