/*
 * Answers questions about kept files by asking the registered kept-offline queue on each call, and
 * adds the directories for the local copies. Without a registered queue the lookups give nothing
 * and the changes do nothing. Construction prepares the storage directory at once and leaves the
 * import of the older list to a background queue, so the first caller does not wait for it. The
 * directory path is the only state kept here.
 */
#include "storage/FavoritedFileCache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/StoredNames.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr const char* kStorageFolderName = ".FavoritedFileCache";
// The saved login name of the last sign-in, which names the older property list.
constexpr const char* kSavedLoginNameKey = "loginName";

std::string makeStorageDirectory() {
    const std::string directory = platform::fs::join(CmnFunc::getPrivateDocumentDirectory(), kStorageFolderName);
    const std::string older = platform::fs::join(CmnFunc::getCachesDirectory(), kStorageFolderName);
    // This test must come before createDirectory(): once the new directory exists, the older one
    // is no longer moved. A failed move is logged, and the new directory is created all the same.
    if (!platform::fs::exists(directory) && platform::fs::isDirectory(older) &&
        !platform::fs::moveItem(older, directory)) {
        std::fprintf(stderr, "move old fav data error:%s\n", std::strerror(errno));
    }
    platform::fs::createDirectory(directory, true);
    return directory;
}

// "FavoritedFileCache_<login name>.plist"; none without a saved login name or with one that is no
// safe file name.
std::optional<std::string> olderListPath(const std::string& directory) {
    const auto loginName = platform::UserDefaults::standard().stringForKey(kSavedLoginNameKey);
    if (!loginName) return std::nullopt;
    const std::string name = "FavoritedFileCache_" + *loginName + ".plist";
    if (!platform::fs::isSafeName(name)) return std::nullopt;
    return platform::fs::join(directory, name);
}

// Hands every file record of the older list to the kept-offline queue, at its old path directly in
// the storage directory, then deletes the list. Without a queue the list stays for a later start.
void importOlderList(const std::string& directory) {
    const auto queue = KeptOfflineQueue::registered();
    const auto path = olderListPath(directory);
    if (!queue || !path) return;
    if (const auto list = platform::plist::readFile(*path); list && list->isDictionary()) {
        for (const auto& [key, value] : list->dictionary()) {
            if (!value.isData()) continue;
            static const platform::ArchiveReading reading{{"CARespFile"}};
            const auto root = platform::KeyedUnarchiver::unarchive(value.data(), reading);
            const auto file = root ? root->asObject<CARespFile>() : nullptr;
            // The file name becomes part of a path on the next line, so a record with an unsafe
            // name is skipped; the remaining records are still imported.
            if (!file || !platform::fs::isSafeName(file->fileName)) continue;
            queue->addObjToDownloadList(queue->makeDownloadTask(file, platform::fs::join(directory, file->fileName)));
        }
    }
    // Reached whether or not the list could be read, so records skipped above are not tried again
    // at a later start.
    platform::fs::removeItem(*path);
}

}  // namespace

FavoritedFileCache& FavoritedFileCache::currentCache() {
    static auto* const cache = new FavoritedFileCache;   // never destroyed
    return *cache;
}

FavoritedFileCache::FavoritedFileCache() : storageDirectory_(makeStorageDirectory()) {
    // The path is copied into the work instead of capturing this, so the import does not depend on
    // the object.
    platform::DispatchQueue::global()->async([directory = storageDirectory_] { importOlderList(directory); });
}

bool FavoritedFileCache::hasCacheForFileId(std::int64_t fileId) const {
    const auto queue = KeptOfflineQueue::registered();
    return queue && queue->GetDownloadTaskByFileId(fileId);
}

std::optional<std::string> FavoritedFileCache::cachePathForFileId(std::int64_t fileId) const {
    const auto queue = KeptOfflineQueue::registered();
    const auto task = queue ? queue->GetDownloadTaskByFileId(fileId) : nullptr;
    if (!task) return std::nullopt;
    const std::string fileName = task->fileName();
    // Checked before the directory is made, so an unsafe name leaves no empty directory behind.
    if (!platform::fs::isSafeName(fileName)) return std::nullopt;
    const std::string directory = platform::fs::join(storageDirectory_, std::to_string(fileId));
    platform::fs::createDirectory(directory, true);
    // File 42 gets the directory "42" inside the storage directory, so two files with the same
    // cloud name do not collide.
    return platform::fs::join(directory, stored_names::localFileName(fileName));
}

std::vector<KeptOfflineQueue::TaskPtr> FavoritedFileCache::allObject() const {
    const auto queue = KeptOfflineQueue::registered();
    // An empty list can mean that nothing is kept or that no queue is registered; the caller
    // cannot tell which.
    return queue ? queue->GetDownloadTaskList() : std::vector<KeptOfflineQueue::TaskPtr>{};
}

std::vector<KeptOfflineQueue::TaskPtr> FavoritedFileCache::haveDoneObject() const {
    const auto queue = KeptOfflineQueue::registered();
    return queue ? queue->GetDownloadTaskFinishedList() : std::vector<KeptOfflineQueue::TaskPtr>{};
}

void FavoritedFileCache::removeCacheForFileId(std::int64_t fileId) {
    const auto queue = KeptOfflineQueue::registered();
    if (!queue) return;
    // Only the queue's task is removed here; the directory cachePathForFileId() may have made is
    // not touched.
    if (const auto task = queue->GetDownloadTaskByFileId(fileId)) queue->RemoveDownload(task);
}

void FavoritedFileCache::startFavoriteWithFileObjectSavePhoto(std::shared_ptr<CARespFile> file, bool savePhoto) {
    startFavoriteWithFileObjectSavePhotoIsDuplicate(std::move(file), savePhoto, false);
}

void FavoritedFileCache::startFavoriteWithFileObjectSavePhotoIsDuplicate(std::shared_ptr<CARespFile> file,
                                                                         bool savePhoto, bool isDuplicate) {
    const auto queue = KeptOfflineQueue::registered();
    if (!file || !queue) return;
    // This asks for a task of the ordinary downloads, whereas GetDownloadTaskByFileId() above
    // looks among the kept files.
    const auto existing = queue->generalDownloadTaskByFileId(file->fileId);
    if (!existing || isDuplicate) {
        // savePhoto applies to a new task only; it is not passed on when an existing task moves
        // over.
        queue->InsertDownload(std::move(file), KeptOfflineQueue::kAtEnd, savePhoto);
        return;
    }
    // Added to the kept list before it leaves the ordinary one, so the task is in at least one
    // list throughout and its transfer goes on.
    queue->addObjToDownloadList(existing);
    queue->generalRemoveDownloadWithNoStop(existing);
}
