// The store's lists: reading, freshness, merging and writing pages, clearing, the current folder
// and the worker thread.
#include "storage/FileSystemHelper.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/MEUserDefaults.h"
#include "storage/MediaTypeTable.h"
#include "storage/Util.h"

using fscache::isMediaSystemFolder;
using fscache::mediaKey;

namespace {

constexpr const char* kCacheFolderName = "filesystemcache";
constexpr const char* kMediaListCacheDateFile = "medialistCachedate.plist";
constexpr const char* kShareUserInfoListFile = "userinfolist_share.plist";
constexpr const char* kShareUserInfoListKey = "shareUserInfoList";
// clearCache() tries to delete the cache folder at most this many times and stops as soon as it is
// gone.
constexpr int kCacheFolderRemoveAttempts = 2;
constexpr std::int64_t kNewReceivedShareMsgType = 5;

// The folders whose list files clearSpecialFileCacheResult() deletes, in that order.
constexpr std::array<std::int64_t, 10> kSpecialFolderIds = {0,      -11,    -12,    -10005, -10006,
                                                            -15,    -20001, -10001, -10003, -10002};

// The name a system folder's own record shows.
const char* systemFolderName(std::int64_t folderId) {
    // The ids come in pairs that share one name, such as -10006 and -20003. An id not listed gives
    // null, and getFileByIdFolderId() then leaves the record's saved name alone.
    switch (folderId) {
    case -20004:
    case -10007: return "未整理文档";
    case -20003:
    case -10006: return "未整理音乐";
    case -20002:
    case -10005: return "未整理视频";
    case -20001:
    case -10004: return "未整理图片";
    case 0:
    case -20000: return "同步盘";
    default: return nullptr;
    }
}

// The entries of a list file, moved out of the record that was read rather than copied. None means
// that no file could be read, which callers keep apart from a file with an empty list.
std::optional<CAFileList> cachedList(const std::string& path) {
    auto file = fscache::readListFile(path);
    if (!file) return std::nullopt;
    return std::move(file->fileList);
}

// Announces the list's first received share when it is newer than the one announced last.
void announceNewReceivedShare(const CAFileList& shares) {
    // Only the first entry is looked at, so one save announces at most one share, however many are
    // new. The cast gives null for a record of another kind, and a share without a date is passed
    // over as well.
    const auto first = shares.empty() ? nullptr : std::dynamic_pointer_cast<CARespBeSharedFile>(shares.front());
    if (!first || !first->shareDate) return;
    const auto announced = MEUserDefaults::GetShareReceivedTime();
    // An equal date counts as announced. With 100 saved, a first share dated 100 does nothing,
    // while one dated 101 is saved as the new mark and then announced. Without this test each
    // reload of the same list would announce it again.
    if (announced && first->shareDate->secondsSince1970 <= announced->secondsSince1970) return;
    MEUserDefaults::SaveShareReceivedTime(first->shareDate);
    if (const auto& announce = FileSystemHelper::newReceivedShareAnnouncer()) announce(kNewReceivedShareMsgType);
}

// An age of exactly kFreshSeconds still counts as fresh.
bool isFresh(double writtenAt) { return platform::Clock::current().now() - writtenAt <= FileSystemHelper::kFreshSeconds; }

}  // namespace

FileSystemHelper::MessageAnnouncer& FileSystemHelper::newReceivedShareAnnouncer() {
    // Allocated once and never deleted, so the worker thread can still reach the announcer while
    // static objects are being destroyed at exit.
    static auto* announcer = new MessageAnnouncer;
    return *announcer;
}

void FileSystemHelper::setNewReceivedShareAnnouncer(MessageAnnouncer announcer) {
    newReceivedShareAnnouncer() = std::move(announcer);
}

// Both loads are queued rather than run here, so creating the store does not wait for them. As the
// first operations given to the worker they come ahead of saves requested later.
FileSystemHelper::FileSystemHelper() : workingThread_(std::make_unique<CLWorkingThread>("FileSystemHelper")) {
    performSelectorOnWorkingThread([this] { loadLongLiveFolders(); });
    performSelectorOnWorkingThread([this] { loadMediaTypeOnThread(); });
}

// Defaulted here rather than in the class because unique_ptr needs the complete CLWorkingThread
// type to delete it.
FileSystemHelper::~FileSystemHelper() = default;

