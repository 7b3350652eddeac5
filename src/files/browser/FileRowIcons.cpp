/*
 * Chooses a row's thumbnail address and puts its icon view into the loading, remote thumbnail or
 * named icon state. The result of thumbnailOf is what loadThumbnail takes; no state is kept
 * between calls.
 */
#include "files/browser/FileRowIcons.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "platform/graphics/image.h"
#include "storage/Util.h"

namespace FileRowIcons {

Thumbnail thumbnailOf(const CARespFile& file) {
    const std::pair<const std::string*, const char*> sizes[] = {
        {&file.iconSmallUrl, "smallUrl"}, {&file.icon600maxUrl, "max600"}, {&file.iconLargeUrl, "largeUrl"}};
    // With iconSmallUrl empty and icon600maxUrl set, the result is the latter, keyed with max600,
    // so sizes do not share a cache entry.
    for (const auto& [url, suffix] : sizes)
        if (!url->empty()) return {*url, Util::iconCacheURLWithFileId(file.fileId, suffix)};
    return {};
}

void showLoading(RemoteImageView& view) { view.loadImage({}); }

void loadThumbnail(RemoteImageView& view, const Thumbnail& thumbnail, const std::optional<platform::Dictionary>& mediaAttr) {
    view.loadImageFromURLWithCacheURLShowLoadingMediaDic(thumbnail.url, thumbnail.cacheKey, true, mediaAttr);
}

void showFacadeIcon(RemoteImageView& view, const CARespFile& file, std::int64_t systemFolderId) {
    view.setImage(platform::Image::named(FileSystemManager::instance().getIconWithFile(file, systemFolderId)));
}

}  // namespace FileRowIcons
