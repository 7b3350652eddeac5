#include "storage/LocalThumbnailManager.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "storage/Util.h"

namespace {

std::mutex& thumbnailSourceMutex() {
    static std::mutex mutex;
    return mutex;
}

LocalThumbnailManager::Source& thumbnailSource() {
    static LocalThumbnailManager::Source source;
    return source;
}

// The image and whether it is only a cloud thumbnail.
std::pair<platform::Image, bool> cachedThumbnail(const CARespFile& file) {
    auto& cache = LocalURLCache::sharedLocalURLCache();
    for (const char* suffix : {"LocalAsset", "smallUrl", "max600", "largeUrl"})
        if (const auto bytes = cache.cachedDataWithURL(Util::iconCacheURLWithFileId(file.fileId, suffix)))
            if (auto image = platform::Image::decode(*bytes)) return {image, std::string_view(suffix) != "LocalAsset"};
    return {};
}

LocalThumbnailManager::Source currentThumbnailSource() {
    std::lock_guard lock(thumbnailSourceMutex());
    return thumbnailSource();
}

}  // namespace

void LocalThumbnailManager::getLocalImage(const std::shared_ptr<CARespFile>& file, ResultBlock block) {
    if (!file || !block) return;
    if (const Source source = currentThumbnailSource()) {
        source(file, std::move(block));
        return;
    }
    block(cachedThumbnail(*file).first);
}

void LocalThumbnailManager::getLocalImageWithFlag(const std::shared_ptr<CARespFile>& file, FlaggedResultBlock block) {
    if (!file || !block) return;
    if (const Source source = currentThumbnailSource()) {
        source(file, [block](platform::Image image) { block(std::move(image), false); });
        return;
    }
    auto [image, isThumbnail] = cachedThumbnail(*file);
    block(std::move(image), isThumbnail);
}

void LocalThumbnailManager::setSource(Source source) {
    std::lock_guard lock(thumbnailSourceMutex());
    thumbnailSource() = std::move(source);
}
