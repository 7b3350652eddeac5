// The journal kept beside a file ("<path>.journal"): records appended one at a time, each a 4-byte
// little-endian length and its bytes, after a header that names the file they follow (its inode,
// size and modification time). Once the file is written again its identity differs, and a journal
// left over from before is dropped at the next reading. Not thread-safe: one owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/value.h"

class JournalFile {
public:
    explicit JournalFile(std::string basePath);

    const std::string& path() const { return path_; }

    // Hands the records that follow the file as it is now to `take`, in order, until it answers
    // false. With `repair`, a journal that follows another file goes, and a record cut short, one
    // refused and whatever follows them are cut off. Afterwards bytes() and baseBytes() are known.
    void read(const std::function<bool(const platform::Data&)>& take, bool repair = true);
    // Appends one record (the header first, on an empty journal). False when it could not: the
    // journal is then left as it was, and takes no more records until retire().
    bool append(const platform::Data& record);
    // The file was written whole: the journal goes.
    void retire();

    // The journal's size, as read or appended; -1 when unknown (not read, or a write failed).
    std::int64_t bytes() const { return bytes_; }
    // The file's size as last read or retired.
    std::int64_t baseBytes() const { return baseBytes_; }
    // What append(record) adds to bytes().
    std::int64_t costOf(const platform::Data& record) const;

private:
    std::string basePath_, path_;
    std::int64_t bytes_ = -1;
    std::int64_t baseBytes_ = 0;
};
