// What the file rows ask of an icon view: the loading state, and a thumbnail loaded from its
// address and kept in the local URL cache under a per-file, per-size key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class CARespFile;
class RemoteImageView;

namespace FileRowIcons {

// The first thumbnail address of the record (small, 600 max, large) and its cache key; both empty
// when the record has none.
struct Thumbnail {
    std::string url;
    std::string cacheKey;
};
Thumbnail thumbnailOf(const CARespFile& file);

// The spinner state (no image).
void showLoading(RemoteImageView& view);
// Loads the address into the view with a spinner, cached in the local URL cache under the key and
// turned by the record's media attributes.
void loadThumbnail(RemoteImageView& view, const Thumbnail& thumbnail, const std::optional<platform::Dictionary>& mediaAttr);
// The facade's icon of the record, shown at once.
void showFacadeIcon(RemoteImageView& view, const CARespFile& file, std::int64_t systemFolderId);

}  // namespace FileRowIcons
