// Where each video stopped, kept across launches: one file per resume key in the folder
// "MoviePlaybackCache" of Documents, holding the position in seconds as an 8-byte native double.
// The entry is named from a digest of the whole key, so keys without a path component
// ("video://fileid=…") and files of the same name in different folders never share one.
// Interface thread only.
#pragma once

#include <map>
#include <string>

class MoviePlaybackCache {
public:
    static constexpr const char* kFolder = "MoviePlaybackCache";

    static MoviePlaybackCache& sharedMoviePlaybackCache();

    // The folder, created when missing (it follows the sandbox's Documents).
    std::string dataPath();
    // The entry path of a resume key.
    std::string cacheFile(const std::string& key);
    // Writes the position atomically and keeps it in memory; false when the file cannot be written.
    bool cachePlaybackTime(double seconds, const std::string& key);
    // 0 without an entry, or for one that is not exactly 8 bytes.
    double cachedPlaybackTimeWithURL(const std::string& key);
    void removeCache(const std::string& key);

private:
    MoviePlaybackCache() = default;
    std::string documents_;
    std::map<std::string, double> dictCache_;
};
