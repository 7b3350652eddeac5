// Remembers the destinations inside a group space that the folder picker chose, until the move of
// files into them ends, so that a move into a group is reported once with its file count and result
// and a move into the personal space never is. Any thread: every use of the store holds its lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CARespFile;

class MoveFileToGroupManager {
public:
    static MoveFileToGroupManager& instance();

    // Whether a record of the path lies in a group (a group id other than 0); no for an empty path.
    static bool isBelongToGroup(const std::vector<std::shared_ptr<CARespFile>>& folders);
    // A path that touches a group: its last record is kept under its id (replacing one kept before).
    void logWithFolder(const std::vector<std::shared_ptr<CARespFile>>& folders);
    void removeWithFolderId(std::int64_t folderId);
    // With a kept destination: the move-to-group report (count, result) and the entry is forgotten;
    // otherwise nothing.
    void reportWithFolderId(std::int64_t folderId, std::int64_t fileCounts, bool result);
    // Whether a destination is kept (for tests and the host).
    bool holds(std::int64_t folderId) const;

private:
    MoveFileToGroupManager() = default;
    mutable std::mutex mutex_;
    std::map<std::int64_t, std::shared_ptr<CARespFile>> folderDic_;
};
