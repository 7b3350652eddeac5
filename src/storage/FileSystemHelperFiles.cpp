#include "storage/FileSystemHelperFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"
#include "storage/FileSystemHelper.h"

namespace fscache {

namespace {

// What identifies one version of a file: a rewrite changes its date or size, and every write of the
// store counts a generation.
struct FileStamp {
    double modified = 0;
    std::int64_t size = 0;
    std::uint64_t generation = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

std::atomic<std::uint64_t> listFileGeneration{0};

std::optional<FileStamp> stampOf(const std::string& path) {
    const auto modified = platform::fs::modificationDate(path);
    const auto size = platform::fs::fileSize(path);
    if (!modified || !size) return std::nullopt;
    return FileStamp{modified->secondsSince1970, *size, listFileGeneration.load()};
}

// The list parsed last by listFileHasRecords(), until a read takes it; and the bytes it was parsed
// from with whether they hold a record, so that a file stamped again with the same bytes (a further
// page saved after the first 30 entries) is answered without a parse.
struct ParsedList {
    std::mutex mutex;
    std::string path;
    FileStamp stamp;
    std::optional<ListFile> file;
    platform::Data bytes;
    bool hasRecords = false;
};

ParsedList& parsedList() {
    static auto* const parsed = new ParsedList;   // never destroyed: worker threads may outlive statics
    return *parsed;
}

// The records of a list file read straight from the parsed archive, without the unarchiver's value
// tree: only for the form the store writes (a dictionary of exactly "fileList" and "mediaType", plain
// CARespFile records without children, their creators, texts, numbers and dates). Anything else,
// damage included, gives nullopt and the caller reads the file through the unarchiver, so both give
// the same result for every file.
class DirectListReader {
public:
    explicit DirectListReader(const platform::Data& bytes)
        : parsed_(platform::ParsedArchive::of(bytes)), limit_(platform::maxExpandedValues(bytes.size())) {}

    // The parsed document, for the unarchiver when read() gave nothing.
    platform::ParsedArchive takeParsed() { return std::move(parsed_); }

    std::optional<ListFile> read() {
        using platform::Value;
        const platform::Dictionary* root = parsed_.document ? parsed_.document->asDictionary() : nullptr;
        if (!root || root->at("$archiver") != Value("NSKeyedArchiver") ||
            root->at("$version") != Value(std::int64_t{100000}))
            return std::nullopt;
        objects_ = root->at("$objects").asArray();
        const platform::Dictionary* top = root->at("$top").asDictionary();
        if (!objects_ || objects_->empty() || objects_->front() != Value("$null") || !top) return std::nullopt;
        const platform::Dictionary* dictionary = recordOf(top->at("root"), {"NSDictionary", "NSMutableDictionary"});
        if (!dictionary) return std::nullopt;
        const platform::Array* keys = dictionary->at("NS.keys").asArray();
        const platform::Array* values = dictionary->at("NS.objects").asArray();
        if (!keys || !values || keys->size() != 2 || values->size() != 2) return std::nullopt;
        const Value* list = nullptr;
        const Value* mediaType = nullptr;
        for (std::size_t i = 0; i < 2; ++i) {
            const Value* key = entry((*keys)[i]);
            const std::string* name = textOf(key);
            if (name && *name == "fileList" && !list) list = &(*values)[i];
            else if (name && *name == "mediaType" && !mediaType) mediaType = &(*values)[i];
            else return std::nullopt;
        }
        const Value* type = entry(*mediaType);
        if (!type || !type->isInteger()) return std::nullopt;
        const platform::Dictionary* array = recordOf(*list, {"NSArray", "NSMutableArray"});
        const platform::Array* refs = array ? array->at("NS.objects").asArray() : nullptr;
        if (!refs) return std::nullopt;
        ListFile file;
        file.mediaType = type->toInt();
        file.fileList.reserve(refs->size());
        // Counted as the unarchiver counts (or more): the root dictionary, its keys, the list, the number.
        expanded_ = 1 + 9 + 10 + 1 + leafSize(*type);
        for (const Value& ref : *refs) {
            auto record = fileRecord(ref);
            if (!record) return std::nullopt;
            file.fileList.push_back(std::move(record));
        }
        if (expanded_ > limit_) return std::nullopt;
        return file;
    }

private:
    static std::uint64_t leafSize(const platform::Value& value) { return value.isText() ? 1 + value.text().size() : 1; }