const std::shared_ptr<FileSystemHelper>& FileSystemHelper::shared() {
    // The shared pointer is itself never deleted, so the store lives until the process ends.
    // Operations queued on the worker capture a plain `this` and rely on that.
    static const auto* const store = new std::shared_ptr<FileSystemHelper>(std::make_shared<FileSystemHelper>());
    return *store;
}

std::string FileSystemHelper::cacheDirectory() {
    std::string directory = Util::currentUserAppDataDirectory() + "/" + kCacheFolderName;
    // The folder is created on each call, so a path built from the result can be written to even
    // after clearCache() has removed the folder.
    platform::fs::createDirectory(directory, true);
    return directory;
}

// --- Reading

std::optional<CAFileList> FileSystemHelper::getFileList(std::int64_t folderId, std::int64_t systemFolderId) const {
    {
        // The lock covers the look into memory only, and the file is read after it is released, so
        // disk access does not hold up other threads. An empty list in memory counts as none and
        // falls through to the file. The caller gets its own list, but its records are shared with
        // the one in memory.
        std::lock_guard lock(mutex_);
        const CAFileList* list = inMemoryList(folderId, systemFolderId);
        if (list && !list->empty()) return *list;
    }
    return cachedList(fscache::cacheFilePath(folderId, systemFolderId));
}

// The caller must hold mutex_ and may use the pointer only while it does, since another thread may
// erase the list afterwards. Media lists are keyed by folder and system folder together, other
// lists by folder id alone. So outside the media system folders, two calls with the same folder id
// and different system folders reach the same list.
const CAFileList* FileSystemHelper::inMemoryList(std::int64_t folderId, std::int64_t systemFolderId) const {
    if (isMediaSystemFolder(systemFolderId)) {
        const auto found = current_mediaFileList_.find(mediaKey(folderId, systemFolderId));
        return found == current_mediaFileList_.end() ? nullptr : &found->second;
    }
    const auto found = current_fileList_.find(folderId);
    return found == current_fileList_.end() ? nullptr : &found->second;
}

CAFileList* FileSystemHelper::listToChange(std::int64_t folderId, std::int64_t systemFolderId) {
    // The version moves on even when no list is found. That costs a receiver one whole hand-over
    // at most, whereas a change without a new version would let it append to entries that are no
    // longer the same. The caller must hold mutex_.
    ++listsVersion_;
    return const_cast<CAFileList*>(inMemoryList(folderId, systemFolderId));
}

// For any change other than adding at the end. It creates the list when there is none, and the
// caller must hold mutex_.
CAFileList& FileSystemHelper::listSlotToChange(std::int64_t folderId, std::int64_t systemFolderId) {
    ++listsVersion_;
    return listSlot(folderId, systemFolderId);
}

// Leaves the version alone, so it suits only a caller that appends at the end; clearing, removing
// or reordering must go through listSlotToChange(). The [] lookup creates an empty list for a key
// not yet present.
CAFileList& FileSystemHelper::listSlot(std::int64_t folderId, std::int64_t systemFolderId) {
    if (isMediaSystemFolder(systemFolderId)) return current_mediaFileList_[mediaKey(folderId, systemFolderId)];
    return current_fileList_[folderId];
}

FileListTail FileSystemHelper::listTail(std::int64_t folderId, std::int64_t systemFolderId, std::size_t from) const {
    FileListTail tail;
    {
        std::lock_guard lock(mutex_);
        // Version and entries are read under one lock so that they describe the same moment.
        tail.version = listsVersion_;
        const CAFileList* list = inMemoryList(folderId, systemFolderId);
        if (list && !list->empty()) {
            // With 70 entries in memory and `from` 50, the offset is 50 and the last 20 entries
            // are copied; `from` 0 gives the whole list. A `from` beyond the end is cut to the
            // size, which gives no entries and keeps the iterator within the list.
            tail.offset = std::min(from, list->size());
            tail.entries.assign(list->begin() + static_cast<std::ptrdiff_t>(tail.offset), list->end());
            return tail;
        }
    }
    // Nothing is in memory, so the list comes from the file. It is given whole, with the offset
    // left at 0 whatever `from` was.
    tail.entries = cachedList(fscache::cacheFilePath(folderId, systemFolderId)).value_or(CAFileList{});
    return tail;
}

