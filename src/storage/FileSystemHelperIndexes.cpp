// The parent index, the revision index and the revision check of the store.
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/exit_flush.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/JournaledDictionary.h"

namespace {

// Remembers which folder a file lies in and which revision of a folder was last seen, and turns a
// folder-info answer into the list request it calls for. The parent index is one table behind one
// mutex: it is loaded on first use, and its changes are collected until a delayed block, the
// background notification or the exit flush writes them. The revision index has no copy in memory,
// so its reads and changes go through its file. getFolderInfoResponse compares revisions, drops
// outdated lists and calls reqListFile; listFilesResponse passes the listed records on to
// saveCurAllListFile.
constexpr const char* kParentIndexFile = "fileParentIndex.plist";
constexpr const char* kRevisionIndexFile = "fileLastRevIndex.plist";
// Both the size of a further page and the unit in which loaded pages are counted, so a reload of
// pageNum pages covers the same records as the single pages did.
constexpr std::int64_t kHelperReloadPageSize = 30;
constexpr std::int32_t kHelperListIconOption = 15;

// The process-wide parent index: loaded on first use and kept in memory. A change reaches the file
// within kParentIndexWriteDelay seconds, one write for every change made meanwhile, and at once when
// the app enters the background or the process exits. The index grows with every file listed, so a
// write appends only the entries changed to the file's journal (the whole index is archived again
// once the journal outgrows it).
constexpr double kParentIndexWriteDelay = 2.0;

struct ParentIndex {
    // Guards the other fields. It is not recursive, so the helpers that expect the caller to hold
    // it must not lock it again.
    std::mutex mutex;
    bool loaded = false;
    std::unordered_map<std::int64_t, std::int64_t> table;
    bool changed = false;          // not yet written
    platform::Dictionary changes;  // the entries changed since the last write; null: removed
    std::optional<JournaledDictionary> file;
    // True from scheduling the delayed block until that block runs, so changes made in between
    // share its write.
    bool writeScheduled = false;
    std::shared_ptr<void> backgroundObserver;
};

platform::Dictionary storedForm(const std::unordered_map<std::int64_t, std::int64_t>& table) {
    platform::Dictionary stored;
    for (const auto& [fileId, parent] : table) stored.set(std::to_string(fileId), parent);
    return stored;
}

// The index file of the current cache directory. The caller holds the lock.
JournaledDictionary& indexFile(ParentIndex& index) {
    const std::string path = fscache::indexFilePath(kParentIndexFile);
    // Made again when the path differs from the one it was opened for, so a write goes to the
    // directory in use now.
    if (!index.file || index.file->path() != path) index.file.emplace(path, platform::ArchiveReading{{}, 1}, true);
    return *index.file;
}

// Writes what changed since the last write. The caller holds the lock.
void writeChanged(ParentIndex& index) {
    // Several triggers can come for the same change; the first one clears the flag and the later
    // ones return here without touching the file.
    if (!std::exchange(index.changed, false)) return;
    // The full table is passed as a function, so the copy with text keys is built only if the
    // write asks for it.
    indexFile(index).write([&index] { return storedForm(index.table); }, index.changes);
    index.changes.clear();
}

ParentIndex& parentIndex() {
    static auto* const index = [] {
        auto* made = new ParentIndex;   // never destroyed: worker threads may outlive statics
        made->backgroundObserver = platform::NotificationCenter::defaultCenter().observe(
            platform::ui::kApplicationDidEnterBackgroundNotification, nullptr, [made](const platform::Notification&) {
                std::lock_guard lock(made->mutex);
                writeChanged(*made);
            });
        platform::addExitFlush([] {
            auto& index = parentIndex();
            std::lock_guard lock(index.mutex);
            writeChanged(index);
        });
        return made;
    }();
    return *index;
}

// Marks the entry changed (removed without a parent) and schedules the write. The caller holds the lock.
void entryChanged(ParentIndex& index, std::int64_t fileId, std::optional<std::int64_t> parent) {
    // Keyed by file id, so repeated changes of one file leave just the last: saved under 5 and
    // then removed, file 7 is written as one null entry.
    index.changes.set(std::to_string(fileId), parent ? platform::Value(*parent) : platform::Value());
    index.changed = true;
    if (std::exchange(index.writeScheduled, true)) return;
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Low)->after(kParentIndexWriteDelay, [] {
        auto& index = parentIndex();
        std::lock_guard lock(index.mutex);
        index.writeScheduled = false;
        writeChanged(index);
    });
}

// The table, read from its file the first time. The caller holds the lock.
std::unordered_map<std::int64_t, std::int64_t>& loadedTable(ParentIndex& index) {
    if (!index.loaded) {
        // Set before reading, so a missing or unreadable file counts as an empty index and is not
        // read again at every lookup.
        index.loaded = true;
        // The archive's keys are text, and the conversion through Value turns them back into the
        // numeric ids of the table.
        for (const auto& [fileId, parent] : indexFile(index).load())
            index.table.insert_or_assign(platform::Value(fileId).toInt(), parent.toInt());
    }
    return index.table;
}


}  // namespace

