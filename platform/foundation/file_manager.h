// File operations of the app: the usual ones, atomic writes, read-only mappings, extended
// attributes, file-system space, and the helpers that keep outside names inside a folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace platform::fs {

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the directory (with intermediate directories when asked; new ones get `mode`, less the
// umask). True when a directory is there afterwards.
bool createDirectory(const std::string& path, bool intermediates = true, unsigned mode = 0755);
bool removeItem(const std::string& path);          // file or whole tree; true when gone afterwards
// removeItem() for a tree whose removal would keep the caller waiting on the disk: renamed at once
// to a hidden sibling (".<name>.removing-XXXXXX"), so `path` is free on return, and removed on a
// background queue together with what earlier removals of `path` left when their process ended
// (those also when `path` is gone already). Falls back to removeItem() when it cannot be renamed.
// True when `path` is gone on return.
bool removeItemInBackground(const std::string& path);
// Both fail when `to` exists, as the platform's. A move across file systems copies, then removes.
bool moveItem(const std::string& from, const std::string& to);
bool copyItem(const std::string& from, const std::string& to);   // files and whole trees
std::vector<std::string> contentsOfDirectory(const std::string& path);   // names, sorted; empty on failure
std::optional<Data> readFile(const std::string& path);
std::optional<std::string> readText(const std::string& path);   // nullopt unless valid UTF-8
// Through a unique temporary file in the same folder, flushed to disk, then renamed over `path`;
// on failure the temporary file is removed and `path` keeps its old content. The new file has the
// mode less the process's umask, as open() gives it.
bool writeAtomically(const std::string& path, const Data& bytes, unsigned mode = 0644);
bool writeAtomically(const std::string& path, std::string_view text, unsigned mode = 0644);
// A directory filled under a hidden temporary name beside `path` (".<name>.staged-XXXXXX") and put
// at `path` whole by commit(): nothing sees its files before, and what a process ended before its
// commit leaves is removed by the next StagedDirectory of `path`. A file costs one open and its
// writes, with no rename or flush of its own. The directory already at `path` is taken in at once,
// so a file written again keeps its inode (no new one to find on a file system that keeps the
// recently freed ones back); what is not written again goes at the commit.
class StagedDirectory {
public:
    // Creates the temporary (and the folders above `path`) and moves the directory at `path` into
    // it; valid() tells whether that worked.
    explicit StagedDirectory(std::string path);
    ~StagedDirectory();   // removes the temporary, and so what it took in, unless committed
    StagedDirectory(const StagedDirectory&) = delete;
    StagedDirectory& operator=(const StagedDirectory&) = delete;

    bool valid() const { return fd_ >= 0; }
    // The file `name` (no folder part, once a stage) of the directory, unflushed; a new file gets
    // `mode` less the umask, one taken in keeps its own and is written over in place.
    bool write(const std::string& name, const Data& bytes, unsigned mode = 0644);
    // Removes what was taken in and not written again, flushes the file system holding the files,
    // moves what is at `path` by then aside as removeItemInBackground() does, renames the temporary
    // to `path` and flushes that rename, so that after a lost power `path` holds all the files or
    // none of them. False when a step failed.
    bool commit();

private:
    static constexpr int kStagingAttempts = 8;   // empty directories made, each of which a sweep may take
    std::string path_, temporary_;
    std::set<std::string> written_;
    int fd_ = -1;   // the temporary, locked until the commit
    bool committed_ = false;
};

// Removes what writeAtomically() leaves beside `path` when the process is killed in the middle of a
// write (".<name>.XXXXXX"). Only for a path that nothing else writes at the moment.
void removeLeftoverTemporaryFiles(const std::string& path);
// Moves a damaged file out of the way, so that nothing written later replaces it: to `path` +
// suffix, or, when that is taken, `path` + ".2" + suffix, ".3" ... The new path; nullopt when there
// is nothing at `path` or it could not be moved.
std::optional<std::string> setAside(const std::string& path, std::string_view suffix = ".damaged");
// A stored file that cannot be used, set aside as above with one line on standard error (the app's
// log): "<owner>: <path> is damaged (<reason>); it was set aside as <new path>". The new path, as setAside().
std::optional<std::string> setAsideDamaged(const std::string& path, std::string_view owner, std::string_view reason);
// For a damaged file whose intact part stays in use: a copy of it as `path` + ".damaged" (replacing
// an earlier copy), with one line on standard error as above; nothing when that copy holds the file
// as it is (set aside and told already). False when no copy could be made.
bool keepDamagedCopy(const std::string& path, std::string_view owner, std::string_view reason);
// Why what is at `path` cannot serve as a stored file: a folder (or another kind of entry) in its
// place, or a file this process may not both read and write. Nullopt when it can, or nothing is there.
std::optional<std::string> unusableAsFile(const std::string& path);
// Sets aside what is at `path` (setAsideDamaged) when unusableAsFile() gives a reason; true then.
bool setAsideUnusable(const std::string& path, std::string_view owner);
std::optional<std::int64_t> fileSize(const std::string& path);
std::optional<Date> modificationDate(const std::string& path);
std::optional<Date> creationDate(const std::string& path);   // birth time when known, else change time

// Extended attributes in the "user." namespace: `name` is given without the prefix. False or nullopt
// where the file system does not support them.
bool setExtendedAttribute(const std::string& path, const std::string& name, const Data& value);
std::optional<Data> extendedAttribute(const std::string& path, const std::string& name);

// Space of the file system holding `path` (statvfs), in bytes; nullopt on failure.
// Tests may override the free space (nullopt removes the override).
std::optional<std::uint64_t> totalSpace(const std::string& path);
std::optional<std::uint64_t> freeSpace(const std::string& path);
void overrideFreeSpace(std::optional<std::uint64_t> bytes);

// A read-only private mapping of a whole file, unmapped when the last holder releases it.
class MappedFile {
public:
    virtual ~MappedFile() = default;
    virtual const std::uint8_t* bytes() const = 0;
    virtual std::size_t size() const = 0;
};
// nullptr on failure (also for an empty file, which cannot be mapped); `error` gets errno.
std::shared_ptr<MappedFile> mapFile(const std::string& path, int* error = nullptr);

// Path joining: "a" + "b" -> "a/b" (one slash).
std::string join(std::string_view dir, std::string_view name);
std::string lastComponent(std::string_view path);
std::string deletingLastComponent(std::string_view path);
std::string extension(std::string_view path);   // without the dot, as is
// A name from outside that may be used as one path component: not empty, not "." or "..",
// no "/" and no NUL.
bool isSafeName(std::string_view name);
// Whether `path`, after resolving "." and ".." lexically, lies inside `root` (or is root).
bool isInside(const std::string& root, const std::string& path);

}  // namespace platform::fs
