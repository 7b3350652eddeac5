/*
 * Supplies what sets the general queue apart from its base: one shared instance, its folder, and a
 * rule for leaving out loaded tasks whose file is already kept offline.
 */
#include "transfer/engine/GeneralDownloadManager.h"

#include "platform/foundation/file_manager.h"
#include "storage/FavoritedFileCache.h"

CV_REGISTER_CLASS(GeneralDownloadManager, "GeneralDownloadManager", "DownloadManager");

std::shared_ptr<GeneralDownloadManager> GeneralDownloadManager::instance() {
    static auto* const queue = new std::shared_ptr<GeneralDownloadManager>(std::make_shared<GeneralDownloadManager>());
    return *queue;
}

GeneralDownloadManager::GeneralDownloadManager() : DownloadManager("GeneralDownloadManager") {}

std::string GeneralDownloadManager::downloadDirectory() { return DownloadObject::downloadDirectory(); }

bool GeneralDownloadManager::dropsLoadedTask(const DownloadObjectPtr& task) {
    // Unfinished tasks stay, whatever the cache holds.
    if (task->state() != DownloadObject::kStateFinished) return false;
    const auto keptPath = FavoritedFileCache::currentCache().cachePathForFileId(task->fileId);
    // Both tests count: a path whose file is gone doesn't drop the task.
    return keptPath && platform::fs::exists(*keptPath);
}
