/*
 * Looks an image up in a memory map first and in a file named after the key second, and copies a
 * disk hit back into the map. The mutex covers the map and the disk path but is released before
 * file work and decoding, so a slow file holds up no other lookup. The path is read afresh for
 * each file, so changing it redirects later reads and writes without moving existing files.
 */
#include "platform/kits/web_image_cache.h"

#include "platform/crypto/crypto.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/sandbox.h"

namespace platform::kits {

WebImageCache::WebImageCache(std::string name)
    : namespace_(std::move(name)), diskPath_(fs::join(Sandbox::caches(), namespace_)) {}

std::shared_ptr<WebImageCache> WebImageCache::cacheWithNamespace(const std::string& name) {
    std::shared_ptr<WebImageCache> cache(new WebImageCache(name));
    // The cache already has its default disk path when the hook sees it, so a path set there
    // replaces the default.
    Interceptors::run<void(WebImageCache&, const std::string&)>(
        kClassName, kInitHook, [](WebImageCache&, const std::string&) {}, *cache, name);
    return cache;
}

std::shared_ptr<WebImageCache> WebImageCache::sharedImageCache() {
    static const std::shared_ptr<WebImageCache> shared = cacheWithNamespace("default");
    return shared;
}

std::string WebImageCache::diskCachePath() const {
    std::lock_guard lock(mutex_);
    return diskPath_;
}

void WebImageCache::setDiskCachePath(std::string path) {
    std::lock_guard lock(mutex_);
    diskPath_ = std::move(path);
}

std::string WebImageCache::cachePathForKey(const std::string& key) const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    // Two digits per byte, high half first (0xa7 gives "a7"): 32 characters, valid as a file name
    // whatever the key holds.
    for (const std::uint8_t byte : crypto::md5(crypto::bytesOf(key))) {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    // diskCachePath() takes the mutex, which cannot be locked twice by one thread, so callers must
    // not hold it here.
    return fs::join(diskCachePath(), name);
}

void WebImageCache::storeImage(const std::string& key, const Image& image, const std::optional<Data>& bytes) {
    if (key.empty()) return;
    if (image) {
        std::lock_guard lock(mutex_);
        memory_[key] = image;
    }
    // Bytes given with a null image are still written; a later lookup decodes them.
    if (bytes) {
        fs::createDirectory(diskCachePath(), true);
        fs::writeAtomically(cachePathForKey(key), *bytes);
    }
}

Image WebImageCache::imageForKey(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = memory_.find(key); it != memory_.end()) return it->second;
    }
    const auto bytes = fs::readFile(cachePathForKey(key));
    if (!bytes) return {};
    Image image = Image::decode(*bytes);
    if (image) {
        std::lock_guard lock(mutex_);
        memory_[key] = image;
    }
    return image;
}

void WebImageCache::removeImageForKey(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        memory_.erase(key);
    }
    fs::removeItem(cachePathForKey(key));
}

void WebImageCache::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
}

}  // namespace platform::kits