// --- Parent index

std::unordered_map<std::int64_t, std::int64_t> FileSystemHelper::getFileParentIndex() {
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads change the
    // index.
    return loadedTable(index);
}

std::optional<std::int64_t> FileSystemHelper::fileParentIndexGetParentFolderIdNum(std::int64_t fileId) {
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    const auto& table = loadedTable(index);
    const auto found = table.find(fileId);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

void FileSystemHelper::fileParentIndexSaveFileId(std::int64_t fileId, std::int64_t parentFolderId) {
    fileParentIndexSaveFileIds({fileId}, parentFolderId);
}

void FileSystemHelper::fileParentIndexSaveFileIds(const std::vector<std::int64_t>& fileIds,
                                                  std::int64_t parentFolderId) {
    // Ids below this bound are not recorded as parents, so listing such a folder leaves a file's
    // known parent as it is.
    if (parentFolderId < kLowestOrdinarySystemFolderId) return;
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    auto& table = loadedTable(index);
    for (const std::int64_t fileId : fileIds) {
        // Only a real change is marked for writing. If file 7 is known under folder 3, saving it
        // under 3 again is skipped, while saving it under 5 overwrites the slot and marks the
        // entry.
        const auto [slot, added] = table.try_emplace(fileId, parentFolderId);
        if (!added && slot->second == parentFolderId) continue;
        slot->second = parentFolderId;
        entryChanged(index, fileId, parentFolderId);
    }
}

void FileSystemHelper::fileParentIndexRemoveFileId(std::int64_t fileId) { fileParentIndexRemoveFileIds({fileId}); }

void FileSystemHelper::fileParentIndexRemoveFileIds(const std::vector<std::int64_t>& fileIds) {
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    auto& table = loadedTable(index);
    // Ids that were not in the table cause no write.
    for (const std::int64_t fileId : fileIds)
        if (table.erase(fileId) > 0) entryChanged(index, fileId, std::nullopt);
}

void FileSystemHelper::removeAllParentIndex() {
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    // An emptied index counts as loaded, so the old file is not read back in. The pending changes
    // are dropped as well, since a later write would otherwise bring their entries back.
    index.loaded = true;
    index.table.clear();
    index.changed = false;
    index.changes.clear();
    indexFile(index).writeWhole({});
}

void FileSystemHelper::clearFileParentIndex() {
    auto& index = parentIndex();
    std::lock_guard lock(index.mutex);
    index.changed = false;   // the file goes; the next change writes the table again
    index.changes.clear();
    index.file.reset();      // not loaded: its next write is whole
    platform::fs::removeItem(fscache::indexFilePath(kParentIndexFile));
    // The journal goes with its index file, since its entries are changes to the index just
    // deleted.
    platform::fs::removeItem(fscache::indexFilePath(kParentIndexFile) + std::string(".journal"));
}

// --- Revision index

void FileSystemHelper::fileIndexSaveLastRev(std::int64_t rev, std::int64_t folderId) {
    if (folderId < kLowestOrdinarySystemFolderId) return;
    fscache::changeDictionary(fscache::indexFilePath(kRevisionIndexFile),
                              [&](platform::Dictionary& revisions) { revisions.set(std::to_string(folderId), rev); });
}

std::int64_t FileSystemHelper::fileIndexGetLastRev(std::int64_t folderId) {
    // Read without the lock of changeDictionary, which is enough because the file is replaced
    // whole. The result 0 stands for "no revision known" in the revision check.
    const auto revisions = fscache::readDictionary(fscache::indexFilePath(kRevisionIndexFile));
    return revisions ? revisions->at(std::to_string(folderId)).toInt() : 0;
}

void FileSystemHelper::fileIndexRemoveLastRev(std::int64_t folderId) {
    fscache::changeDictionary(fscache::indexFilePath(kRevisionIndexFile),
                              [&](platform::Dictionary& revisions) { revisions.remove(std::to_string(folderId)); });
}

void FileSystemHelper::clearLastRevIndex() { fscache::removeDictionary(fscache::indexFilePath(kRevisionIndexFile)); }

std::int64_t FileSystemHelper::getFolderCachedTime(std::int64_t folderId, std::int64_t) const {
    // Returns a revision, not a time. It is 0 when the list file is gone, so a revision that
    // outlived its list does not make the folder look cached.
    return platform::fs::exists(fscache::listFilePath(folderId)) ? fileIndexGetLastRev(folderId) : 0;
}

// --- Revision check

void FileSystemHelper::getFolderInfoResponse(CloudAPITask&, std::shared_ptr<CARespFile> folder,
                                             const platform::Value& context, const CloudAPIError& error) {
    if (!error.isSuccess() || !folder) return;
    const std::int64_t folderId = folder->fileId;
    const std::int64_t answeredRev = folder->rev;
    const std::int64_t pageNum = context["pageNum"].toInt();
    const bool isLoadMore = context["isLoadMore"].toBool();
    const std::int64_t mediaType = context["mediaType"].toInt();

    // For exempt folders no revision is compared or stored; a request for more goes straight to
    // the next page, and anything else needs no action here.
    if (isRevisionExempt(folderId)) {
        if (isLoadMore) loadFurtherPage(folderId, pageNum, mediaType);
        return;
    }
    std::int64_t knownRev = getFolderCachedTime(folderId, 0);
    // Nothing is cached to compare with, so the answered revision becomes the known one. The
    // comparison below then finds no difference, and a request for more still gets its page.
    if (knownRev == 0) {
        fileIndexSaveLastRev(answeredRev, folderId);
        knownRev = answeredRev;
        if (knownRev == 0) return;
    }
    // The new revision is stored and the old lists are cleared before the reload is requested, so
    // its answer does not meet outdated records.
    if (pageNum != 0 && knownRev != answeredRev) {
        fileIndexSaveLastRev(answeredRev, folderId);
        clearCurFileListByKey(folderId);
        clearFolderListOfFolder(folderId);
        // A folder the user just moved up into is shown anew anyway.
        if (!isLoadMore && !isParentFolder_.exchange(false)) {
            // The exchange in the condition clears the flag, so it holds back one notification.
            // For a request for more it is not evaluated and the flag stays set.
            platform::NotificationCenter::defaultCenter().post(FSFolderListIsChangeNotification, nullptr,
                                                               {{"folderId", folderId}});
        }
        // Fetches everything up to the wanted page as one page: for pageNum 3 that is page 1 with
        // 90 records.
        reqListFile(1, pageNum * kHelperReloadPageSize, folderId, mediaType);
        return;
    }
    if (pageNum != 0 && isLoadMore) loadFurtherPage(folderId, pageNum, mediaType);
}

void FileSystemHelper::loadFurtherPage(std::int64_t folderId, std::int64_t pageNum, std::int64_t mediaType) {
    // Page 3 needs the 60 records before it. With 45 in memory the list is dropped and 90 records
    // are requested from the start; with 60, or with no list in memory, just page 3 is requested.
    if (clearCurFileListLessThenREQ(folderId, pageNum, kHelperReloadPageSize))
        reqListFile(1, pageNum * kHelperReloadPageSize, folderId, mediaType);
    else
        reqListFile(pageNum, kHelperReloadPageSize, folderId, mediaType);
}

void FileSystemHelper::listFilesResponse(CloudAPITask&, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                                         const platform::Value& context, const CloudAPIError& error) {
    setCurrentMediaType(context["mediaType"].toInt());
    // After a login timeout nothing is saved, so the lists held so far stay as they are.
    if (error.code == CloudAPIError::kSafeAccessLoginTimeout) return;
    FileListSaveRequest request;
    request.folderId = folderId;
    if (listFiles && listFiles->fileList) request.fileList = *listFiles->fileList;
    // Without a page number in the context, the request keeps its own default.
    if (!context["pageNum"].isNull()) request.pageNum = context["pageNum"].toInt();
    request.error = error;
    saveCurAllListFile(std::move(request));
}

bool FileSystemHelper::clearCurFileListLessThenREQ(std::int64_t folderId, std::int64_t nextPage, std::int64_t pageSize) {
    std::lock_guard lock(mutex_);
    const auto found = current_fileList_.find(folderId);
    if (found == current_fileList_.end() ||
        static_cast<std::int64_t>(found->second.size()) >= (nextPage - 1) * pageSize)
        return false;
    // Changed under the same lock as the list, so the version and the lists stay in step.
    ++listsVersion_;
    current_fileList_.erase(found);
    return true;
}

void FileSystemHelper::reqListFile(std::int64_t pageNum, std::int64_t pageSize, std::int64_t folderId,
                                   std::int64_t mediaType) {
    CAReqListFile request;
    request.folderId = folderId;
    request.recursive = 0;
    request.iconOption = kHelperListIconOption;
    request.pageNum = pageNum;
    request.pageSize = pageSize;
    request.mediaAttr = 1;
    request.fileType = mediaType != 0 ? 1 : 0;
    request.mediaType = mediaType;
    orderByWithFileLoadMore(folderId, request);
    // shared_from_this() requires that the helper is owned by a shared_ptr; on an object made
    // otherwise it throws.
    CloudAPI::instance().listFiles(request, shared_from_this());
}

bool FileSystemHelper::isRevisionExempt(std::int64_t folderId) {
    switch (folderId) {
    case kRootFolderId:
    case 0:
    case kUploadFoldersParentId:
    case -10005:
    case -10006:
    case -15: return true;
    default: return false;
    }
}
