// The local thumbnail source of picture rows: the image of a file's copy kept on the device, else
// its cached cloud thumbnail. The least form of the photo services' source: it looks only in the
// local URL cache (keys Util::iconCacheURLWithFileId with "LocalAsset", "smallUrl", "max600",
// "largeUrl"), not in the photo library. The source can be replaced (setSource) by a stand-in
// that answers on its own threads.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/image.h"

class CARespFile;

class LocalThumbnailManager {
public:
    // A null image: none is kept.
    using ResultBlock = std::function<void(platform::Image)>;
    using Source = std::function<void(const std::shared_ptr<CARespFile>& file, ResultBlock block)>;

    // Nothing is called for a null record or block; the block may run on another thread.
    void getLocalImage(const std::shared_ptr<CARespFile>& file, ResultBlock block);
    // The same, also telling whether the image is only a cached cloud thumbnail (not the file's
    // local copy). A replaced source's image counts as the local copy.
    using FlaggedResultBlock = std::function<void(platform::Image, bool isThumbnail)>;
    void getLocalImageWithFlag(const std::shared_ptr<CARespFile>& file, FlaggedResultBlock block);

    // Replaces the process's source; none restores the cache look-up.
    static void setSource(Source source);
};
