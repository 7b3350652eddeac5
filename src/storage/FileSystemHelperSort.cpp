// Sort orders: the comparison of records, the sorting on the worker, the sort types of folders and
// the order indexes that give each list request its order.
#include <algorithm>
#include <limits>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/MEUserDefaults.h"

namespace {

// Sorts record lists on the worker and keeps the settings that say how a folder is ordered.
// sortFileList saves the chosen type, then sortedFileList filters the list, sets the root's fixed
// entries apart, works out one key per record and sorts by those keys. The order settings live in
// two index files and the user defaults; listOrderOfFolder takes a folder's own entry first and
// falls back to the first order. Changes to the index files go through changeDictionary, which
// keeps concurrent changes from overwriting one another.
constexpr const char* kFolderOrderByIndexFile = "folderOrderByIndex.plist";
constexpr const char* kFolderGlobalOrderByFile = "folderGlobalOrderBy.plist";
constexpr const char* kFirstOrderByKey = "firstOrderBy";
constexpr const char* kOrderByKey = "orderBy";
constexpr const char* kDescendingKey = "descending";
constexpr const char* kSortTypeKey = "sortType";
// Used for a folder below the ordinary bound that has no saved type: by name, ascending.
constexpr std::int64_t kVirtualFolderDefaultSortType = 2;
constexpr std::int64_t kDefaultGlobalSortType = 1;

// What one record is compared by, worked out once per sort.
struct SortKey {
    std::shared_ptr<CARespFile> file;
    bool isFolder = false;
    double time = 0;          // last operation time; none counts as the earliest
    std::int64_t size = 0;
    std::string text;         // name collation key (2, 5), extension (3, 6), upper-case extension (7),
                              // owner account of a received share (8)
    enum class Share { none, sent, received } share = Share::none;
    double shareTime = 0;     // share date of a share; none counts as the earliest
};

constexpr double kEarliest = -std::numeric_limits<double>::infinity();

// A missing date becomes minus infinity, so an undated record comes last under type 1 (newest
// first) and first under type 4.
double secondsOf(const std::optional<platform::Date>& date) { return date ? date->secondsSince1970 : kEarliest; }

// Uses only "<". Callers get a descending order by swapping the arguments, as in
// compareValues(b.time, a.time).
template <class T>
int compareValues(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative when a comes first, positive when b does, 0 when they compare equal.
int compare(const SortKey& a, const SortKey& b, std::int64_t sortType) {
    // Folders come before files under every type, the descending ones included, so this test
    // stands ahead of the type's own rule.
    if (a.isFolder != b.isFolder) return a.isFolder ? -1 : 1;
    // Share dates count only between two shares of the same kind; a received share and an ordinary
    // file are compared by last operation time below.
    if ((sortType == 1 || sortType == 4) && a.share == b.share) {
        // Received shares oldest first, own shares newest first, under either type.
        if (a.share == SortKey::Share::received) return compareValues(a.shareTime, b.shareTime);
        if (a.share == SortKey::Share::sent) return compareValues(b.shareTime, a.shareTime);
    }
    switch (sortType) {
    case 1: return compareValues(b.time, a.time);
    case 4: return compareValues(a.time, b.time);
    case 8:
        // Orders received shares by owner; other pairs compare equal and keep their order, because
        // the sort is stable.
        return a.share == SortKey::Share::received && b.share == SortKey::Share::received
                   ? compareValues(a.text, b.text)
                   : 0;
    // Both compare the text upwards; what differs is the text that sortKeys put there, the name's
    // key for 2 and the upper-case extension for 7.
    case 2:
    case 7: return compareValues(a.text, b.text);
    case 5: return compareValues(b.text, a.text);
    // Largest first, and at equal size the extensions in descending order: of two 10-byte files,
    // "png" comes before "jpg". Type 6 is the exact reverse.
    case 3: return a.size != b.size ? compareValues(b.size, a.size) : compareValues(b.text, a.text);
    case 6: return a.size != b.size ? compareValues(a.size, b.size) : compareValues(a.text, b.text);
    default: return 0;
    }
}

// The bytes of the name's collation key, which compare as the locale compares the names.
std::string collationKey(const icu::Collator& collator, const std::string& name) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    // A first guess that spares most names a second call: a name of 10 bytes gets 36.
    std::string key(name.size() * 2 + 16, '\0');
    auto length = collator.getSortKey(text, reinterpret_cast<std::uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // getSortKey returns the length it needs even when the buffer is too small, so the buffer is
    // enlarged to that length and filled again.
    if (static_cast<std::size_t>(length) > key.size()) {
        key.resize(static_cast<std::size_t>(length));
        length = collator.getSortKey(text, reinterpret_cast<std::uint8_t*>(key.data()), length);
    }
    // Cuts off the unused rest of the buffer, which would otherwise take part in the comparison.
    // std::string compares its characters as unsigned bytes, as collation keys require.
    key.resize(static_cast<std::size_t>(length));
    return key;
}

std::vector<SortKey> sortKeys(const CAFileList& list, std::int64_t sortType) {
    std::unique_ptr<icu::Collator> collator;
    // Creating a collator is costly, so one serves the whole list, and only for the sorts by name.
    if (sortType == 2 || sortType == 5) {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale(platform::defaultLocale().c_str()), status));
        // Without a collator all names of this sort are compared by their bytes, so the two kinds
        // of text are not mixed in one sort.
        if (U_FAILURE(status)) collator.reset();
    }
    std::vector<SortKey> keys;
    keys.reserve(list.size());
    for (const auto& file : list) {
        SortKey key;
        key.file = file;
        key.isFolder = !file->isFile();
        switch (sortType) {
        // The kind of share is found by the record's class. A record of neither class keeps
        // Share::none and is ordered by its last operation time.
        case 1:
        case 4:
            key.time = secondsOf(file->lastOpTime());
            if (const auto* received = dynamic_cast<const CARespBeSharedFile*>(file.get())) {
                key.share = SortKey::Share::received;
                key.shareTime = secondsOf(received->shareDate);
            } else if (const auto* sent = dynamic_cast<const CAResSendedFile*>(file.get())) {
                key.share = SortKey::Share::sent;
                key.shareTime = secondsOf(sent->shareDate);
            }
            break;
        case 2:
        case 5: key.text = collator ? collationKey(*collator, file->fileName) : file->fileName; break;
        case 3:
        case 6:
            key.size = file->fileSize;
            key.text = platform::fs::extension(file->fileName);
            break;
        case 7: key.text = platform::text::uppercase(platform::fs::extension(file->fileName)); break;
        case 8:
            if (const auto* received = dynamic_cast<const CARespBeSharedFile*>(file.get())) {
                key.share = SortKey::Share::received;
                key.text = received->ownerAccount;
            }
            break;
        default: break;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

std::string globalOrderByPath() { return fscache::indexFilePath(kFolderGlobalOrderByFile); }
std::string folderOrderByPath() { return fscache::indexFilePath(kFolderOrderByIndexFile); }

std::string sortTypeKey(std::int64_t folderId, std::int64_t systemFolderId) {
    // Both ids are part of the key, for example "sort_5_-20001", so one folder can have a
    // different type under each system folder.
    return "sort_" + std::to_string(folderId) + "_" + std::to_string(systemFolderId);
}

}  // namespace

// --- Sorting

std::string FileSystemHelper::sortTypeToOrderBy(std::int64_t sortType) {
    switch (sortType) {
    case 1:
    case 4: return "lastOpTime";
    case 3:
    case 6: return "filesize";
    // Types 2, 5, 7 and 8 end up here too. The name carries no direction, which is kept separately
    // as the descending flag.
    default: return "filename";
    }
}

std::int64_t FileSystemHelper::getSortTypeWithFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    // Folders at or above the bound share one type in the user defaults; those below it have their
    // own entry in the map. saveSortType splits them by the same test, and the two must stay
    // alike.
    if (systemFolderId >= kLowestOrdinarySystemFolderId) return MEUserDefaults::FileManagerSortType();
    std::lock_guard lock(mutex_);
    const auto found = dictFolderSortType_.find(sortTypeKey(folderId, systemFolderId));
    return found == dictFolderSortType_.end() ? kVirtualFolderDefaultSortType : found->second;
}

void FileSystemHelper::saveSortType(std::int64_t sortType, std::int64_t folderId, std::int64_t systemFolderId) {
    if (systemFolderId >= kLowestOrdinarySystemFolderId) {
        MEUserDefaults::saveFileManagerSortType(sortType);
        return;
    }
    std::lock_guard lock(mutex_);
    dictFolderSortType_.insert_or_assign(sortTypeKey(folderId, systemFolderId), sortType);
}

void FileSystemHelper::sortFileList(CAFileList list, std::int64_t folderId, std::int64_t systemFolderId,
                                    std::int64_t sortType, std::int64_t mediaType,
                                    std::shared_ptr<SortFileListDelegate> delegate) {
    // Saved before the work is queued, so a getSortTypeWithFolder right after this call already
    // sees the new type.
    saveSortType(sortType, folderId, systemFolderId);
    performSelectorOnWorkingThread([this, list = std::move(list), folderId, sortType, mediaType,
                                    delegate = std::move(delegate)] {
        const CAFileList sorted = sortedFileList(list, folderId, sortType, mediaType);
        // The delegate is called on the worker, not on the thread that asked for the sort.
        if (delegate) delegate->sortFileListResult(sorted);
    });
}

CAFileList FileSystemHelper::sortedFileList(const CAFileList& list, std::int64_t folderId, std::int64_t sortType,
                                            std::int64_t mediaType) const {
    // Filtering comes first, so in the root the fixed entries have to pass the media filter too.
    CAFileList rest = mediaType != 0 ? filterFileList(list, mediaType) : list;
    CAFileList result;
    if (folderId == kRootFolderId) {   // the root's fixed system entries stay first, in their order
        // Ids below 1 are the fixed entries: from -3, 12, 0, 7 the front part becomes -3, 0, and
        // 12, 7 are left to be sorted.
        const auto others = std::stable_partition(rest.begin(), rest.end(), [](const auto& file) { return file->fileId < 1; });
        result.assign(rest.begin(), others);
        rest.erase(rest.begin(), others);
    }
    // Type 0 means unsorted and keeps the order of the list as given.
    if (sortType != 0 && !rest.empty()) {
        std::vector<SortKey> keys = sortKeys(rest, sortType);
        // Stable, so records that compare equal keep the order they came in.
        std::stable_sort(keys.begin(), keys.end(),
                         [sortType](const SortKey& a, const SortKey& b) { return compare(a, b, sortType) < 0; });
        for (auto& key : keys) result.push_back(std::move(key.file));
    } else {
        result.insert(result.end(), rest.begin(), rest.end());
    }
    return result;
}

// --- Order indexes

std::optional<platform::Dictionary> FileSystemHelper::folderIndexGetOrderBy(std::int64_t folderId) {
    const auto index = fscache::readDictionary(folderOrderByPath());
    const auto* entry = index ? index->at(std::to_string(folderId)).asDictionary() : nullptr;
    // An empty or foreign entry counts as none, which lets listOrderOfFolder use its fallback.
    if (!entry || entry->empty()) return std::nullopt;
    // The entry points into the index read above, so it is returned as a copy before that index
    // goes away.
    return *entry;
}

void FileSystemHelper::folderIndexSaveOrderBy(const std::string& orderBy, bool descending, std::int64_t folderId) {
    fscache::changeDictionary(folderOrderByPath(), [&](platform::Dictionary& index) {
        index.set(std::to_string(folderId), platform::Dictionary{{kOrderByKey, orderBy}, {kDescendingKey, descending}});
    });
}

void FileSystemHelper::folderIndexModifyOrderBy(std::int64_t sortType, bool) {
    const std::string orderBy = sortTypeToOrderBy(sortType);
    fscache::changeDictionary(folderOrderByPath(), [&](platform::Dictionary& index) {
        // Builds a second dictionary so that the index is not changed while it is walked. Each
        // folder's descending flag is kept, and entries that are no dictionary are carried over as
        // they are.
        platform::Dictionary changed;
        for (const auto& [folderId, entry] : index) {
            platform::Value updated = entry;
            if (updated.isDictionary()) updated.dictionary().set(kOrderByKey, orderBy);
            changed.set(folderId, std::move(updated));
        }
        index = std::move(changed);
    });
}

platform::Dictionary FileSystemHelper::getFolderGlobalOrderBy() {
    // The usual case takes no lock; the locked path below runs when the file is missing or cannot
    // be read.
    if (auto stored = fscache::readDictionary(globalOrderByPath())) return std::move(*stored);
    platform::Dictionary global;
    fscache::changeDictionary(globalOrderByPath(), [&](platform::Dictionary& stored) {
        if (stored.empty()) {   // another thread may have made it meanwhile
            stored = platform::Dictionary{{kOrderByKey, folderGetFirstOrderBy().value_or(sortTypeToOrderBy(kDefaultGlobalSortType))},
                                          {kDescendingKey, false},
                                          {kSortTypeKey, kDefaultGlobalSortType}};
        }
        // Taken inside the change, so the caller gets what the dictionary holds, whether this
        // thread or another one made it.
        global = stored;
    });
    return global;
}

bool FileSystemHelper::saveFolderGlobalOrderBy(const std::string& orderBy, bool descending, std::int64_t sortType) {
    return fscache::changeDictionary(globalOrderByPath(), [&](platform::Dictionary& global) {
        global = platform::Dictionary{{kOrderByKey, orderBy}, {kDescendingKey, descending}, {kSortTypeKey, sortType}};
    });
}

void FileSystemHelper::folderSetFirstOrderBy(std::int64_t sortType) {
    // Stores the field name, not the type, so 1 and 4 both become "lastOpTime" and their direction
    // is not kept.
    platform::UserDefaults::standard().setObject(sortTypeToOrderBy(sortType), kFirstOrderByKey);
}

std::optional<std::string> FileSystemHelper::folderGetFirstOrderBy() {
    return platform::UserDefaults::standard().stringForKey(kFirstOrderByKey);
}

std::pair<std::string, bool> FileSystemHelper::listOrderOfFolder(std::int64_t folderId) {
    if (const auto entry = folderIndexGetOrderBy(folderId))
        return {entry->at(kOrderByKey).toText(), entry->at(kDescendingKey).toBool()};
    // A folder without its own entry is listed in descending order, by "lastOpTime" if no first
    // order was set.
    return {folderGetFirstOrderBy().value_or("lastOpTime"), true};
}

void FileSystemHelper::clearSortFileLisCacheHelper(std::int64_t folderId, std::int64_t systemFolderId) {
    // Called from another thread, it queues itself and returns at once, so the file may still
    // exist when the caller goes on.
    if (!isOnWorkingThread()) {
        performSelectorOnWorkingThread([this, folderId, systemFolderId] { clearSortFileLisCacheHelper(folderId, systemFolderId); });
        return;
    }
    const std::string path = fscache::listFilePath(folderId);
    // The ids come from the list file, so it is read before it is deleted. If it cannot be read,
    // the parent index stays as it is and the file is deleted all the same.
    if (const auto cached = fscache::readListFile(path)) {
        std::vector<std::int64_t> ids;
        ids.reserve(cached->fileList.size());
        for (const auto& file : cached->fileList) ids.push_back(file->fileId);
        // Removed in one call, which takes the index lock once for the whole list.
        fileParentIndexRemoveFileIds(ids);
    }
    platform::fs::removeItem(path);
}
