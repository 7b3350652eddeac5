#include "platform/foundation/file_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"

namespace platform::fs {
namespace {

// Closes a descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now and reports whether the close succeeded (a late write error shows up here).
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool lexists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

Date dateOf(const struct timespec& t) { return Date{static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9}; }

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr std::string_view kTemporarySuffix = "XXXXXX";

// The folder of `path` ("." for a bare name) and the name of its temporary files without their
// unique suffix: a hidden sibling, short enough to stay within the name limit whatever the
// target's length. nullopt for a path without a file name.
std::optional<std::pair<std::string, std::string>> temporaryNameOf(const std::string& path) {
    const std::string name = lastComponent(path);
    if (name.empty() || name == "/") return std::nullopt;
    // Built by appending: GCC 12 takes assigning to an empty string and prefixing a temporary
    // string for overlapping copies (-Wrestrict) once inlined.
    std::string dir = deletingLastComponent(path);
    if (dir.empty()) dir.push_back('.');
    std::string prefix(1, '.');
    prefix.append(name, 0, 200);
    prefix.push_back('.');
    return std::pair{std::move(dir), std::move(prefix)};
}

// Whether `name` is one of the unique names made from `prefix` and kTemporarySuffix.
bool isTemporaryOf(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kTemporarySuffix.size() && name.starts_with(prefix);
}

// Makes the names created, renamed or removed in the folder durable.
void flushFolder(const std::string& dir) {
    Descriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
}

// The process's umask, read without changing it (umask() would, for every thread at once).
unsigned processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

bool writeBytesAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size, unsigned mode) {
    const auto temporary = temporaryNameOf(path);
    if (!temporary) return false;
    const std::string& dir = temporary->first;
    std::string temp = join(dir, temporary->second);
    temp.append(kTemporarySuffix);
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    // The mode as open() would give it: less the umask.
    const bool written = ::fchmod(fd.get(), mode & ~processUmask()) == 0 && writeAll(fd.get(), bytes, size) &&
                         ::fsync(fd.get()) == 0 && fd.close() && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable; the write has succeeded whatever this gives.
    flushFolder(dir);
    return true;
}

struct FreeSpaceOverride {
    std::mutex mutex;
    std::optional<std::uint64_t> bytes;
};

FreeSpaceOverride& freeSpaceOverride() {
    static auto* instance = new FreeSpaceOverride();
    return *instance;
}

std::optional<struct statvfs> fileSystemOf(const std::string& path) {
    struct statvfs info;
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

class Mapping final : public MappedFile {
public:
    Mapping(void* address, std::size_t size) : address_(address), size_(size) {}
    ~Mapping() override { ::munmap(address_, size_); }
    const std::uint8_t* bytes() const override { return static_cast<const std::uint8_t*>(address_); }
    std::size_t size() const override { return size_; }

private:
    void* address_;
    std::size_t size_;
};

// The components of `path` made absolute (against the working folder) with "." and ".."
// resolved lexically; ".." at the top stays at the top. nullopt when the working folder is unknown.
std::optional<std::vector<std::string>> normalizedComponents(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        const auto cwd = std::filesystem::current_path(error);
        if (error) return std::nullopt;
        absolute = join(cwd.string(), path);
    }
    std::vector<std::string> components;
    for (std::string& part : text::split(absolute, "/")) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(std::move(part));
    }
    return components;
}

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createDirectory(const std::string& path, bool intermediates, unsigned mode) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    if (intermediates) {
        const std::string parent = deletingLastComponent(path);
        if (!parent.empty() && !isDirectory(parent)) createDirectory(parent, true, mode);
    }
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
    return isDirectory(path);
}

bool removeItem(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !lexists(path);
}

bool removeItemInBackground(const std::string& path) {
    const auto aside = temporaryNameOf(path);
    if (!aside) return removeItem(path);
    const auto& [dir, name] = *aside;
    const std::string prefix = name + "removing-";
    const auto leftovers = [dir = dir, prefix] {
        std::vector<std::string> found;
        for (auto& entry : contentsOfDirectory(dir))
            if (isTemporaryOf(entry, prefix)) found.push_back(join(dir, entry));
        return found;
    };
    if (lexists(path)) {
        std::string moved = join(dir, prefix);
        moved.append(kTemporarySuffix);
        // An empty directory of a unique name, which the rename replaces.
        if (!::mkdtemp(moved.data())) return removeItem(path);
        if (::rename(path.c_str(), moved.c_str()) != 0) {
            ::rmdir(moved.c_str());
            return removeItem(path);
        }
    } else if (leftovers().empty()) {
        return true;
    }
    DispatchQueue::global(DispatchQueue::Priority::Background)->async([leftovers] {
        for (const auto& entry : leftovers()) removeItem(entry);
    });
    return true;
}

bool moveItem(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    switch (errno) {
        case EINVAL:   // a file system without the no-replace flag
        case ENOSYS:
            return lexists(from) && !lexists(to) && ::rename(from.c_str(), to.c_str()) == 0;
        case EXDEV:
            return copyItem(from, to) && removeItem(from);
        default:
            return false;
    }
}

