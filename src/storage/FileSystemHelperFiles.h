// The files of the list cache store, all keyed archives read and written whole: folder and media
// list files, and the dictionaries of the indexes. Internal to the store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/value.h"

namespace fscache {

// Whether the system folder is one of the media system folders -20004 ... -20001.
bool isMediaSystemFolder(std::int64_t systemFolderId);
// "<folder>_<system folder>": the key of a media list.
std::string mediaKey(std::int64_t folderId, std::int64_t systemFolderId);

std::string listFilePath(std::int64_t folderId);
std::string mediaListFilePath(std::int64_t folderId, std::int64_t systemFolderId);
// The list file of a folder, or the media list file of the pair for a media system folder.
std::string cacheFilePath(std::int64_t folderId, std::int64_t systemFolderId);
std::string indexFilePath(const char* name);

struct ListFile {
    CAFileList fileList;
    std::int64_t mediaType = 0;
};

// {"fileList": records, "mediaType": number}; none when the file is missing, unreadable or foreign.
// A damaged record, or one of another class, is left out and the others kept.
std::optional<ListFile> readListFile(const std::string& path);
// Whether the list file holds a record. What it parsed is kept for the next readListFile() of the
// same unchanged file, so that a freshness test followed by the read of the list parses it once; a
// file that holds the bytes parsed last (stamped again, as each further page does) is not parsed.
bool listFileHasRecords(const std::string& path);
// Written atomically (or left as it is when it already holds these bytes) and stamped with the clock's
// time, which the freshness rule compares with.
bool writeListFile(const std::string& path, const CAFileList& list, std::int64_t mediaType);
// The modification date of a file, in seconds since 1970.
std::optional<double> modificationTime(const std::string& path);

// A dictionary archived as the root of its file; none when missing, unreadable or no dictionary.
// Entries are read one by one (by default plain values only): a damaged one is left out and the
// others kept, so that the next change writes them back.
std::optional<platform::Dictionary> readDictionary(const std::string& path,
                                                   const platform::ArchiveReading& reading = {{}, 1});
bool writeDictionary(const std::string& path, const platform::Dictionary& dictionary);
// readDictionary() of plain values for a reader that will write the file back: a file that cannot
// be read, or whose damaged entries were left out, is first copied as it is to "<path>.damaged"
// (replacing an older copy), so that the rewrite loses nothing that could still be looked at.
std::optional<platform::Dictionary> readDictionarySettingAside(const std::string& path);
// Reads the dictionary (empty when missing or unreadable; set aside as above), changes it and writes it back under one
// process-wide lock, so that no change of another thread is lost. Returns whether it was written.
// Files are replaced whole by a rename, so a reader without the lock never sees a torn file.
bool changeDictionary(const std::string& path, const std::function<void(platform::Dictionary&)>& change);
// Deletes an index file under the same lock, so that a change under way is not written back over it.
void removeDictionary(const std::string& path);

}  // namespace fscache
