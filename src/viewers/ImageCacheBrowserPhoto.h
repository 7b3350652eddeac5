// The viewers' hook on the web-image cache: every cache, of any namespace, keeps its files in the
// signed-in user's data directory (read when the cache is made). Installed once at start-up.
#pragma once

#include <string>

class ImageCacheBrowserPhoto {
public:
    static constexpr const char* kDirectoryName = "ImageCache";
    // Idempotent.
    static void install();
    // Removes the hook (tests).
    static void uninstall();
    // The directory a cache made now takes.
    static std::string userImageCacheDirectory();
};