    static const std::string* textOf(const platform::Value* value) {
        return value && value->isText() ? &value->text() : nullptr;
    }

    // The entry a reference names; nullptr for anything else ("$null" included).
    const platform::Value* entry(const platform::Value& ref) const {
        const auto index = platform::plist::uidOf(ref);
        return index && *index > 0 && *index < objects_->size() ? &(*objects_)[*index] : nullptr;
    }

    // The record a reference names, when its class is one of `classes`.
    const platform::Dictionary* recordOf(const platform::Value& ref, std::initializer_list<std::string_view> classes) const {
        const platform::Value* found = entry(ref);
        const platform::Dictionary* record = found ? found->asDictionary() : nullptr;
        const platform::Value* classEntry = record ? entry(record->at("$class")) : nullptr;
        const platform::Dictionary* classRecord = classEntry ? classEntry->asDictionary() : nullptr;
        const std::string* name = classRecord ? textOf(&classRecord->at("$classname")) : nullptr;
        if (!name) return nullptr;
        for (const auto accepted : classes)
            if (*name == accepted) return record;
        return nullptr;
    }

    // How a field is stored: absent or "$null" (null to the unarchiver), a reference, or in place.
    enum class Stored { Null, Reference, InPlace };
    Stored stored(const platform::Dictionary& record, std::string_view key, const platform::Value*& raw,
                  std::uint64_t& index) {
        raw = record.find(key);
        if (!raw) return Stored::Null;
        expanded_ += 1;
        const auto reference = platform::plist::uidOf(*raw);
        if (!reference) return Stored::InPlace;
        index = *reference;
        return index == 0 ? Stored::Null : Stored::Reference;
    }

    // A field as the unarchiver reads it: absent or "$null" is null (nullopt); false for a form this
    // reader leaves to the unarchiver.
    bool integerField(const platform::Dictionary& record, std::string_view key, std::int64_t& value) {
        const platform::Value* raw = nullptr;
        std::uint64_t index = 0;
        const Stored how = stored(record, key, raw, index);
        if (how == Stored::Null) return true;
        const platform::Value* found = how == Stored::Reference ? entry(*raw) : raw;
        if (!found || !found->isInteger()) return false;
        value = found->toInt();
        return true;
    }

    bool textField(const platform::Dictionary& record, std::string_view key, std::string& value) {
        const platform::Value* raw = nullptr;
        std::uint64_t index = 0;
        const Stored how = stored(record, key, raw, index);
        if (how != Stored::Reference) return how == Stored::Null;
        const platform::Value* found = entry(*raw);
        const std::string* text = textOf(found);
        if (!text) return false;
        expanded_ += text->size();
        value = *text;
        return true;
    }

    bool dateField(const platform::Dictionary& record, std::string_view key, std::optional<platform::Date>& value) {
        const platform::Value* raw = nullptr;
        std::uint64_t index = 0;
        const Stored how = stored(record, key, raw, index);
        if (how != Stored::Reference) return how == Stored::Null;
        const platform::Dictionary* date = recordOf(*raw, {"NSDate"});
        const platform::Value* time = date ? date->find("NS.time") : nullptr;
        if (!time || (!time->isReal() && !time->isInteger())) return false;
        value = platform::Date{time->toDouble() + kSecondsFrom1970To2001};
        return true;
    }

