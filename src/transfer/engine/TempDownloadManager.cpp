/*
 * Gives the transient queue its folder, emptied on the first request and kept from then on.
 */
#include "transfer/engine/TempDownloadManager.h"

#include "platform/foundation/file_manager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(TempDownloadManager, "TempDownloadManager", "DownloadManager");

std::shared_ptr<TempDownloadManager> TempDownloadManager::instance() {
    static auto* const queue = new std::shared_ptr<TempDownloadManager>(std::make_shared<TempDownloadManager>());
    return *queue;
}

TempDownloadManager::TempDownloadManager() : DownloadManager("TempDownloadManager") {}

std::string TempDownloadManager::downloadDirectory() {
    const std::string directory = platform::fs::join(Util::appDataDirectory(), "temp");
    // The exchange returns the old value, so one call per object sees false and deletes; later
    // calls keep what this run has downloaded.
    if (!cleared_.exchange(true)) {
        // The first use starts empty: whatever an earlier run left goes.
        platform::fs::removeItem(directory);
    }
    // Runs on each call, since the removal above takes the folder itself away.
    platform::fs::createDirectory(directory);
    return directory;
}

bool TempDownloadManager::dropsLoadedTask(const DownloadObjectPtr&) { return true; }
