/*
 * Keeps two in-memory sets, finished MD5s and finished asset URLs, behind one mutex; the add
 * methods fill them and the has methods look them up.
 */
#include "transfer/least/AutoBackupUploadManager.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/text.h"

AutoBackupUploadManager& AutoBackupUploadManager::instance() {
    static auto* manager = new AutoBackupUploadManager;
    return *manager;
}

void AutoBackupUploadManager::addFinishFile(const CARespFile& file) {
    std::lock_guard lock(mutex_);
    finishedMd5_.insert(platform::text::lowercase(file.md5));
}

void AutoBackupUploadManager::addFinishAssetUrl(const std::string& assetUrl) {
    std::lock_guard lock(mutex_);
    finishedAssetUrls_.insert(assetUrl);
}

bool AutoBackupUploadManager::hasFinishedMd5(const std::string& md5) const {
    std::lock_guard lock(mutex_);
    // Folds case just as addFinishFile does, so "AB12" finds an entry stored as "ab12"; asset URLs
    // are compared exactly.
    return finishedMd5_.contains(platform::text::lowercase(md5));
}

bool AutoBackupUploadManager::hasFinishedAssetUrl(const std::string& assetUrl) const {
    std::lock_guard lock(mutex_);
    return finishedAssetUrls_.contains(assetUrl);
}
