#include "storage/LocalThumbnailManager.h"

#include <mutex>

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

platform::Image cachedThumbnail(const CARespFile& file) {
    auto& cache = LocalURLCache::sharedLocalURLCache();
    for (const char* suffix : {"LocalAsset", "smallUrl", "max600", "largeUrl"})
        if (const auto bytes = cache.cachedDataWithURL(Util::iconCacheURLWithFileId(file.fileId, suffix)))
            if (auto image = platform::Image::decode(*bytes)) return image;
    return {};
}

}  // namespace

void LocalThumbnailManager::getLocalImage(const std::shared_ptr<CARespFile>& file, ResultBlock block) {
    if (!file || !block) return;
    Source source;
    {
        std::lock_guard lock(thumbnailSourceMutex());
        source = thumbnailSource();
    }
    if (source) {
        source(file, std::move(block));
        return;
    }
    block(cachedThumbnail(*file));
}

void LocalThumbnailManager::setSource(Source source) {
    std::lock_guard lock(thumbnailSourceMutex());
    thumbnailSource() = std::move(source);
}