    std::shared_ptr<CARespFile> fileRecord(const platform::Value& ref) {
        const auto index = platform::plist::uidOf(ref);
        if (!index) return nullptr;
        // A record named twice is one record, as the unarchiver shares it.
        if (const auto known = files_.find(*index); known != files_.end()) {
            expanded_ += known->second.second;
            return known->second.first;
        }
        const platform::Dictionary* fields = recordOf(ref, {"CARespFile"});
        if (!fields) return nullptr;
        const std::uint64_t before = expanded_;
        expanded_ += 1;
        auto file = std::make_shared<CARespFile>();
        std::int64_t starLabel = 0, mediaType = 0;
        std::optional<platform::Date> lastOpTime;
        std::string ignored;
        const bool read = integerField(*fields, "id", file->fileId) &&
                          integerField(*fields, "parentFolderId", file->parentFolderId) &&
                          integerField(*fields, "groupSpaceId", file->groupSpaceId) &&
                          textField(*fields, "fileName", file->fileName) &&
                          integerField(*fields, "starLabel", starLabel) &&
                          integerField(*fields, "topLable", file->topLable) &&
                          dateField(*fields, "createDate", file->createDate) &&
                          dateField(*fields, "lastOpTime", lastOpTime) && textField(*fields, "md5", file->md5) &&
                          integerField(*fields, "size", file->fileSize) && integerField(*fields, "rev", file->rev) &&
                          textField(*fields, "iconSmallUrl", file->iconSmallUrl) &&
                          textField(*fields, "iconMediumUrl", file->iconMediumUrl) &&
                          textField(*fields, "iconLargeUrl", file->iconLargeUrl) &&
                          textField(*fields, "icon600maxUrl", file->icon600maxUrl) && noChildren(*fields) &&
                          integerField(*fields, "mediaType", mediaType) && creatorField(*fields, file->creator) &&
                          integerField(*fields, "groupSpaceIdUseForDownload", file->groupSpaceIdUseForDownload) &&
                          integerField(*fields, "shareIdUserForDownload", file->shareIdUserForDownload);
        if (!read) return nullptr;
        file->starLabel = clamped(starLabel);
        file->mediaType = clamped(mediaType);
        file->setLastOpTime(lastOpTime);
        files_.emplace(*index, std::make_pair(file, expanded_ - before));
        return file;
    }

    static std::int32_t clamped(std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    }

    // "fileList" absent, "$null" or an empty array.
    bool noChildren(const platform::Dictionary& record) {
        const platform::Value* raw = nullptr;
        std::uint64_t index = 0;
        const Stored how = stored(record, "fileList", raw, index);
        if (how != Stored::Reference) return how == Stored::Null;
        const platform::Dictionary* array = recordOf(*raw, {"NSArray", "NSMutableArray"});
        const platform::Array* refs = array ? array->at("NS.objects").asArray() : nullptr;
        return refs && refs->empty();
    }

    bool creatorField(const platform::Dictionary& record, std::shared_ptr<FileCreator>& creator) {
        const platform::Value* raw = nullptr;
        std::uint64_t index = 0;
        const Stored how = stored(record, "creator", raw, index);
        if (how != Stored::Reference) return how == Stored::Null;
        if (const auto known = creators_.find(index); known != creators_.end()) {
            expanded_ += known->second.second;
            creator = known->second.first;
            return true;
        }
        const platform::Dictionary* fields = recordOf(*raw, {"FileCreator"});
        if (!fields) return false;
        const std::uint64_t before = expanded_;
        expanded_ += 1;
        auto made = std::make_shared<FileCreator>();
        if (!textField(*fields, "userAccount", made->userAccount) || !textField(*fields, "nickname", made->nickname) ||
            !textField(*fields, "icon", made->icon))
            return false;
        creators_.emplace(index, std::make_pair(made, expanded_ - before));
        creator = std::move(made);
        return true;
    }