// Fills an empty slot from the file and never overwrites a list that has entries. The file is read
// between two locked sections, so the slot has to be tested again in the second one. When there is
// no file, no slot is created and the version stays.
void FileSystemHelper::readCacheIntoMemory(std::int64_t folderId, std::int64_t systemFolderId) {
    {
        std::lock_guard lock(mutex_);
        const CAFileList* list = inMemoryList(folderId, systemFolderId);
        if (list && !list->empty()) return;
    }
    auto cached = cachedList(fscache::cacheFilePath(folderId, systemFolderId));
    if (!cached) return;
    std::lock_guard lock(mutex_);
    CAFileList& list = listSlotToChange(folderId, systemFolderId);
    if (list.empty()) list = std::move(*cached);   // a merge may have come first
}

// The second id is ignored and 0 is passed in its place, so the same folder list is read whichever
// system folder the caller names.
void FileSystemHelper::readCacheForCurrentList(std::int64_t folderId, std::int64_t) { readCacheIntoMemory(folderId, 0); }

void FileSystemHelper::readCacheForCurrentMediaList(std::int64_t folderId, std::int64_t systemFolderId) {
    readCacheIntoMemory(folderId, systemFolderId);
}

bool FileSystemHelper::isFolderCached(std::int64_t folderId, std::int64_t systemFolderId) const {
    if (isMediaSystemFolder(systemFolderId)) {
        // A media list's age comes from the date saveLoadDate() stores under its key; an entry
        // that is missing or not a date counts as not cached.
        const auto dates = fscache::readDictionary(fscache::indexFilePath(kMediaListCacheDateFile));
        const platform::Value* loaded = dates ? dates->find(mediaKey(folderId, systemFolderId)) : nullptr;
        if (!loaded || !loaded->isDate() || !isFresh(loaded->date().secondsSince1970)) return false;
    } else {
        // Other lists have their age taken from the list file itself, so each rewrite of the file
        // makes them fresh again.
        const auto written = fscache::modificationTime(fscache::listFilePath(folderId));
        if (!written || !isFresh(*written)) return false;
    }
    // Being fresh is not enough. saveLoadDate() runs before the list file is written, so a date
    // can exist without a file, and a file can hold no entries to show.
    return fscache::listFileHasRecords(fscache::cacheFilePath(folderId, systemFolderId));
}

std::size_t FileSystemHelper::currentMediaListSizeForFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    std::lock_guard lock(mutex_);
    const auto found = current_mediaFileList_.find(mediaKey(folderId, systemFolderId));
    // 0 stands both for an empty list and for one not in memory.
    return found == current_mediaFileList_.end() ? 0 : found->second.size();
}

std::optional<CAFileList> FileSystemHelper::getFixedFileListOfFolder(std::int64_t folderId,
                                                                     std::int64_t systemFolderId) const {
    // Memory is not consulted. Since saveFileList() writes only the first kCachedEntryCount
    // entries, a longer list comes back shortened.
    return cachedList(fscache::cacheFilePath(folderId, systemFolderId));
}

std::optional<CAFileList> FileSystemHelper::getFileListOfFolder(std::int64_t folderId) const {
    return cachedList(fscache::listFilePath(folderId));
}

std::optional<CAFileList> FileSystemHelper::getMediaListOfFolder(std::int64_t folderId,
                                                                 std::int64_t systemFolderId) const {
    return cachedList(fscache::mediaListFilePath(folderId, systemFolderId));
}

std::int64_t FileSystemHelper::getCurMediaType(std::int64_t folderId) const {
    const auto file = fscache::readListFile(fscache::listFilePath(folderId));
    // The media type is the one stored with the list at its last save; 0 is given when there is no
    // readable file.
    return file ? file->mediaType : 0;
}

// Looks in memory only, so null means that the file is not in the loaded list, not that the folder
// lacks it. setCurrentFolderID() relies on this quick test.
std::shared_ptr<CARespFile> FileSystemHelper::getFileByIdFolder(std::int64_t fileId, std::int64_t folderId) const {
    std::lock_guard lock(mutex_);
    const auto found = current_fileList_.find(folderId);
    return found == current_fileList_.end() ? nullptr : findFileWithId(fileId, found->second);
}

