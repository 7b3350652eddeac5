/*
 * Finds a local picture for a cloud file and hands it to a block, trying the cheapest place first.
 * An installed source answers alone; without one, the cached device copy is tried, then a cached
 * thumbnail, then the photo library through the asset lookup. The other entry points build or pass
 * on a file and end in getLocalImageWithFlag. A picture read from the library is cached under the
 * device-copy address, so the next request for that file can stop at the first cache check. Source
 * and lookup are shared by all managers and guarded by one mutex.
 */
#include "storage/LocalThumbnailManager.h"

#include <mutex>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "platform/device/photo_library.h"
#include "storage/Util.h"

namespace {

struct LtmHooks {
    std::mutex mutex;
    LocalThumbnailManager::Source source;
    LocalThumbnailManager::AssetUrlLookup lookup;
};

LtmHooks& ltmHooks() {
    static auto* const hooks = new LtmHooks;   // never destroyed
    return *hooks;
}

// An address with no cached data gives an empty image, which the callers test as false and take as
// the sign to try the next place.
platform::Image ltmCachedImage(const std::string& cacheUrl) {
    const auto bytes = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(cacheUrl);
    return bytes ? platform::Image::decode(*bytes) : platform::Image();
}

// The cache address of the first thumbnail address the file has; none without one.
std::optional<std::string> ltmThumbnailCacheUrl(const CARespFile& file) {
    if (!file.iconSmallUrl.empty()) return Util::iconCacheURLWithFileId(file.fileId, "smallUrl");
    if (!file.icon600maxUrl.empty()) return Util::iconCacheURLWithFileId(file.fileId, "max600");
    if (!file.iconLargeUrl.empty()) return Util::iconCacheURLWithFileId(file.fileId, "largeUrl");
    return std::nullopt;
}

}  // namespace

// The flag is true only for a picture from the thumbnail cache; a device copy, a source's picture
// and an empty result all carry false. A null file or block returns without an answer.
void LocalThumbnailManager::getLocalImageWithFlag(const std::shared_ptr<CARespFile>& file, FlaggedResultBlock block) {
    if (!file || !block) return;
    Source source;
    AssetUrlLookup lookup;
    {
        // The hooks are copied under the lock and called after it is released: the mutex is not
        // recursive, so a hook that calls setSource or setAssetUrlLookup would otherwise deadlock.
        std::lock_guard lock(ltmHooks().mutex);
        source = ltmHooks().source;
        lookup = ltmHooks().lookup;
    }
    if (source) {
        source(file, [block](platform::Image image) { block(std::move(image), false); });
        return;
    }
    std::optional<std::string> deviceCopyUrl;
    // Without a positive id there is no device-copy address, and getAsset then delivers the
    // picture without caching it.
    if (file->fileId > 0) {
        deviceCopyUrl = Util::iconCacheURLWithFileId(file->fileId, "LocalAsset");
        if (auto image = ltmCachedImage(*deviceCopyUrl)) {
            block(std::move(image), false);
            return;
        }
    }
    if (const auto thumbnailUrl = ltmThumbnailCacheUrl(*file))
        if (auto image = ltmCachedImage(*thumbnailUrl)) {
            block(std::move(image), true);
            return;
        }
    if (!lookup) {
        block({}, false);
        return;
    }
    lookup(file, [weak = weak_from_this(), deviceCopyUrl, block](std::optional<std::string> assetUrl) {
        if (!assetUrl) {
            block({}, false);
            return;
        }
        // The library stays alive until it has answered.
        auto library = std::make_shared<platform::PhotoLibrary>();
        library->assetForURL(
            *assetUrl,
            [library, weak, deviceCopyUrl, block](std::shared_ptr<const platform::Asset> asset) {
                // The block is not called when the manager is gone by the time the asset arrives.
                if (weak.lock()) getAsset(asset, deviceCopyUrl, block);
            },
            [library, block](const platform::Error&) { block({}, false); });
    });
}

void LocalThumbnailManager::getLocalImage(const std::shared_ptr<CARespFile>& file, ResultBlock block) {
    if (!block) return;
    getLocalImageWithFlag(file, [block](platform::Image image, bool) { block(std::move(image)); });
}

// The file made here has no thumbnail addresses, so the thumbnail cache is passed over.
void LocalThumbnailManager::getLocalImage(std::int64_t fileId, const std::string& md5, FlaggedResultBlock block) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = fileId;
    file->md5 = md5;
    getLocalImageWithFlag(file, std::move(block));
}

void LocalThumbnailManager::getLocalAlbumInfoImage(const std::shared_ptr<CARespAlbumInfo>& album,
                                                   FlaggedResultBlock block) {
    if (!album) return;
    auto file = std::make_shared<CARespFile>();
    file->fileId = album->coverFileId;
    file->iconSmallUrl = album->smallUrl;
    file->iconLargeUrl = album->largeUrl;
    // With an empty smallUrl and a largeUrl set, the "max600" entry is looked up, since that
    // address is checked before the large one.
    file->icon600maxUrl = album->largeUrl;
    getLocalImageWithFlag(file, std::move(block));
}

void LocalThumbnailManager::getAsset(const std::shared_ptr<const platform::Asset>& asset,
                                     const std::optional<std::string>& cacheUrl, const FlaggedResultBlock& block) {
    if (!asset) {
        if (block) block({}, false);
        return;
    }
    platform::Image image;
    platform::Data stored;
    if (asset->type == platform::Asset::Type::Video) {
        image = asset->aspectRatioThumbnail();
        if (image) stored = image.encodePNG();
    } else if (const auto& representation = asset->defaultRepresentation; representation && representation->size > 0) {
        platform::Data bytes(static_cast<std::size_t>(representation->size));
        // Cut to the count really read, so that no zero padding is decoded or cached.
        bytes.resize(representation->getBytes(bytes, 0));
        if (!bytes.empty()) {
            image = platform::Image::decode(bytes);
            // The asset's own bytes are cached, not a re-encoded picture; only a video's thumbnail
            // is stored as PNG.
            stored = std::move(bytes);
        }
    }
    if (cacheUrl && !stored.empty()) LocalURLCache::sharedLocalURLCache().cacheDataWithURL(stored, *cacheUrl);
    if (block) block(std::move(image), false);
}

void LocalThumbnailManager::setSource(Source source) {
    std::lock_guard lock(ltmHooks().mutex);
    ltmHooks().source = std::move(source);
}

void LocalThumbnailManager::setAssetUrlLookup(AssetUrlLookup lookup) {
    std::lock_guard lock(ltmHooks().mutex);
    ltmHooks().lookup = std::move(lookup);
}
