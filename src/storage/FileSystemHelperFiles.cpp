#include "storage/FileSystemHelperFiles.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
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

// The list parsed last by listFileHasRecords(), until a read takes it.
struct ParsedList {
    std::mutex mutex;
    std::string path;
    FileStamp stamp;
    std::optional<ListFile> file;
};

ParsedList& parsedList() {
    static auto* const parsed = new ParsedList;   // never destroyed: worker threads may outlive statics
    return *parsed;
}

std::optional<ListFile> parseListFile(const std::string& path) {
    // File records only, each kept or left out on its own.
    static const platform::ArchiveReading reading{{"CARespFile"}, 2};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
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
    const auto stamp = stampOf(path);
    auto file = readListFile(path);
    if (!stamp || !file) return false;
    const bool hasRecords = !file->fileList.empty();
    auto& parsed = parsedList();
    std::lock_guard lock(parsed.mutex);
    parsed.path = path;
    parsed.stamp = *stamp;
    parsed.file = std::move(file);
    return hasRecords;
}

bool writeListFile(const std::string& path, const CAFileList& list, std::int64_t mediaType) {
    platform::Array records(list.begin(), list.end());
    const platform::Dictionary root{{"fileList", std::move(records)}, {"mediaType", mediaType}};
    ++listFileGeneration;   // before and after: a parse that overlaps the write is never taken for it
    const auto bytes = platform::KeyedArchiver::archivedData(root);
    // A file that already holds these bytes (a record appended after the first 30, a list saved
    // again unchanged) is only stamped: its readers see the same content and date as after a write.
    const bool written = bytes && (platform::fs::readFile(path) == bytes || platform::fs::writeAtomically(path, *bytes));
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
    auto root = platform::KeyedUnarchiver::unarchiveFile(path, {{}, 1}, "root", &skipped);
    const bool whole = root && root->isDictionary();
    if ((!whole || skipped > 0) && platform::fs::exists(path)) {
        const std::string aside = path + ".damaged";
        platform::fs::removeItem(aside);
        platform::fs::copyItem(path, aside);
    }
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
