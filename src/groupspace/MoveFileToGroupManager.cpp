/*
 * Matches each stored group destination with the end of its move. logWithFolder puts an entry in
 * the map, and reportWithFolderId or removeWithFolderId takes it out again, so a report for an id
 * that was not logged does nothing.
 */
#include "groupspace/MoveFileToGroupManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "report/ActionReporters.h"
#include "report/UserActionReport.h"

MoveFileToGroupManager& MoveFileToGroupManager::instance() {
    static auto* const manager = new MoveFileToGroupManager();
    return *manager;
}

bool MoveFileToGroupManager::isBelongToGroup(const std::vector<std::shared_ptr<CARespFile>>& folders) {
    return std::any_of(folders.begin(), folders.end(), [](const auto& folder) { return folder && folder->groupSpaceId != 0; });
}

void MoveFileToGroupManager::logWithFolder(const std::vector<std::shared_ptr<CARespFile>>& folders) {
    // The group test is false for an empty path, so back() is reached only with a record to
    // return.
    if (!isBelongToGroup(folders) || !folders.back()) return;
    std::lock_guard lock(mutex_);
    folderDic_[folders.back()->fileId] = folders.back();
}

void MoveFileToGroupManager::removeWithFolderId(std::int64_t folderId) {
    std::lock_guard lock(mutex_);
    folderDic_.erase(folderId);
}

void MoveFileToGroupManager::reportWithFolderId(std::int64_t folderId, std::int64_t fileCounts, bool result) {
    // Lookup, report and erase share one lock, so two threads can't report the same entry twice.
    // The mutex is not recursive: the reporter must not call back into this manager.
    std::lock_guard lock(mutex_);
    const auto found = folderDic_.find(folderId);
    if (found == folderDic_.end()) return;
    UserActionReportCenter::instance().moveFileToGroupReport()->moveFileToGroupWithFileCount(fileCounts, result ? 1 : 0);
    folderDic_.erase(found);
}

bool MoveFileToGroupManager::holds(std::int64_t folderId) const {
    std::lock_guard lock(mutex_);
    return folderDic_.count(folderId) != 0;
}
