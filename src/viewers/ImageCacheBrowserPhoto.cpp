/*
 * Hooks the set-up of WebImageCache so that caches store their files under the current user's data
 * directory; a mutex and a stored id keep at most one hook installed.
 */
#include "viewers/ImageCacheBrowserPhoto.h"

#include <mutex>
#include <optional>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/kits/web_image_cache.h"
#include "storage/Util.h"

namespace {

std::mutex& imageCacheHookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<platform::Interceptors::Id>& imageCacheHookId() {
    static std::optional<platform::Interceptors::Id> id;
    return id;
}

}  // namespace

std::string ImageCacheBrowserPhoto::userImageCacheDirectory() {
    return platform::fs::join(Util::currentUserAppDataDirectory(), kDirectoryName);
}

void ImageCacheBrowserPhoto::install() {
    using platform::kits::WebImageCache;
    std::lock_guard lock(imageCacheHookMutex());
    // A stored id means the hook is in place, so a second install does nothing.
    if (imageCacheHookId()) return;
    imageCacheHookId() = platform::Interceptors::install<void(WebImageCache&, const std::string&)>(
        WebImageCache::kClassName, WebImageCache::kInitHook, platform::Interceptors::Scope::ClassAndSubclasses,
        [](WebImageCache& cache, const std::string& name, const auto& next) {
            // The original set-up runs first; the path set afterwards replaces whatever it chose.
            next(cache, name);
            cache.setDiskCachePath(userImageCacheDirectory());
        });
}

// Caches already set up keep their path; only later ones are unaffected by the hook.
void ImageCacheBrowserPhoto::uninstall() {
    std::lock_guard lock(imageCacheHookMutex());
    if (!imageCacheHookId()) return;
    platform::Interceptors::remove(*imageCacheHookId());
    imageCacheHookId().reset();
}
