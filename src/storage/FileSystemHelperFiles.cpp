#include "storage/FileSystemHelperFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <deque>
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
#include <typeinfo>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/binary_plist_writer.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/hashed_numbers.h"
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

// The archive of a list file laid out straight in the binary property-list writer, in the order the
// writer numbers its objects, without the archiver's tables or a value tree of the list: only for
// the form the store writes (records of class CARespFile itself without children, creators of class
// FileCreator itself). The entries of "$objects" stand as the keyed archiver places them for the
// root {"fileList", "mediaType"}, and the writer is called as the archiver calls it, so the bytes
// are the archiver's. Any other list gives nullopt and is archived by the archiver.
class DirectListWriter {
public:
    std::optional<platform::Data> write(const CAFileList& list, std::int64_t mediaType) {
        if (!place(list)) return std::nullopt;
        const std::uint64_t mediaTypeKey = next_, entries = next_ + 2;
        next_ = 0;
        const std::size_t count = list.size();
        // At most 46 objects a record (its fields' numbers and references, two dates, a creator of its
        // own), and the keys and class records: the references' width is known before they are set.
        writer_.expectAtMost(256 + 48 * count);
        // About what a record adds (27 objects and 82 references for a record with two dates and a
        // creator of its own), and its distinct texts and numbers; the tables grow past these.
        writer_.reserve(64 + 32 * count, 64 + 84 * count, 8 + 8 * count, textBytes_);
        writer_.reserveDistinct(8 + 5 * count, 8 + 3 * count, 8 + count, entries);
        const auto root = writer_.dictionary(4);
        writer_.setReference(root, 0, key(Key::Version));
        writer_.setReference(root, 4, writer_.integer(kArchiveVersion));
        writer_.setReference(root, 1, key(Key::Archiver));
        writer_.setReference(root, 5, text("NSKeyedArchiver"));
        writer_.setReference(root, 2, key(Key::Top));
        const auto top = writer_.dictionary(1);
        writer_.setReference(top, 0, key(Key::Root));
        writer_.setReference(top, 1, writer_.uid(1));
        writer_.setReference(root, 6, top);
        writer_.setReference(root, 3, key(Key::Objects));
        const auto objects = writer_.array(entries);
        objectsAt_ = writer_.referencesAt(objects);
        writer_.setReference(root, 7, objects);

        entry(text("$null"));
        // The root dictionary, its class, the key "fileList", the list and its class.
        auto fields = record(3, kDictionaryClass);
        keyAt(fields, 1, Key::Keys);
        const auto keys = writer_.array(2);
        value(fields, 1, keys);
        writer_.setReference(keys, 0, writer_.uid(kFileListKey));
        writer_.setReference(keys, 1, writer_.uid(mediaTypeKey));
        keyAt(fields, 2, Key::ObjectsList);
        const auto values = writer_.array(2);
        value(fields, 2, values);
        writer_.setReference(values, 0, writer_.uid(kList));
        writer_.setReference(values, 1, writer_.uid(mediaTypeKey + 1));
        classRecord("NSDictionary");
        entry(text("fileList"));
        fields = record(2, kArrayClass);
        keyAt(fields, 1, Key::ObjectsList);
        const auto elements = writer_.array(count);
        value(fields, 1, elements);
        const auto listed = writer_.referencesAt(elements);
        for (std::size_t i = 0; i < count; ++i) writer_.setReferenceAt(listed, i, writer_.uid(places_[i].self));
        classRecord("NSArray");
        for (std::size_t i = 0; i < std::min(count, kAhead); ++i) prefetch(*list[i], i);
        for (std::size_t i = 0; i < count; ++i) {
            // Loaded in steps: the record, then its texts, then where the writer looks them up.
            if (i + 4 * kAhead < count) prefetchRecord(*list[i + 4 * kAhead]);
            if (i + 2 * kAhead < count) {
                for (const std::string* value : prefetchedTexts(*list[i + 2 * kAhead])) __builtin_prefetch(value->data());
            }
            if (i + kAhead < count) prefetch(*list[i + kAhead], i + kAhead);
            if (places_[i].fresh) fileRecord(*list[i], places_[i], hashes_[i % kHashed]);
        }
        entry(text("mediaType"));
        entry(writer_.integer(mediaType));
        if (!written_ || next_ != entries) return std::nullopt;
        return writer_.write();
    }

private:
    static constexpr std::int64_t kArchiveVersion = 100000;
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;
    // Entries the root places first: "$null", the root dictionary and its class, the key
    // "fileList", the list and its class.
    static constexpr std::uint64_t kDictionaryClass = 2, kFileListKey = 3, kList = 4, kArrayClass = 5, kFirstRecord = 6;

