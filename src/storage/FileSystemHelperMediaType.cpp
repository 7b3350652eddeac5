// The store's media-type lookups over the bundle's table, and filtering by media type.
#include <algorithm>
#include <iterator>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "storage/FileSystemHelper.h"
#include "storage/MediaTypeTable.h"

namespace {

// Derives a media type from a record or its file name, maps it to a system folder, and filters
// lists by it. The lookups share one immutable table, published atomically by
// loadMediaTypeOnThread; until then names yield type 0 and no preview.
constexpr std::int64_t kStarredFilter = 8;

std::string lowercaseExtension(const std::string& fileName) {
    // Lower-cased so that "A.JPG" and "a.jpg" find the same entry.
    return platform::text::lowercase(platform::fs::extension(fileName));
}

}  // namespace

// The returned pointer keeps the table alive while the caller uses it.
std::shared_ptr<const MediaTypeTable> FileSystemHelper::mediaTypes() const { return mediaTypes_.load(); }

void FileSystemHelper::loadMediaTypeOnThread() {
    // A failed load stores nothing, so the next call tries again.
    if (mediaTypes()) return;
    if (auto table = MediaTypeTable::loadFromBundle())
        mediaTypes_.store(std::make_shared<const MediaTypeTable>(std::move(*table)));
}

std::int64_t FileSystemHelper::getFileMediaTypeByName(const std::string& fileName) const {
    const auto table = mediaTypes();
    return table ? table->mediaTypeOfExtension(lowercaseExtension(fileName)) : 0;
}

std::int64_t FileSystemHelper::getFileMediaType(const CARespFile& file) const {
    // The record's own type wins; the name decides only when that type is 0.
    return file.mediaType != 0 ? file.mediaType : getFileMediaTypeByName(file.fileName);
}

std::int64_t FileSystemHelper::getListMediaFilesSystemFolderId(std::int64_t mediaType) {
    switch (mediaType) {
    case 1: return kPictureFolderId;
    case 2: return kMusicFolderId;
    case 3: return kVideoFolderId;
    case 4: return kDocumentFolderId;
    default: return -1;
    }
}

std::int64_t FileSystemHelper::getFileSystemFolderId(const CARespFile& file) const {
    return getListMediaFilesSystemFolderId(getFileMediaType(file));
}

bool FileSystemHelper::canOnlinePreviewWithName(const std::string& fileName) const {
    const auto table = mediaTypes();
    return table && !fileName.empty() && table->canPreviewExtension(lowercaseExtension(fileName));
}

bool FileSystemHelper::canOnlinePreviewWithFile(const CARespFile& file) const {
    return canOnlinePreviewWithName(file.fileName);
}

CAFileList FileSystemHelper::filterFileList(const CAFileList& list, std::int64_t mediaType) const {
    CAFileList filtered;
    if (mediaType == kStarredFilter) {
        // This filter goes by the star label and ignores the media type.
        std::copy_if(list.begin(), list.end(), std::back_inserter(filtered),
                     [](const auto& file) { return file->starLabel == 1; });
    } else {
        std::copy_if(list.begin(), list.end(), std::back_inserter(filtered),
                     [&](const auto& file) {
                         // The first test matters for type 0: a record without a type named
                         // "a.mp4" matches it directly, even if its name leads to another type.
                         return file->mediaType == mediaType || getFileMediaType(*file) == mediaType;
                     });
    }
    return filtered;
}
