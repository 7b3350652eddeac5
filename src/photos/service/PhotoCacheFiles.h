// Keyed-archive files of the photo services: one dictionary per file, read whole and written back
// whole, and lists of archivable records (null entries stand for placeholders) stored in them.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace photocache {

// The dictionary archived at `path`; empty when the file is missing or unreadable. Objects of the
// listed classes (and their subclasses) are read; damaged elements of its arrays are left out.
platform::Dictionary readDictionary(const std::string& path, const std::vector<std::string>& classes);
bool writeDictionary(const std::string& path, const platform::Dictionary& dictionary);
// Renews the file's modification date to the clock's now (freshness is measured on the clock).
void stampWithClock(const std::string& path);
// Creates the directory (with its parents) when missing and returns it.
std::string ensureDirectory(const std::string& directory);

// One lock for every read-modify-write of the photo caches: several managers of one user write the
// same files, each from its own copy, and none may lose another's change.
std::recursive_mutex& cacheFilesLock();

template <class Record>
platform::Value toValue(const std::vector<std::shared_ptr<Record>>& list) {
    platform::Array array;
    array.reserve(list.size());
    for (const auto& item : list) array.push_back(item ? platform::Value(item) : platform::Value());
    return platform::Value(std::move(array));
}

// The records of an archived array (none when the value is not an array); an element that is not
// such a record reads as null (a placeholder).
template <class Record>
std::optional<std::vector<std::shared_ptr<Record>>> fromValue(const platform::Value& value) {
    const platform::Array* array = value.asArray();
    if (!array) return std::nullopt;
    std::vector<std::shared_ptr<Record>> list;
    list.reserve(array->size());
    for (const platform::Value& item : *array) list.push_back(item.asObject<Record>());
    return list;
}

}  // namespace photocache