    enum class Key : std::uint8_t {
        Version, Archiver, Top, Root, Objects, Class, Keys, ObjectsList, ClassName, Classes, Time,
        Id, ParentFolderId, GroupSpaceId, FileName, StarLabel, TopLable, CreateDate, LastOpTime, Md5, Size, Rev,
        IconSmallUrl, IconMediumUrl, IconLargeUrl, Icon600maxUrl, FileList, MediaType, Creator,
        GroupSpaceIdUseForDownload, ShareIdUserForDownload, UserAccount, Nickname, Icon, Count
    };
    static constexpr const char* kKeys[] = {
        "$version", "$archiver", "$top", "root", "$objects", "$class", "NS.keys", "NS.objects", "$classname",
        "$classes", "NS.time", "id", "parentFolderId", "groupSpaceId", "fileName", "starLabel", "topLable",
        "createDate", "lastOpTime", "md5", "size", "rev", "iconSmallUrl", "iconMediumUrl", "iconLargeUrl",
        "icon600maxUrl", "fileList", "mediaType", "creator", "groupSpaceIdUseForDownload", "shareIdUserForDownload",
        "userAccount", "nickname", "icon"};
    static_assert(sizeof kKeys / sizeof *kKeys == static_cast<std::size_t>(Key::Count));

    // Where a record's entries stand in "$objects", as the archiver adds them: the record, its class
    // (the first time), its texts and dates in the order of its fields, the date class before the
    // first date, the empty list of children, then its creator, the creator's class (the first time)
    // and the creator's texts.
    struct Place {
        std::uint32_t self = 0;        // the record's entry; an earlier one for a record listed again
        bool fresh = false;            // its first place in the list
        bool fileClassHere = false;    // the class record follows the record
        bool dateClassHere = false;    // the date class stands before the record's first date
        bool creatorFresh = false;
        bool creatorClassHere = false;
        std::uint32_t createDate = 0, lastOpTime = 0;   // 0: no date
        std::uint32_t md5 = 0;                          // the icons' texts and the children follow
        std::uint32_t creator = 0;                      // 0: none
    };

    std::uint32_t take() { return static_cast<std::uint32_t>(next_++); }

    // An object's entry: the next one at its first use, with its class's record after it the first
    // time an object of the class is placed; else the entry it was given before.
    struct Placed {
        std::uint32_t entry;
        bool fresh;
        bool classHere;
    };
    Placed placeObject(platform::HashedNumbers& placed, const void* object, std::uint64_t& classEntry) {
        if (const auto known = find(placed, object)) return {static_cast<std::uint32_t>(*known), false, false};
        const std::uint32_t entry = take();
        placed.insert(hashOf(object), entry);
        const bool classHere = classEntry == 0;
        if (classHere) classEntry = take();
        return {entry, true, classHere};
    }

