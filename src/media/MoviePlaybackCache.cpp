/*
 * Reads and writes playback positions through a map in memory that stands in front of the files.
 * Reading, writing and removing all turn the key into a path through cacheFile and dataPath first,
 * so a changed Documents folder empties the map before it is looked at.
 */
#include "media/MoviePlaybackCache.h"

#include <cstring>

#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

MoviePlaybackCache& MoviePlaybackCache::sharedMoviePlaybackCache() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* cache = new MoviePlaybackCache;
    return *cache;
}

std::string MoviePlaybackCache::dataPath() {
    const auto documents = platform::Sandbox::documents();
    if (documents != documents_) {   // another user home: nothing remembered applies
        documents_ = documents;
        dictCache_.clear();
    }
    const auto path = platform::fs::join(documents, kFolder);
    if (!platform::fs::isDirectory(path)) platform::fs::createDirectory(path, true);
    return path;
}

std::string MoviePlaybackCache::cacheFile(const std::string& key) {
    const auto digest = platform::crypto::sha1(platform::crypto::bytesOf(key));
    return platform::fs::join(dataPath(), toHexString(digest) + ".cache");
}

bool MoviePlaybackCache::cachePlaybackTime(double seconds, const std::string& key) {
    const auto path = cacheFile(key);
    platform::Data bytes(sizeof seconds);
    std::memcpy(bytes.data(), &seconds, sizeof seconds);
    if (!platform::fs::writeAtomically(path, bytes)) return false;
    // Remembered only after the write succeeded, so a failed write leaves the earlier position in
    // force.
    dictCache_[path] = seconds;
    return true;
}

double MoviePlaybackCache::cachedPlaybackTimeWithURL(const std::string& key) {
    const auto path = cacheFile(key);
    if (const auto it = dictCache_.find(path); it != dictCache_.end()) return it->second;
    const auto bytes = platform::fs::readFile(path);
    double seconds = 0;
    // The size is checked before the copy. A miss is not remembered, so the next call tries the
    // file again.
    if (!bytes || bytes->size() != sizeof seconds) return 0;
    std::memcpy(&seconds, bytes->data(), sizeof seconds);
    dictCache_[path] = seconds;
    return seconds;
}

void MoviePlaybackCache::removeCache(const std::string& key) {
    const auto path = cacheFile(key);
    platform::fs::removeItem(path);
    dictCache_.erase(path);
}
