#include "storage/JournalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/foundation/file_manager.h"

namespace {

// The header: a magic and the identity (inode, size, modification time in ns) of the file the
// records follow.
constexpr std::array<char, 4> kMagic{'C', 'V', 'J', '1'};
constexpr std::size_t kHeaderBytes = kMagic.size() + 3 * 8;

std::optional<std::array<std::uint64_t, 3>> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    const auto ns = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000ull +
                    static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    return std::array<std::uint64_t, 3>{static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size),
                                        ns};
}

void putLittleEndian(platform::Data& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t getLittleEndian(const platform::Data& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

platform::Data headerFor(const std::array<std::uint64_t, 3>& identity) {
    platform::Data header(kMagic.begin(), kMagic.end());
    for (const std::uint64_t field : identity) putLittleEndian(header, field, 8);
    return header;
}

// Appends the bytes whole, or leaves the file at its former size; a file at size 0 is started
// afresh, so that nothing left behind precedes the header. Empty when the bytes were written, or
// else what failed.
std::string appendAll(const std::string& path, const platform::Data& bytes, std::int64_t formerSize) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (formerSize > 0 ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    std::size_t done = 0;
    std::string failure;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = std::string("refused ") + std::to_string(bytes.size() - done) + " of " +
                      std::to_string(bytes.size()) + " bytes (" + (n < 0 ? std::strerror(errno) : "nothing written") + ")";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!failure.empty() && ::ftruncate(fd, formerSize) != 0)
        failure += std::string(", and cutting it back to ") + std::to_string(formerSize) + " bytes failed (" +
                   std::strerror(errno) + ")";
    ::close(fd);
    return failure;
}

}  // namespace

JournalFile::JournalFile(std::string basePath) : basePath_(std::move(basePath)), path_(basePath_ + ".journal") {}

void JournalFile::read(const std::function<bool(const platform::Data&)>& take, bool repair) {
    const auto identity = identityOf(basePath_);
    baseBytes_ = identity ? static_cast<std::int64_t>((*identity)[1]) : 0;
    bytes_ = 0;
    if (repair && platform::fs::setAsideUnusable(path_, "journal")) return;
    const auto journal = platform::fs::readFile(path_);
    if (!journal) return;
    const bool current = identity && journal->size() >= kHeaderBytes &&
                         headerFor(*identity) == platform::Data(journal->begin(), journal->begin() + kHeaderBytes);
    if (!current) {
        if (!repair) return;
        // A whole header of another file: the journal follows an earlier one, and goes. Else it is
        // damaged, and is set aside.
        if (journal->size() >= kHeaderBytes && std::equal(kMagic.begin(), kMagic.end(), journal->begin()))
            platform::fs::removeItem(path_);
        else
            platform::fs::setAsideDamaged(path_, "journal", "its header is damaged");
        return;
    }
    std::size_t at = kHeaderBytes;
    while (at + 4 <= journal->size()) {
        const std::size_t length = getLittleEndian(*journal, at, 4);
        if (length > journal->size() - at - 4) break;
        const platform::Data record(journal->begin() + static_cast<std::ptrdiff_t>(at + 4),
                                    journal->begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        if (!take(record)) break;
        at += 4 + length;
    }
    bytes_ = static_cast<std::int64_t>(at);
    if (at < journal->size() && repair) {
        platform::fs::keepDamagedCopy(path_, "journal",
                                      std::to_string(journal->size() - at) + " bytes after its last whole record");
        // A record cut short ends the journal: it goes, so that later records follow the good ones.
        // Where it cannot be cut, the journal keeps it (readers stop before it) and appends wait
        // until the file is written whole, which retires the journal.
        if (::truncate(path_.c_str(), static_cast<off_t>(at)) != 0) {
            std::fprintf(stderr, "%s: a record cut short cannot be removed (%s); the next write is whole\n", path_.c_str(),
                         std::strerror(errno));
            bytes_ = -1;
        }
    }
}

std::int64_t JournalFile::costOf(const platform::Data& record) const {
    return (bytes_ > 0 ? 0 : static_cast<std::int64_t>(kHeaderBytes)) + 4 + static_cast<std::int64_t>(record.size());
}

bool JournalFile::append(const platform::Data& record) {
    if (bytes_ < 0) return false;
    // Records follow a file that is there: one removed since is written whole again.
    const auto identity = identityOf(basePath_);
    if (!identity) return false;
    platform::Data bytes = bytes_ == 0 ? headerFor(*identity) : platform::Data{};
    putLittleEndian(bytes, record.size(), 4);
    bytes.insert(bytes.end(), record.begin(), record.end());
    if (const auto failure = appendAll(path_, bytes, bytes_); !failure.empty()) {
        std::fprintf(stderr, "%s: %s; the next write is whole\n", path_.c_str(), failure.c_str());
        // Appends stop until a whole write retires this journal: one cut short hides what follows it.
        bytes_ = -1;
        return false;
    }
    bytes_ += static_cast<std::int64_t>(bytes.size());
    return true;
}

void JournalFile::retire() {
    // The file's new identity already sets a journal left behind aside; it goes too.
    platform::fs::removeItem(path_);
    baseBytes_ = platform::fs::fileSize(basePath_).value_or(0);
    bytes_ = 0;
}