    // The places of every record's entries, and where the list ends.
    bool place(const CAFileList& list) {
        places_.resize(list.size());
        records_.reserve(list.size());
        creators_.reserve(list.size());
        next_ = kFirstRecord;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The records and creators lie anywhere in memory: loaded a few ahead, as the writes are.
            if (i + 2 * kAhead < list.size()) {
                const CARespFile* later = list[i + 2 * kAhead].get();
                __builtin_prefetch(later);
                if (later) __builtin_prefetch(&later->creator);
                records_.prefetch(hashOf(later));
            }
            if (i + kAhead < list.size() && list[i + kAhead] && list[i + kAhead]->creator) {
                const FileCreator* later = list[i + kAhead]->creator.get();
                __builtin_prefetch(later);
                creators_.prefetch(hashOf(later));
            }
            const CARespFile* file = list[i].get();
            if (!file || typeid(*file) != typeid(CARespFile) || !file->fileList.empty()) return false;
            Place& at = places_[i];
            const Placed record = placeObject(records_, file, fileClass_);
            at.self = record.entry;
            if (!record.fresh) continue;
            at.fresh = true;
            at.fileClassHere = record.classHere;
            for (const std::string* value : prefetchedTexts(*file)) textBytes_ += value->size();
            take();   // fileName
            const auto dateEntry = [&](bool present) -> std::uint32_t {
                if (!present) return 0;
                if (!dateClass_) {
                    at.dateClassHere = true;
                    dateClass_ = take();
                }
                return take();
            };
            at.createDate = dateEntry(file->createDate.has_value());
            at.lastOpTime = dateEntry(file->lastOpTime().has_value());
            at.md5 = take();
            next_ += 5;   // the four icons and the children
            const FileCreator* creator = file->creator.get();
            if (!creator) continue;
            if (typeid(*creator) != typeid(FileCreator)) return false;
            const Placed made = placeObject(creators_, creator, creatorClass_);
            at.creator = made.entry;
            at.creatorFresh = made.fresh;
            at.creatorClassHere = made.classHere;
            if (made.fresh) next_ += 3;   // its texts
        }
        // Classes read back by these names, as the archiver checks before it archives an object.
        const auto& registry = platform::ClassRegistry::instance();
        const auto archivable = [&](const std::type_info& type, std::string_view name) {
            return registry.nameOf(type) == name && registry.canCreate(name);
        };
        if ((fileClass_ && !archivable(typeid(CARespFile), "CARespFile")) ||
            (creatorClass_ && !archivable(typeid(FileCreator), "FileCreator")))
            return false;
        if (next_ > std::numeric_limits<std::uint32_t>::max() / 2) return false;
        return true;
    }

    static std::uint64_t hashOf(const void* address) { return platform::mixedBits(reinterpret_cast<std::uintptr_t>(address)); }
    // Mixed bits are equal only for equal addresses: the hash is the whole comparison.
    static std::optional<std::uint64_t> find(const platform::HashedNumbers& numbers, const void* address) {
        return numbers.find(hashOf(address), [](std::uint64_t) { return true; });
    }

    std::uint64_t key(Key name) {
        auto& number = keyNumbers_[static_cast<std::size_t>(name)];
        if (!number) {
            const auto made = writer_.key(kKeys[static_cast<std::size_t>(name)]);
            if (!made) written_ = false;
            number = made.value_or(0) + 1;
        }
        return number - 1;
    }

    std::uint64_t text(std::string_view value) {
        const auto made = writer_.text(value);
        if (!made) written_ = false;
        return made.value_or(0);
    }

    // A field mostly alike from one record to the next (the folder, the revision, an md5 or an
    // empty text): a value equal to the field's last one has the number the writer gave it, so it
    // is not looked up again.
    template <class T>
    struct Last {
        T value{};
        std::uint64_t number = 0;
        bool known = false;
    };
    std::uint64_t integer(Last<std::int64_t>& last, std::int64_t value) {
        if (!last.known || last.value != value) last = {value, writer_.integer(value), true};
        return last.number;
    }
    std::uint64_t text(Last<std::string_view>& last, std::string_view value) {
        if (!last.known || last.value != value) last = {value, text(value), true};
        return last.number;
    }

    // The next entry of "$objects".
    void entry(std::uint64_t number) { writer_.setReferenceAt(objectsAt_, take(), number); }

    // A record's dictionary: where its references stand, and its number of fields.
    struct Fields {
        std::uint64_t references;
        std::size_t count;
    };
    // The next entry: a record of `count` fields whose first is "$class" -> `classEntry`; the
    // caller sets the others, each key before its value.
    Fields record(std::size_t count, std::uint64_t classEntry) {
        const auto self = writer_.dictionary(count);
        entry(self);
        const Fields fields{writer_.referencesAt(self), count};
        keyAt(fields, 0, Key::Class);
        value(fields, 0, writer_.uid(classEntry));
        return fields;
    }
    void keyAt(const Fields& record, std::size_t i, Key name) { writer_.setReferenceAt(record.references, i, key(name)); }
    void value(const Fields& record, std::size_t i, std::uint64_t number) {
        writer_.setReferenceAt(record.references, record.count + i, number);
    }
    // A field referring to an entry.
    void reference(const Fields& record, std::size_t i, Key name, std::uint64_t entry) {
        keyAt(record, i, name);
        value(record, i, writer_.uid(entry));
    }

    void classRecord(std::string_view name) {
        names_.push_back(platform::archivedClassNames(name));
        const auto& names = names_.back();
        const auto self = writer_.dictionary(2);
        entry(self);
        writer_.setReference(self, 0, key(Key::ClassName));
        writer_.setReference(self, 2, text(names.front()));
        writer_.setReference(self, 1, key(Key::Classes));
        const auto list = writer_.array(names.size());
        writer_.setReference(self, 3, list);
        for (std::size_t i = 0; i < names.size(); ++i) writer_.setReference(list, i, text(names[i]));
    }

    void dateRecord(const platform::Date& date) {
        const auto fields = record(2, dateClass_);
        keyAt(fields, 1, Key::Time);
        value(fields, 1, writer_.real(date.secondsSince1970 - kSecondsFrom1970To2001));
    }

    // The texts of a record seldom alike in a list, whose look-ups are prefetched.
    static constexpr std::size_t kPrefetched = 4;
    using TextHashes = std::array<std::uint64_t, kPrefetched>;
    static std::array<const std::string*, kPrefetched> prefetchedTexts(const CARespFile& file) {
        return {&file.fileName, &file.iconSmallUrl, &file.iconMediumUrl, &file.iconLargeUrl};
    }

    static void prefetchRecord(const CARespFile& file) {
        const char* const bytes = reinterpret_cast<const char*>(&file);
        for (std::size_t at = 0; at < sizeof file; at += 64) __builtin_prefetch(bytes + at);
    }

    // Starts loading where the writer looks up the `i`th record's texts and numbers that are seldom
    // alike, a few records ahead: large tables then wait on memory together. The texts' hashes are
    // kept for fileRecord().
    void prefetch(const CARespFile& file, std::size_t i) {
        writer_.prefetchInteger(file.fileId);
        writer_.prefetchInteger(file.fileSize);
        if (file.createDate) writer_.prefetchReal(file.createDate->secondsSince1970 - kSecondsFrom1970To2001);
        if (const auto lastOpTime = file.lastOpTime()) writer_.prefetchReal(lastOpTime->secondsSince1970 - kSecondsFrom1970To2001);
        const auto texts = prefetchedTexts(file);
        for (std::size_t k = 0; k < kPrefetched; ++k) hashes_[i % kHashed][k] = writer_.prefetchText(*texts[k]);
    }

    void fileRecord(const CARespFile& file, const Place& at, const TextHashes& hashes) {
        constexpr std::size_t kFields = 21;
        const std::uint64_t fileName = at.self + (at.fileClassHere ? 2 : 1);
        const auto fields = record(kFields, fileClass_);
        std::size_t i = 1;
        const auto integer = [&](Key name, std::int64_t number) {
            keyAt(fields, i, name);
            value(fields, i++, this->integer(lastIntegers_[static_cast<std::size_t>(name)], number));
        };
        const auto refersTo = [&](Key name, std::uint64_t entry) { reference(fields, i++, name, entry); };
        integer(Key::Id, file.fileId);
        integer(Key::ParentFolderId, file.parentFolderId);
        integer(Key::GroupSpaceId, file.groupSpaceId);
        refersTo(Key::FileName, fileName);
        integer(Key::StarLabel, file.starLabel);
        integer(Key::TopLable, file.topLable);
        refersTo(Key::CreateDate, at.createDate);
        refersTo(Key::LastOpTime, at.lastOpTime);
        refersTo(Key::Md5, at.md5);
        integer(Key::Size, file.fileSize);
        integer(Key::Rev, file.rev);
        refersTo(Key::IconSmallUrl, at.md5 + 1);
        refersTo(Key::IconMediumUrl, at.md5 + 2);
        refersTo(Key::IconLargeUrl, at.md5 + 3);
        refersTo(Key::Icon600maxUrl, at.md5 + 4);
        refersTo(Key::FileList, at.md5 + 5);
        integer(Key::MediaType, file.mediaType);
        refersTo(Key::Creator, at.creator);
        integer(Key::GroupSpaceIdUseForDownload, file.groupSpaceIdUseForDownload);
        integer(Key::ShareIdUserForDownload, file.shareIdUserForDownload);
        assert(i == kFields);

        if (at.fileClassHere) classRecord(file.className());
        const auto texts = prefetchedTexts(file);
        const auto prefetched = [&](std::size_t k) {
            const auto made = writer_.text(*texts[k], hashes[k]);
            if (!made) written_ = false;
            entry(made.value_or(0));
        };
        prefetched(0);   // fileName
        if (at.dateClassHere) classRecord("NSDate");
        if (file.createDate) dateRecord(*file.createDate);
        if (const auto lastOpTime = file.lastOpTime()) dateRecord(*lastOpTime);
        entry(text(lastTexts_[0], file.md5));
        for (std::size_t k = 1; k < kPrefetched; ++k) prefetched(k);   // the icons
        entry(text(lastTexts_[1], file.icon600maxUrl));
        // The empty list of children.
        const auto children = record(2, kArrayClass);
        keyAt(children, 1, Key::ObjectsList);
        value(children, 1, writer_.array(0));
        if (!at.creatorFresh) return;
        const FileCreator& creator = *file.creator;
        const std::uint64_t creatorTexts = at.creator + (at.creatorClassHere ? 2 : 1);
        const auto made = record(4, creatorClass_);
        reference(made, 1, Key::UserAccount, creatorTexts);
        reference(made, 2, Key::Nickname, creatorTexts + 1);
        reference(made, 3, Key::Icon, creatorTexts + 2);
        if (at.creatorClassHere) classRecord(creator.className());
        entry(text(lastTexts_[2], creator.userAccount));
        entry(text(lastTexts_[3], creator.nickname));
        entry(text(lastTexts_[4], creator.icon));
    }

    platform::plist::BinaryWriter writer_;
    static constexpr std::size_t kAhead = 4, kHashed = 8;   // records prefetched ahead; hashes kept
    std::array<TextHashes, kHashed> hashes_{};
    std::vector<Place> places_;
    platform::HashedNumbers records_, creators_;   // entries by address
    std::uint64_t fileClass_ = 0, dateClass_ = 0, creatorClass_ = 0;
    std::uint64_t next_ = 0;   // the next entry of "$objects"
    std::size_t textBytes_ = 0;   // of the texts seldom alike in a list
    std::uint64_t objectsAt_ = 0;   // where the references of "$objects" stand
    std::uint64_t keyNumbers_[static_cast<std::size_t>(Key::Count)] = {};   // number + 1 of each key written
    std::array<Last<std::int64_t>, static_cast<std::size_t>(Key::Count)> lastIntegers_{};   // by the field's key
    std::array<Last<std::string_view>, 5> lastTexts_{};   // md5, the largest icon, the creator's texts
    std::deque<std::vector<std::string>> names_;   // the class records' names, which the writer views
    bool written_ = true;
};

std::optional<platform::Data> archivedList(const CAFileList& list, std::int64_t mediaType) {
    if (auto bytes = DirectListWriter().write(list, mediaType)) return bytes;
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
