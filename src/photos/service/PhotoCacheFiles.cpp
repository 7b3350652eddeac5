/*
 * Stores dictionaries as keyed archives whose modification time is set from the platform clock.
 * None of the functions here takes the lock itself. A caller changing a file holds
 * cacheFilesLock() from readDictionary through writeDictionary, or a parallel change is lost.
 */
#include "photos/service/PhotoCacheFiles.h"

#include <chrono>
#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"

namespace photocache {

// A missing file, a failed unarchiving and a root of another type all give an empty dictionary.
platform::Dictionary readDictionary(const std::string& path, const std::vector<std::string>& classes) {
    if (!platform::fs::exists(path)) return {};
    const platform::ArchiveReading reading{classes, 3};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    const platform::Dictionary* dictionary = root ? root->asDictionary() : nullptr;
    return dictionary ? *dictionary : platform::Dictionary{};
}

bool writeDictionary(const std::string& path, const platform::Dictionary& dictionary) {
    const bool written = platform::KeyedArchiver::archiveToFile(path, platform::Value(dictionary));
    // A failed write skips the stamp, so old content does not look fresh.
    if (written) stampWithClock(path);
    return written;
}

void stampWithClock(const std::string& path) {
    using namespace std::chrono;
    const auto now = system_clock::time_point(
        duration_cast<system_clock::duration>(nanoseconds(platform::Clock::current().wallNanos())));
    std::error_code ignored;
    // file_clock may use another epoch than system_clock, hence the conversion; failure is
    // ignored.
    std::filesystem::last_write_time(path, file_clock::from_sys(now), ignored);
}

std::string ensureDirectory(const std::string& directory) {
    if (!platform::fs::exists(directory)) platform::fs::createDirectory(directory, true);
    return directory;
}

// Recursive, so a thread already holding it can lock again.
std::recursive_mutex& cacheFilesLock() {
    static auto* const lock = new std::recursive_mutex;   // never destroyed: worker threads may outlive statics
    return *lock;
}

}  // namespace photocache
