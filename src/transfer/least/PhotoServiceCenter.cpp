/*
 * Holds add-to-album records in a map by date: marking makes one pending, addPhotoFile turns it
 * into a done one, which the next reload drops.
 */
#include "transfer/least/PhotoServiceCenter.h"

void AddPhotosToAlbumManager::markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) {
    std::lock_guard lock(mutex_);
    // Replaces a record already under this key, so marking again makes a done one pending.
    records_[key] = AddPhotoToAlbumInfo{albumId, true, 0};
}

std::optional<AddPhotoToAlbumInfo> AddPhotosToAlbumManager::getAddPhotoToAlbumInfo(platform::Date key) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find(key);
    return it == records_.end() ? std::nullopt : std::optional(it->second);
}

void AddPhotosToAlbumManager::addPhotoFile(std::int64_t fileId, platform::Date key, std::function<void(bool)> result) {
    {
        std::lock_guard lock(mutex_);
        auto it = records_.find(key);
        // With an unknown or cancelled key the block is not run.
        if (it == records_.end()) return;
        it->second.fileId = fileId;
        it->second.shouldAdd = false;
    }
    // Run after the lock is released, since the block may call back into this object and mutex_ is
    // not recursive.
    if (result) result(true);
}

void AddPhotosToAlbumManager::cancelAddPhotoToAlbum(platform::Date key) {
    std::lock_guard lock(mutex_);
    records_.erase(key);
}

void AddPhotosToAlbumManager::reloadAddPhotoToAlbumInfos() {
    std::lock_guard lock(mutex_);
    std::erase_if(records_, [](const auto& entry) { return !entry.second.shouldAdd; });
}