std::shared_ptr<CARespFile> FileSystemHelper::getFileByIdFolderId(std::int64_t fileId, std::int64_t folderId) const {
    auto file = getSavedFile(fileId, folderId);
    // Id 0 asks for the folder's own record. For folder -10006 its name becomes 未整理音乐, while file
    // 7 in the same folder keeps the name it was saved with.
    if (file && fileId == 0) {
        if (const char* name = systemFolderName(folderId)) file->fileName = name;
    }
    return file;
}

// The saved file is searched first and the list in memory second. The second search also finds
// entries past the part that saveFileList() writes to disk.
std::shared_ptr<CARespFile> FileSystemHelper::getSavedFile(std::int64_t fileId, std::int64_t folderId) const {
    const auto cached = getFileListOfFolder(folderId);
    if (auto found = cached ? findFileWithId(fileId, *cached) : nullptr) return found;
    // The private space's lists are kept in memory only.
    std::lock_guard lock(mutex_);
    const CAFileList* list = inMemoryList(folderId, 0);
    return list ? findFileWithId(fileId, *list) : nullptr;
}

std::shared_ptr<CARespFile> FileSystemHelper::getSavedMediaFile(std::int64_t fileId, std::int64_t folderId,
                                                                std::int64_t systemFolderId) const {
    const auto cached = getMediaListOfFolder(folderId, systemFolderId);
    return cached ? findFileWithId(fileId, *cached) : nullptr;
}

std::shared_ptr<CARespFile> FileSystemHelper::getSavedFileById(std::int64_t fileId) const {
    // The parent index holds only ids that were stored in it, so an unknown parent gives null
    // without a search through other folders.
    const auto parent = fileParentIndexGetParentFolderIdNum(fileId);
    return parent ? getSavedFile(fileId, *parent) : nullptr;
}

std::shared_ptr<CARespFile> FileSystemHelper::findFileWithId(std::int64_t fileId, const CAFileList& list) {
    const auto found =
        std::find_if(list.begin(), list.end(), [fileId](const auto& file) { return file && file->fileId == fileId; });
    return found == list.end() ? nullptr : *found;
}

// --- Saving

void FileSystemHelper::saveCurAllListFile(FileListSaveRequest request) {
    // Called from another thread, the method queues itself with the request moved along, then does
    // its work when it runs again on the worker. Saves therefore run one after another, and no
    // other save can come between one request's merge, write and hand-over.
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, request = std::move(request)]() mutable { saveCurAllListFile(std::move(request)); });
        return;
    }
    // The merge comes first because saveAndTell() writes and hands over the list in memory, not
    // the request's page. The position it returns is where the receiver's hand-over begins.
    const std::size_t pageFrom = mergePage(request, false);
    saveLoadDate(request);
    saveAndTell(request, pageFrom);
}

void FileSystemHelper::saveMediaListFile(FileListSaveRequest request) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, request = std::move(request)]() mutable { saveMediaListFile(std::move(request)); });
        return;
    }
    // The true flag lets an empty first page through, so a media list whose files are all gone is
    // emptied instead of keeping its old entries.
    const std::size_t pageFrom = mergePage(request, true);
    saveLoadDate(request);
    saveAndTell(request, pageFrom);
}

void FileSystemHelper::saveShareListFile(FileListSaveRequest request) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, request = std::move(request)]() mutable { saveShareListFile(std::move(request)); });
        return;
    }
    replaceShareList(request);
    saveAndTell(request);
}

void FileSystemHelper::saveBeShareListFile(FileListSaveRequest request) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, request = std::move(request)]() mutable { saveBeShareListFile(std::move(request)); });
        return;
    }
    replaceShareList(request);
    // Announced after the new list is in place, so a receiver that asks for the list at once finds
    // the share in it.
    announceNewReceivedShare(request.fileList);
    saveAndTell(request);
}

// Replaces the whole list, with no merging by page number. An empty reply changes nothing, and
// saveAndTell() then hands over the list already in memory. The records must not be null.
void FileSystemHelper::replaceShareList(const FileListSaveRequest& request) {
    if (request.fileList.empty()) return;
    for (const auto& file : request.fileList) file->lastOpTime();   // settled before the record is shared
    std::lock_guard lock(mutex_);
    // insert_or_assign bypasses listSlotToChange(), so the version is moved on by hand.
    ++listsVersion_;
    current_fileList_.insert_or_assign(request.folderId, request.fileList);
}