    static constexpr double kSecondsFrom1970To2001 = 978307200.0;
    platform::ParsedArchive parsed_;
    const platform::Array* objects_ = nullptr;
    std::uint64_t limit_;
    std::uint64_t expanded_ = 0;
    std::unordered_map<std::uint64_t, std::pair<std::shared_ptr<CARespFile>, std::uint64_t>> files_;
    std::unordered_map<std::uint64_t, std::pair<std::shared_ptr<FileCreator>, std::uint64_t>> creators_;
};

std::optional<ListFile> parseListBytes(const platform::Data& bytes) {
    DirectListReader direct(bytes);
    if (auto file = direct.read()) {
        for (auto& record : file->fileList) record->lastOpTime();
        return file;
    }
    // File records only, each kept or left out on its own, from the document already parsed.
    static const platform::ArchiveReading reading{{"CARespFile"}, 2};
    const auto root = platform::KeyedUnarchiver::unarchive(direct.takeParsed(), reading);
    const auto* dictionary = root ? root->asDictionary() : nullptr;
    if (!dictionary) return std::nullopt;
    const auto* records = dictionary->at("fileList").asArray();
    if (!records) return std::nullopt;
    ListFile file;
    file.fileList.reserve(records->size());
    for (const auto& value : *records) {
        auto record = value.asObject<CARespFile>();
        if (!record) continue;
        record->lastOpTime();   // settles the lazily filled date before the record is shared
        file.fileList.push_back(std::move(record));
    }
    file.mediaType = dictionary->at("mediaType").toInt();
    return file;
}

// A list file that cannot be read, or whose bytes are no list, is set aside: the next load writes it
// anew.
void listFileUnparsed(const std::string& path) { platform::fs::setAsideDamaged(path, "file lists", "not a list file"); }

std::optional<ListFile> parseListFile(const std::string& path) {
    if (platform::fs::setAsideUnusable(path, "file lists")) return std::nullopt;
    const auto bytes = platform::fs::readFile(path);
    if (!bytes) return std::nullopt;
    auto file = parseListBytes(*bytes);
    if (!file) listFileUnparsed(path);
    return file;
}

std::mutex& indexFileMutex() {
    static auto* const mutex = new std::mutex;   // never destroyed, as the parsed list
    return *mutex;
}

// Stamps the file with the clock's time, so that every age the store computes reads one clock.
void stampWithClock(const std::string& path) {
    using namespace std::chrono;
    const auto now = system_clock::time_point(duration_cast<system_clock::duration>(
        nanoseconds(platform::Clock::current().wallNanos())));
    std::error_code ignored;
    std::filesystem::last_write_time(path, file_clock::from_sys(now), ignored);
}

}  // namespace

bool isMediaSystemFolder(std::int64_t systemFolderId) {
    return systemFolderId >= kDocumentFolderId && systemFolderId <= kPictureFolderId;
}

std::string mediaKey(std::int64_t folderId, std::int64_t systemFolderId) {
    return std::to_string(folderId) + "_" + std::to_string(systemFolderId);
}

std::string listFilePath(std::int64_t folderId) {
    return FileSystemHelper::cacheDirectory() + "/filelist_folder_" + std::to_string(folderId) + ".plist";
}

std::string mediaListFilePath(std::int64_t folderId, std::int64_t systemFolderId) {
    return FileSystemHelper::cacheDirectory() + "/medialist_folder_" + std::to_string(folderId) +
           std::to_string(systemFolderId) + ".plist";
}

std::string cacheFilePath(std::int64_t folderId, std::int64_t systemFolderId) {
    return isMediaSystemFolder(systemFolderId) ? mediaListFilePath(folderId, systemFolderId) : listFilePath(folderId);
}

std::string indexFilePath(const char* name) { return FileSystemHelper::cacheDirectory() + "/" + name; }

std::optional<ListFile> readListFile(const std::string& path) {
    auto& parsed = parsedList();
    {
        std::lock_guard lock(parsed.mutex);
        if (parsed.file && parsed.path == path) {
            std::optional<ListFile> file = std::exchange(parsed.file, std::nullopt);
            if (stampOf(path) == parsed.stamp) return file;
        }
    }
    return parseListFile(path);
}

bool listFileHasRecords(const std::string& path) {
    if (platform::fs::setAsideUnusable(path, "file lists")) return false;
    // The stamp is taken first: a write after it changes the generation, and the kept list is not
    // taken for the file it wrote.
    const auto stamp = stampOf(path);
    if (!stamp) return false;
    auto bytes = platform::fs::readFile(path);
    if (!bytes) return false;
    auto& parsed = parsedList();
    {
        std::lock_guard lock(parsed.mutex);
        if (parsed.path == path && parsed.bytes == *bytes) {
            // The bytes parsed last: a list still kept was parsed from this very content.
            parsed.stamp = *stamp;
            return parsed.hasRecords;
        }
    }
    auto file = parseListBytes(*bytes);
    if (!file) listFileUnparsed(path);
    const bool hasRecords = file && !file->fileList.empty();
    std::lock_guard lock(parsed.mutex);
    parsed.path = path;
    parsed.stamp = *stamp;
    parsed.file = std::move(file);
    parsed.bytes = std::move(*bytes);
    parsed.hasRecords = hasRecords;
    return hasRecords;
}

namespace {

// Whether the file holds exactly `bytes`, read through a buffer on the stack: the lists are saved
// several times a photo, and each copy of the file on the heap is one more large block to free.
bool listFileHoldsBytes(const std::string& path, const platform::Data& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == bytes.size();
    char buffer[16 * 1024];
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, bytes.size() - at));
        if (got < 0 && errno == EINTR) continue;
        same = got > 0 && std::memcmp(buffer, bytes.data() + at, static_cast<std::size_t>(got)) == 0;
        if (same) at += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return same;
}

std::optional<platform::Data> archivedList(const CAFileList& list, std::int64_t mediaType) {
    platform::Array records(list.begin(), list.end());
    return platform::KeyedArchiver::archivedData(
        platform::Dictionary{{"fileList", std::move(records)}, {"mediaType", mediaType}});
}

}  // namespace

