// The kept-offline files: whether a file is kept, where its local copy lives (a directory named
// with its file id inside ".FavoritedFileCache" of the private documents directory, under its
// cloud file name), the list of kept files, and starting and stopping to keep one. The list and its
// downloads belong to the kept-offline queue of the transfer engines (KeptOfflineQueue); this class
// adds the storage directory, its move from the caches directory and the one-time import of the
// older property-list format.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/KeptOfflineQueue.h"

class CARespFile;

class FavoritedFileCache {
public:
    // The single instance, created on first use and never destroyed.
    static FavoritedFileCache& currentCache();

    // Moves the storage directory from the caches directory when only the old one exists, creates
    // it, and starts the import of the older format on a background queue.
    FavoritedFileCache();
    FavoritedFileCache(const FavoritedFileCache&) = delete;
    FavoritedFileCache& operator=(const FavoritedFileCache&) = delete;

    const std::string& storageDirectory() const { return storageDirectory_; }

    bool hasCacheForFileId(std::int64_t fileId) const;
    // None when the file is not kept (and then no directory is made); else the file-id directory,
    // created, joined with the task's file name. A file name that is not one safe path component
    // gives none.
    std::optional<std::string> cachePathForFileId(std::int64_t fileId) const;
    std::vector<KeptOfflineQueue::TaskPtr> allObject() const;
    std::vector<KeptOfflineQueue::TaskPtr> haveDoneObject() const;
    void removeCacheForFileId(std::int64_t fileId);
    // Keeps the file: a task the ordinary downloads already have moves to the kept-offline list
    // without stopping its transfer; otherwise, or as a duplicate, a new task goes to its end.
    void startFavoriteWithFileObjectSavePhoto(std::shared_ptr<CARespFile> file, bool savePhoto);
    void startFavoriteWithFileObjectSavePhotoIsDuplicate(std::shared_ptr<CARespFile> file, bool savePhoto,
                                                         bool isDuplicate);

private:
    const std::string storageDirectory_;
};
