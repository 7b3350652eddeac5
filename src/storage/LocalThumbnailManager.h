// A picture of a cloud file already on the device, before anything is downloaded: the device copy
// kept in the local URL cache ("LocalAsset"), else the cached cloud thumbnail of the first thumbnail
// address the file has ("smallUrl", "max600", "largeUrl"; that one size only), else the photo-library
// asset the file was uploaded from, found through the upload record by MD5, else by file id. A
// library picture is stored under the "LocalAsset" address (a video's aspect-ratio thumbnail as PNG),
// so the next request finds it at once. The manager holds no state.
//
// The upload record belongs to the transfers, above this library: it is installed at start
// (setAssetUrlLookup); without one the library step finds nothing. The source as a whole can be
// replaced by a stand-in (setSource).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.h"

class CARespAlbumInfo;
class CARespFile;
namespace platform {
struct Asset;
}

class LocalThumbnailManager : public std::enable_shared_from_this<LocalThumbnailManager> {
public:
    // The image (null: none) and whether it is only a cached cloud thumbnail (not the device's own
    // picture).
    using FlaggedResultBlock = std::function<void(platform::Image, bool isThumbnail)>;
    using ResultBlock = std::function<void(platform::Image)>;
    using Source = std::function<void(const std::shared_ptr<CARespFile>& file, ResultBlock block)>;
    // The library address the file was uploaded from: the address by MD5 (when the file has one),
    // else by file id; none when the device has no record of it. May answer on another thread.
    using AssetUrlLookup = std::function<void(const std::shared_ptr<CARespFile>& file,
                                              std::function<void(std::optional<std::string>)> result)>;

    // Nothing is called for a null record or block. The cache steps answer before returning; the
    // library step answers on the library's thread, and not at all when the manager is gone by then.
    void getLocalImageWithFlag(const std::shared_ptr<CARespFile>& file, FlaggedResultBlock block);
    void getLocalImage(const std::shared_ptr<CARespFile>& file, ResultBlock block);
    void getLocalImage(std::int64_t fileId, const std::string& md5, FlaggedResultBlock block);
    // The album's cover as a file without an MD5.
    void getLocalAlbumInfoImage(const std::shared_ptr<CARespAlbumInfo>& album, FlaggedResultBlock block);
    // Reads the asset's picture, stores it under `cacheUrl` (when given) and calls the block.
    static void getAsset(const std::shared_ptr<const platform::Asset>& asset, const std::optional<std::string>& cacheUrl,
                         const FlaggedResultBlock& block);

    static void setSource(Source source);
    static void setAssetUrlLookup(AssetUrlLookup lookup);
};
