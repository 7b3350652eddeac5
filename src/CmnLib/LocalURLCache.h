// The process-wide file cache of downloaded bytes keyed by address: one file per address in
// "URLCache" under the caches directory, named by the MD5 of the address text. An entry is never
// replaced once stored (remove it first); there is no size limit and no expiry. Best-effort: failed
// writes, reads and deletions are ignored.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class LocalURLCache {
public:
    static LocalURLCache& sharedLocalURLCache();

    LocalURLCache(const LocalURLCache&) = delete;
    LocalURLCache& operator=(const LocalURLCache&) = delete;

    // Sets dataPath and creates the directory (without intermediate directories) when missing.
    void initCache();

    // The path of the address's cache file, whether or not it exists; empty for an empty address.
    std::string cachedFileWithURL(std::string_view url) const;
    // The directory joined with `name`; empty when `name` is no safe file name.
    std::string cachedFileWithURLWithMD5(std::string_view url, std::string_view name) const;

    // Stores the bytes (through a temporary file and a rename) unless a file exists already.
    void cacheDataWithURL(const platform::Data& data, std::string_view url);
    void cacheDataWithURLWithMD5(const platform::Data& data, std::string_view url, std::string_view name);

    // The stored bytes; nullopt when there are none. An entry that cannot be read is removed.
    std::optional<platform::Data> cachedDataWithURL(std::string_view url);
    void removeCache(std::string_view url);
    // Deletes the directory and, when that succeeded, creates it again empty.
    void clearCache();

    std::string dataPath() const;
    void setDataPath(std::string path);

private:
    LocalURLCache();
    void storeUnlessPresent(const platform::Data& data, const std::string& path);

    mutable std::mutex mutex_;   // guards dataPath_ only
    std::string dataPath_;
};