bool copyItem(const std::string& from, const std::string& to) {
    if (!lexists(from) || lexists(to)) return false;
    std::error_code error;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error) {
        removeItem(to);   // no half copy stays behind
        return false;
    }
    return true;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Data> readFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    Data bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

std::optional<std::string> readText(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    std::string content(bytes->begin(), bytes->end());
    if (!text::isValidUtf8(content)) return std::nullopt;
    return content;
}

bool writeAtomically(const std::string& path, const Data& bytes, unsigned mode) {
    return writeBytesAtomically(path, bytes.data(), bytes.size(), mode);
}

bool writeAtomically(const std::string& path, std::string_view text, unsigned mode) {
    return writeBytesAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), mode);
}

namespace {

// Removes what the directory open at `dir` holds, through the descriptor: the directory its caller
// locked, whatever its name has come to stand for since.
void removeContentsAt(int dir) {
    const int listed = ::dup(dir);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(entries);
    for (const auto& name : names) {
        if (::unlinkat(dir, name.c_str(), 0) == 0 || errno != EISDIR) continue;
        Descriptor inner(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.valid()) removeContentsAt(inner.get());
        ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    }
}

// Whether the descriptor is the directory at `path`, and still linked.
bool isAt(int fd, const std::string& path) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

// Every directory under a staged name is locked by its writer before it takes that name (the one
// at the path is locked before it is renamed to it), and a sweep removes only the contents of the
// directory it locked, then the name only if it is empty: a sweep never removes a tile set another
// writer is taking in.
StagedDirectory::StagedDirectory(std::string path) : path_(std::move(path)) {
    const auto temporary = temporaryNameOf(path_);
    if (!temporary) return;
    const auto& [dir, name] = *temporary;
    const std::string prefix = name + "staged-";
    if (!createDirectory(dir, true)) return;
    // What writers ended before their commit left; one still filling its own holds the lock.
    for (const auto& entry : contentsOfDirectory(dir)) {
        if (!isTemporaryOf(entry, prefix)) continue;
        const std::string leftover = join(dir, entry);
        Descriptor fd(::open(leftover.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        removeContentsAt(fd.get());
        ::rmdir(leftover.c_str());
    }
    // The directory at the path, locked before it is moved under the staged name; none there, or one
    // another writer is taking in, leaves the empty one made for the name.
    Descriptor earlier(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!earlier.valid() && errno != ENOENT) return;
    if (earlier.valid() && ::flock(earlier.get(), LOCK_EX | LOCK_NB) != 0) earlier.close();
    for (int attempt = 0; attempt < kStagingAttempts; ++attempt) {
        std::string made = join(dir, prefix);
        made.append(kTemporarySuffix);
        if (!::mkdtemp(made.data())) return;
        temporary_ = std::move(made);
        // Still the directory at the path (a commit of another writer may have put its own there).
        if (earlier.valid() && !isAt(earlier.get(), path_)) earlier.close();
        if (earlier.valid()) {
            // The earlier directory replaces the empty one made for the name.
            const bool moved = ::rename(path_.c_str(), temporary_.c_str()) == 0;
            const int error = errno;
            if (moved && isAt(earlier.get(), temporary_)) {
                fd_ = earlier.release();
                return;
            }
            earlier.close();
            if (!moved && error != ENOENT) return;
        }
        // The empty one, unless a sweep took it between its creation and the lock.
        Descriptor fd(::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && isAt(fd.get(), temporary_)) {
            fd_ = fd.release();
            return;
        }
    }
}

StagedDirectory::~StagedDirectory() {
    if (!committed_ && !temporary_.empty()) removeItem(temporary_);
    if (fd_ >= 0) ::close(fd_);
}

bool StagedDirectory::write(const std::string& name, const Data& bytes, unsigned mode) {
    if (fd_ < 0 || committed_ || name.empty() || name.find('/') != std::string::npos || !written_.insert(name).second)
        return false;
    // A file taken in is written over in place, not truncated first: freeing its blocks would wait
    // on the disk (a discard), and the same picture's tiles come out the same size.
    Descriptor fd(::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !writeAll(fd.get(), bytes.data(), bytes.size())) return false;
    const auto size = static_cast<off_t>(bytes.size());
    return (info.st_size <= size || ::ftruncate(fd.get(), size) == 0) && fd.close();
}

bool StagedDirectory::commit() {
    if (fd_ < 0 || committed_) return false;
    for (const auto& name : contentsOfDirectory(temporary_))
        if (!written_.contains(name) && !removeItem(join(temporary_, name))) return false;
    if (::syncfs(fd_) != 0) return false;
    if (!removeItemInBackground(path_) || ::rename(temporary_.c_str(), path_.c_str()) != 0) return false;
    committed_ = true;
    ::close(std::exchange(fd_, -1));   // a directory in place is no longer being filled
    flushFolder(temporaryNameOf(path_)->first);
    return true;
}

void removeLeftoverTemporaryFiles(const std::string& path) {
    const auto temporary = temporaryNameOf(path);
    if (!temporary) return;
    const auto& [dir, prefix] = *temporary;
    for (const auto& name : contentsOfDirectory(dir)) {
        if (isTemporaryOf(name, prefix)) {
            const std::string leftover = join(dir, name);
            struct stat info;
            if (::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(leftover.c_str());
        }
    }
}

std::optional<std::string> setAside(const std::string& path, std::string_view suffix) {
    if (!lexists(path)) return std::nullopt;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target =
            attempt == 1 ? path + std::string(suffix) : path + "." + std::to_string(attempt) + std::string(suffix);
        if (lexists(target)) continue;
        if (moveItem(path, target)) return target;
        if (lexists(path) && !lexists(target)) return std::nullopt;   // cannot be moved at all
    }
    return std::nullopt;
}

std::optional<std::string> setAsideDamaged(const std::string& path, std::string_view owner, std::string_view reason) {
    const auto aside = setAside(path);
    std::fprintf(stderr, "%.*s: %s is damaged (%.*s); it was set aside as %s\n", static_cast<int>(owner.size()),
                 owner.data(), path.c_str(), static_cast<int>(reason.size()), reason.data(),
                 aside ? aside->c_str() : "(nothing, it could not be moved)");
    return aside;
}

bool keepDamagedCopy(const std::string& path, std::string_view owner, std::string_view reason) {
    const std::string aside = path + ".damaged";
    // Read again as it was, the file is set aside and told already.
    if (const auto kept = readFile(aside); kept && kept == readFile(path)) return true;
    removeItem(aside);
    const bool copied = copyItem(path, aside);
    std::fprintf(stderr, "%.*s: %s is damaged (%.*s); a copy was set aside as %s\n", static_cast<int>(owner.size()),
                 owner.data(), path.c_str(), static_cast<int>(reason.size()), reason.data(),
                 copied ? aside.c_str() : "(nothing, it could not be copied)");
    return copied;
}

std::optional<std::string> unusableAsFile(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "a folder is in its place";
    if (!S_ISREG(info.st_mode)) return "something other than a file is in its place";
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return std::string("it cannot be read and written: ") + std::strerror(errno);
    return std::nullopt;
}

bool setAsideUnusable(const std::string& path, std::string_view owner) {
    const auto reason = unusableAsFile(path);
    if (!reason) return false;
    setAsideDamaged(path, owner, *reason);
    return true;
}

std::optional<std::int64_t> fileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

std::optional<Date> modificationDate(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return dateOf(info.st_mtim);
}

std::optional<Date> creationDate(const std::string& path) {
    struct statx info;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &info) == 0) {
        const auto& t = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
        return Date{static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9};
    }
    if (errno != ENOSYS) return std::nullopt;
    struct stat fallback;
    if (::stat(path.c_str(), &fallback) != 0) return std::nullopt;
    return dateOf(fallback.st_ctim);
}

bool setExtendedAttribute(const std::string& path, const std::string& name, const Data& value) {
    return ::setxattr(path.c_str(), ("user." + name).c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<Data> extendedAttribute(const std::string& path, const std::string& name) {
    const std::string key = "user." + name;
    for (;;) {
        const ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        Data value(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;   // ERANGE: it grew meanwhile; ask again
    }
}

std::optional<std::uint64_t> totalSpace(const std::string& path) {
    const auto info = fileSystemOf(path);
    if (!info) return std::nullopt;
    return static_cast<std::uint64_t>(info->f_blocks) * info->f_frsize;
}

std::optional<std::uint64_t> freeSpace(const std::string& path) {
    {
        auto& pinned = freeSpaceOverride();
        std::lock_guard lock(pinned.mutex);
        if (pinned.bytes) return pinned.bytes;
    }
    const auto info = fileSystemOf(path);
    if (!info) return std::nullopt;
    return static_cast<std::uint64_t>(info->f_bavail) * info->f_frsize;
}

void overrideFreeSpace(std::optional<std::uint64_t> bytes) {
    auto& pinned = freeSpaceOverride();
    std::lock_guard lock(pinned.mutex);
    pinned.bytes = bytes;
}

std::shared_ptr<MappedFile> mapFile(const std::string& path, int* error) {
    const auto fail = [error] {
        if (error) *error = errno;
        return nullptr;
    };
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return fail();
    const auto size = static_cast<std::size_t>(info.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);   // EINVAL for an empty file
    if (address == MAP_FAILED) return fail();
    return std::make_shared<Mapping>(address, size);
}

std::string join(std::string_view dir, std::string_view name) {
    const auto start = name.find_first_not_of('/');
    name = start == std::string_view::npos ? std::string_view() : name.substr(start);
    if (dir.empty()) return std::string(name);
    std::string path(withoutTrailingSlashes(dir));
    if (name.empty()) return path;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string lastComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deletingLastComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(withoutTrailingSlashes(path.substr(0, slash)));
}

std::string extension(std::string_view path) {
    const std::string name = lastComponent(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

bool isSafeName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isInside(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty()) return false;
    const auto rootParts = normalizedComponents(root);
    const auto pathParts = normalizedComponents(path);
    return rootParts && pathParts && pathParts->size() >= rootParts->size() &&
           std::equal(rootParts->begin(), rootParts->end(), pathParts->begin());
}

}  // namespace platform::fs