// Returns where the page begins in the merged list. With 100 entries held, page 2 of 50 returns
// 100, leaves 150 entries and keeps the version; page 1 clears the list, returns 0 and moves the
// version on. Duplicates are not filtered, so each further page must arrive once and in order. An
// empty page of an ordinary list is dropped before the list is touched.
std::size_t FileSystemHelper::mergePage(const FileListSaveRequest& request, bool mediaList) {
    // A media list's first page empties it regardless.
    if (!mediaList && request.fileList.empty()) return kNothingMerged;
    for (const auto& file : request.fileList) file->lastOpTime();   // settled before the record is shared
    std::lock_guard lock(mutex_);
    // A page appended at the end keeps the version: the entries before it stay as they were.
    CAFileList& list = request.pageNum == 1 ? listSlotToChange(request.folderId, request.systemFolderId)
                                            : listSlot(request.folderId, request.systemFolderId);
    // Clearing and refilling happen under one lock, so a reader never finds the list empty halfway
    // through a reload.
    if (request.pageNum == 1) list.clear();
    const std::size_t from = list.size();
    list.insert(list.end(), request.fileList.begin(), request.fileList.end());
    return from;
}

void FileSystemHelper::saveLoadDate(const FileListSaveRequest& request) {
    // A failed load must not renew the date, or isFolderCached() would call the old list fresh. A
    // request without an error counts as a success.
    if (request.error && !request.error->isSuccess()) return;
    const platform::Date now{platform::Clock::current().now()};
    fscache::changeDictionary(fscache::indexFilePath(kMediaListCacheDateFile), [&](platform::Dictionary& dates) {
        dates.set(mediaKey(request.folderId, request.systemFolderId), now);
    });
}

void FileSystemHelper::saveAndTell(const FileListSaveRequest& request, std::size_t pageFrom) {
    // The file is written before anyone is told, so a receiver that reads the cache in response
    // finds the new state. Exactly one of the three ways below is used: the tail block, else the
    // whole-list block, else the notification.
    saveFileList(request.folderId, request.systemFolderId, request.mediaType.value_or(currentMediaType()));
    if (const auto& block = request.finishsavelistblock.onFinishSaveTail) {
        // Only what follows the entries the receiver holds: a page's hand-over costs the page.
        block(listTail(request.folderId, request.systemFolderId, pageFrom));
    } else if (const auto& block = request.finishsavelistblock.onFinishSaveFileList) {
        // Without a list in memory or on disk the block still gets an empty list, so a waiting
        // receiver is not left without an answer.
        block(getFileList(request.folderId, request.systemFolderId).value_or(CAFileList{}));
    } else {
        // Only the notification carries the request's error; the blocks above are given the list
        // alone.
        postFolderDidChangeNotification(request.folderId, request.systemFolderId, request.error);
    }
}

void FileSystemHelper::saveFileList(std::int64_t folderId, std::int64_t systemFolderId, std::int64_t mediaType) {
    const bool mediaList = isMediaSystemFolder(systemFolderId);
    CAFileList head;
    {
        std::lock_guard lock(mutex_);
        // Only the first kCachedEntryCount entries are copied, and the lock is released before the
        // slower file work starts.
        if (const CAFileList* list = inMemoryList(folderId, systemFolderId))
            head.assign(list->begin(), list->begin() + std::min(list->size(), kCachedEntryCount));
    }
    // The private space's lists stay in memory only: its names are never left on disk in the clear
    // (and a file an earlier version left is removed). Only their ids go into the parent index.
    if (systemFolderId == kPrivateSpaceFolderId || folderId == kPrivateSpaceFolderId)
        platform::fs::removeItem(fscache::cacheFilePath(folderId, systemFolderId));
    else
        fscache::writeListFile(fscache::cacheFilePath(folderId, systemFolderId), head, mediaType);
    // Saving these ids would record the root as the parent of each file in a media list, and
    // getSavedFileById() would then look for it in the root's list.
    if (mediaList && folderId == kRootFolderId) return;
    std::vector<std::int64_t> ids;
    ids.reserve(head.size());
    // Only the entries in the head reach the index, so a file further down a long list gets no
    // parent here. Records must not be null.
    std::transform(head.begin(), head.end(), std::back_inserter(ids), [](const auto& file) { return file->fileId; });
    fileParentIndexSaveFileIds(ids, folderId);
}

