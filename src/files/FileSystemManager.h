// The cloud file facade, in the form list loading needs so far: the process-wide owner of the list
// cache store through which every list load goes.
#pragma once

#include <cstdint>
#include <memory>

class FileSystemHelper;

class FileSystemManager {
public:
    // Created on first use, never destroyed; creates its store.
    static FileSystemManager& instance();

    FileSystemManager(const FileSystemManager&) = delete;
    FileSystemManager& operator=(const FileSystemManager&) = delete;

    // The store; never null.
    const std::shared_ptr<FileSystemHelper>& helper() const { return helper_; }
    // The user's global sort type: "sortType" of the store's global order, which is created with
    // sort type 1 when missing.
    std::int64_t getFolderGlobalSortType() const;
    // Clears the store's cache (sign-out and the clear-app-data setting).
    void clearCache();

private:
    FileSystemManager();

    const std::shared_ptr<FileSystemHelper> helper_;
};
