// The files of an SQLite database in write-ahead-log mode ("<db>", "<db>-wal", "<db>-shm"), looked
// at before it is opened, so that a damaged one is set aside (fs::setAsideDamaged, with its line on
// standard error) rather than stopping its owner or losing commits without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sqlite {

// What a write-ahead log holds: its whole frames up to the first that is not (cut, or not matching
// its checksum), the commits among them, and the commits of its own found after that point.
struct LogScan {
    std::uint64_t frames = 0;          // frames in the file, whole or not
    std::uint64_t wholeFrames = 0;     // frames before the first broken one
    std::uint64_t lastCommit = 0;      // the last commit frame among the whole ones (1-based), 0: none
    std::uint64_t commitsLost = 0;     // commit frames of this log after the broken one
    std::optional<std::string> fault;  // why the log is damaged; nullopt when it is whole
};
LogScan scanLog(const std::string& logPath);

// The frames the shared-memory index says the log holds; nullopt when it has no valid header.
std::optional<std::uint64_t> indexedFrames(const std::string& indexPath);

// Run before a connection opens `path`, with no other connection open on it. Sets aside:
// - the database, with its log and index, when a folder or a file that may not be read and written is
//   in its place;
// - the log or the index when that holds for it (the commits of a log set aside are lost: said so);
// - an index whose header is damaged (SQLite makes it again from the log);
// - a copy of a database file that is cut (not whole pages) or empty after a checkpoint, left in place
//   for SQLite, which reads from the log the pages it holds (the owner's check tells the rest);
// - a log that is cut or damaged within, or shorter than its index says: what was lost is said, and
//   a copy stays in its place, from which SQLite takes the commits before the damage.
// True when anything was set aside.
bool setAsideDamagedFiles(const std::string& path, std::string_view owner);

// Sets aside the database with its log and index (a database that would not open or check whole).
void setAsideDatabase(const std::string& path, std::string_view owner, std::string_view reason);

}  // namespace platform::sqlite