void FileSystemHelper::saveShareUserInfoList(std::optional<platform::Array> shareUserInfoList) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, list = std::move(shareUserInfoList)]() mutable { saveShareUserInfoList(std::move(list)); });
        return;
    }
    // No list leaves the saved file as it was, whereas an empty array replaces it.
    if (!shareUserInfoList) return;
    fscache::writeDictionary(fscache::indexFilePath(kShareUserInfoListFile),
                             platform::Dictionary{{kShareUserInfoListKey, std::move(*shareUserInfoList)}});
}

void FileSystemHelper::readShareUserInfoListCache(ShareUserInfoListBlock holder) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread(
            [this, holder = std::move(holder)]() mutable { readShareUserInfoListCache(std::move(holder)); });
        return;
    }
    if (!holder.onUserInfoList) return;
    std::optional<platform::Array> list;
    static const platform::ArchiveReading reading{{"CARespGetBatchUserInfo_Item"}, 2};
    if (const auto cached = fscache::readDictionary(fscache::indexFilePath(kShareUserInfoListFile), reading)) {
        // A value that is not an array is treated like a missing one.
        if (const auto* users = cached->at(kShareUserInfoListKey).asArray()) list = *users;
    }
    // The block is called even when nothing was cached, with no list, so the caller always gets
    // its answer.
    holder.onUserInfoList(list);
}

// --- Clearing

void FileSystemHelper::clearCurFileListByKey(std::int64_t folderId) {
    std::lock_guard lock(mutex_);
    ++listsVersion_;
    current_fileList_.erase(folderId);
}

void FileSystemHelper::clearFolderListOfFolder(std::int64_t folderId) {
    platform::fs::removeItem(fscache::listFilePath(folderId));
}

void FileSystemHelper::clearCurrentMediaFileListOfFolder(std::int64_t folderId, std::int64_t systemFolderId) {
    std::lock_guard lock(mutex_);
    // Media lists share one version with the folder lists, so clearing one makes receivers of the
    // others take their list whole once more.
    ++listsVersion_;
    current_mediaFileList_.erase(mediaKey(folderId, systemFolderId));
}

void FileSystemHelper::clearCurrentMediaFileListHelper() {
    std::lock_guard lock(mutex_);
    ++listsVersion_;
    current_mediaFileList_.clear();
}

void FileSystemHelper::clearCurrentFileListHelper() {
    std::lock_guard lock(mutex_);
    ++listsVersion_;
    current_fileList_.clear();
}

void FileSystemHelper::clearSpecialFileCacheResult() {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread([this] { clearSpecialFileCacheResult(); });
        return;
    }
    for (const std::int64_t folderId : kSpecialFolderIds) clearFolderListOfFolder(folderId);
    clearFileParentIndex();
    clearLastRevIndex();
    // This call takes mutex_ itself, so it has to come before the lock below. It drops all folder
    // lists in memory, not just the special ones; media lists stay.
    clearCurrentFileListHelper();
    std::lock_guard lock(mutex_);
    dictLongLiveFolder_.clear();   // its file stays
}

void FileSystemHelper::clearCache() {
    std::shared_ptr<CloudAPITask> createTask;
    {
        std::lock_guard lock(mutex_);
        dictFolderSortType_.clear();
        // Only the clipboard's list is emptied here; the cut flag and the source ids keep their
        // values.
        acopyCutFileList_.clear();
        dictLongLiveFolder_.clear();
        // The task is taken out under the lock and cancelled after its release, so a cancellation
        // that calls back into the store does not meet a held mutex.
        createTask = std::exchange(createPhotoFolderTask_, nullptr);
    }
    if (createTask) CloudAPI::cancelTask(createTask);
    const std::string directory = cacheDirectory();
    for (int attempt = 0; attempt < kCacheFolderRemoveAttempts && platform::fs::exists(directory); ++attempt)
        platform::fs::removeItem(directory);
    removeAllParentIndex();
    // Memory is cleared after the files. The other way round, readCacheIntoMemory() could fill it
    // again from a file about to be deleted.
    clearCurrentFileListHelper();
    clearCurrentMediaFileListHelper();
}

void FileSystemHelper::memoryWarnningFileSystemHelper() {
    std::lock_guard lock(mutex_);
    ++listsVersion_;
    // The current folder's list is kept because the screen may be paging through it, and media
    // lists are not touched. A dropped list comes back from its file with only the entries saved
    // there; a private space list has no file and must be loaded again.
    std::erase_if(current_fileList_, [this](const auto& entry) { return entry.first != current_FolderId_; });
}