bool writeListFile(const std::string& path, const CAFileList& list, std::int64_t mediaType) {
    ++listFileGeneration;   // before and after: a parse that overlaps the write is never taken for it
    const auto bytes = archivedList(list, mediaType);
    // What cannot take the new list (a folder in its place, a file that may not be written) is set aside.
    platform::fs::setAsideUnusable(path, "file lists");
    // A file that already holds these bytes (a record appended after the first 30, a list saved
    // again unchanged) is only stamped: its readers see the same content and date as after a write.
    const bool written = bytes && (listFileHoldsBytes(path, *bytes) || platform::fs::writeAtomically(path, *bytes));
    if (written) stampWithClock(path);
    ++listFileGeneration;
    return written;
}

std::optional<double> modificationTime(const std::string& path) {
    const auto date = platform::fs::modificationDate(path);
    if (!date) return std::nullopt;
    return date->secondsSince1970;
}

std::optional<platform::Dictionary> readDictionary(const std::string& path, const platform::ArchiveReading& reading) {
    auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    if (!root || !root->isDictionary()) return std::nullopt;
    return std::move(root->dictionary());
}

std::optional<platform::Dictionary> readDictionarySettingAside(const std::string& path) {
    std::size_t skipped = 0;
    auto root = platform::KeyedUnarchiver::unarchiveFile(path, {{}, 1, true}, "root", &skipped);
    const bool whole = root && root->isDictionary();
    if ((!whole || skipped > 0) && platform::fs::exists(path))
        platform::fs::keepDamagedCopy(path, "file lists", 
                                        whole ? std::to_string(skipped) + " entries cannot be read" : "it cannot be read");
    if (!whole) return std::nullopt;
    return std::move(root->dictionary());
}

bool writeDictionary(const std::string& path, const platform::Dictionary& dictionary) {
    return platform::KeyedArchiver::archiveToFile(path, dictionary);
}

bool changeDictionary(const std::string& path, const std::function<void(platform::Dictionary&)>& change) {
    std::lock_guard lock(indexFileMutex());
    platform::Dictionary dictionary = readDictionarySettingAside(path).value_or(platform::Dictionary{});
    change(dictionary);
    return writeDictionary(path, dictionary);
}

void removeDictionary(const std::string& path) {
    std::lock_guard lock(indexFileMutex());
    platform::fs::removeItem(path);
}

}  // namespace fscache
