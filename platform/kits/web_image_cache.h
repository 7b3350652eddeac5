// The image cache of the web-image downloader: per namespace, images in memory and their encoded
// bytes on disk (one file per key, named by the MD5 of the key) under a settable disk directory
// ("<caches>/<namespace>" by default). Creation runs through the hook "SDImageCache::initWithNamespace"
// (receiver: the new cache), so that the app can adjust every cache when it is made. Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform::kits {

class WebImageCache : public Object {
public:
    static constexpr const char* kClassName = "SDImageCache";
    static constexpr const char* kInitHook = "SDImageCache::initWithNamespace";

    // A new cache of the namespace, through the creation hook.
    static std::shared_ptr<WebImageCache> cacheWithNamespace(const std::string& name);
    // The shared cache of the namespace "default", made on first use.
    static std::shared_ptr<WebImageCache> sharedImageCache();

    std::string_view className() const override { return kClassName; }
    const std::string& cacheNamespace() const { return namespace_; }
    std::string diskCachePath() const;
    void setDiskCachePath(std::string path);

    // Keeps the image in memory and, when bytes are given, writes them to disk.
    void storeImage(const std::string& key, const Image& image, const std::optional<Data>& bytes);
    // From memory, else decoded from disk (and kept in memory); null when neither has it.
    Image imageForKey(const std::string& key);
    std::string cachePathForKey(const std::string& key) const;
    void removeImageForKey(const std::string& key);
    void clearMemory();

private:
    explicit WebImageCache(std::string name);
    std::string namespace_;
    mutable std::mutex mutex_;   // guards the fields below
    std::string diskPath_;
    std::map<std::string, Image> memory_;
};

}  // namespace platform::kits