// --- Current folder

void FileSystemHelper::setCurrentFolderID(std::int64_t folderId) {
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread([this, folderId] { setCurrentFolderID(folderId); });
        return;
    }
    // A copy taken under the lock, which is released at once because the calls below take the same
    // mutex.
    const std::int64_t current = currentFolderId();
    if (folderId == current) return;
    auto parent = fileParentIndexGetParentFolderIdNum(current);
    // When the index does not know the parent, the target's list in memory is asked whether it
    // contains the current folder.
    if (!parent && getFileByIdFolder(current, folderId)) parent = folderId;
    // Going from folder 42 to its parent 7 gives 7 == 7, so the list and index entry of 42 are
    // dropped. Going from 42 to 99 keeps both. An unset parent equals no id, so an unknown
    // relation counts as not going up.
    if (parent == folderId) {   // up one level
        clearCurFileListByKey(current);
        fileParentIndexRemoveFileId(current);
        isParentFolder_.store(true);
    }
    std::lock_guard lock(mutex_);
    current_FolderId_ = folderId;
}

std::int64_t FileSystemHelper::currentFolderId() const {
    std::lock_guard lock(mutex_);
    return current_FolderId_;
}

// --- Worker

bool FileSystemHelper::isOnWorkingThread() const { return workingThread_->thread()->isCurrent(); }

void FileSystemHelper::performSelectorOnWorkingThread(std::function<void()> operation) {
    workingThread_->thread()->perform(std::move(operation), false);
}

void FileSystemHelper::postFolderDidChangeNotification(std::int64_t folderId, std::int64_t systemFolderId,
                                                       std::optional<CloudAPIError> error) {
    // The list may have to be read from disk, so the main thread passes the work to the worker.
    // Any other thread carries on here. The list sent is the one held when this part runs, not
    // when the notification was asked for.
    if (platform::RunLoop::isMainThread()) {
        performSelectorOnWorkingThread([this, folderId, systemFolderId, error = std::move(error)]() mutable {
            postFolderDidChangeNotification(folderId, systemFolderId, std::move(error));
        });
        return;
    }
    const CAFileList list = getFileList(folderId, systemFolderId).value_or(CAFileList{});
    platform::Dictionary userInfo{{FSMObjectKey, folderId},
                                  {FSMSystemFolderIdKey, systemFolderId},
                                  {FSMFileListKey, platform::Array(list.begin(), list.end())}};
    // The error key is present only when there was an error, so observers must test for it.
    if (error) userInfo.set(FSMErrorKey, std::make_shared<FSMErrorObject>(std::move(*error)));
    platform::NotificationCenter::defaultCenter().postOnMain(FSMFolderDidChangeNotification, nullptr,
                                                             std::move(userInfo));
}

// --- Clipboard

CAFileList FileSystemHelper::acopyCutFileList() const {
    std::lock_guard lock(mutex_);
    return acopyCutFileList_;
}

void FileSystemHelper::setAcopyCutFileList(CAFileList list) {
    std::lock_guard lock(mutex_);
    // The list is replaced as a whole. The cut flag and source ids have setters of their own, each
    // with its own lock, so one copy or cut is stored in several steps.
    acopyCutFileList_ = std::move(list);
}

bool FileSystemHelper::copyCutIsCutOperation() const {
    std::lock_guard lock(mutex_);
    return copyCutIsCutOperation_;
}

void FileSystemHelper::setCopyCutIsCutOperation(bool isCut) {
    std::lock_guard lock(mutex_);
    copyCutIsCutOperation_ = isCut;
}

std::int64_t FileSystemHelper::copyCutSrcParentFolderId() const {
    std::lock_guard lock(mutex_);
    return copyCutSrcParentFolderId_;
}

void FileSystemHelper::setCopyCutSrcParentFolderId(std::int64_t folderId) {
    std::lock_guard lock(mutex_);
    copyCutSrcParentFolderId_ = folderId;
}

std::int64_t FileSystemHelper::copyCutSystemFolderId() const {
    std::lock_guard lock(mutex_);
    return copyCutSystemFolderId_;
}

void FileSystemHelper::setCopyCutSystemFolderId(std::int64_t systemFolderId) {
    std::lock_guard lock(mutex_);
    copyCutSystemFolderId_ = systemFolderId;
}
