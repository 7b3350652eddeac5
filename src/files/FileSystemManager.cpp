#include "files/FileSystemManager.h"

#include "storage/FileSystemHelper.h"

FileSystemManager& FileSystemManager::instance() {
    static auto* const manager = new FileSystemManager();   // never destroyed
    return *manager;
}

FileSystemManager::FileSystemManager() : helper_(std::make_shared<FileSystemHelper>()) {}

std::int64_t FileSystemManager::getFolderGlobalSortType() const {
    return FileSystemHelper::getFolderGlobalOrderBy().at("sortType").toInt();
}

void FileSystemManager::clearCache() { helper_->clearCache(); }
