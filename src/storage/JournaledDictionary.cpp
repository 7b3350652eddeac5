#include "storage/JournaledDictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/foundation/file_manager.h"

namespace {

// The journal starts with this header: a magic and the identity (inode, size, modification time
// in ns) of the archive its records follow. Once the archive is written again the identity
// differs, and a journal left over from before is ignored.
constexpr std::array<char, 4> kMagic{'C', 'V', 'J', '1'};
constexpr std::size_t kHeaderBytes = kMagic.size() + 3 * 8;
// Records are a 4-byte little-endian length and a keyed archive of the changed entries; the keys
// removed are listed under this key, which no stored key has.
constexpr const char* kRemovedKey = "\x01removed";
// How large the journal may grow against the archive before the archive is written again: a
// record of a few entries is several times their share of the archive.
constexpr std::int64_t kJournalPerArchive = 4;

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
// else what failed, with `cutBack` false when the file could not be brought back to its former
// size and so ends in a record cut short.
std::string appendAll(const std::string& path, const platform::Data& bytes, std::int64_t formerSize, bool& cutBack) {
    cutBack = true;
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
    if (!failure.empty() && ::ftruncate(fd, formerSize) != 0) {
        cutBack = false;
        failure += std::string(", and cutting it back to ") + std::to_string(formerSize) + " bytes failed (" +
                   std::strerror(errno) + ")";
    }
    ::close(fd);
    return failure;
}

void apply(platform::Dictionary& into, const platform::Dictionary& record) {
    for (const auto& [key, value] : record) {
        if (key == kRemovedKey) {
            if (const auto* removed = value.asArray())
                for (const auto& name : *removed)
                    if (name.isText()) into.remove(name.text());
            continue;
        }
        into.set(key, value);
    }
}

}  // namespace

JournaledDictionary::JournaledDictionary(std::string path, platform::ArchiveReading reading, bool setAsideDamage)
    : path_(std::move(path)), reading_(std::move(reading)), setAsideDamage_(setAsideDamage) {}

platform::Dictionary JournaledDictionary::load() {
    platform::Dictionary dictionary;
    std::size_t skipped = 0;
    auto root = platform::KeyedUnarchiver::unarchiveFile(path_, reading_, "root", &skipped);
    const bool whole = root && root->isDictionary();
    if (whole) dictionary = std::move(root->dictionary());
    if (setAsideDamage_ && (!whole || skipped > 0) && platform::fs::exists(path_)) {
        const std::string aside = path_ + ".damaged";
        platform::fs::removeItem(aside);
        platform::fs::copyItem(path_, aside);
    }
    const auto identity = identityOf(path_);
    archiveBytes_ = identity ? static_cast<std::int64_t>((*identity)[1]) : 0;
    journalBytes_ = 0;
    const auto journal = platform::fs::readFile(journalPath());
    if (!journal) return dictionary;
    const bool current = identity && journal->size() >= kHeaderBytes &&
                         std::equal(kMagic.begin(), kMagic.end(), journal->begin()) &&
                         headerFor(*identity) == platform::Data(journal->begin(), journal->begin() + kHeaderBytes);
    if (!current) {   // follows an earlier archive, or is damaged
        platform::fs::removeItem(journalPath());
        return dictionary;
    }
    std::size_t at = kHeaderBytes;
    while (at + 4 <= journal->size()) {
        const std::size_t length = getLittleEndian(*journal, at, 4);
        if (length > journal->size() - at - 4) break;
        const platform::Data record(journal->begin() + static_cast<std::ptrdiff_t>(at + 4),
                                    journal->begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        const auto value = platform::KeyedUnarchiver::unarchive(record, reading_);
        if (!value || !value->isDictionary()) break;
        apply(dictionary, value->dictionary());
        at += 4 + length;
    }
    journalBytes_ = static_cast<std::int64_t>(at);
    if (at < journal->size()) {
        // A record cut short ends the journal: it goes, so that later records follow the good ones.
        // Where it cannot be cut, the journal keeps it (readers stop before it) and the next write
        // archives the whole map, which retires the journal with its good records applied.
        if (::truncate(journalPath().c_str(), static_cast<off_t>(at)) != 0) {
            std::fprintf(stderr, "%s: a record cut short cannot be removed (%s); the next write archives the whole map\n",
                         journalPath().c_str(), std::strerror(errno));
            journalBytes_ = -1;
        }
    }
    return dictionary;
}

bool JournaledDictionary::write(const platform::Dictionary& whole, const platform::Dictionary& changes) {
    return write([&whole] { return whole; }, changes);
}

bool JournaledDictionary::write(const std::function<platform::Dictionary()>& whole, const platform::Dictionary& changes) {
    if (changes.empty()) return true;
    if (archiveBytes_ < 0 || journalBytes_ < 0) return writeWhole(whole());   // not loaded: the journal is unknown
    platform::Dictionary record;
    platform::Array removed;
    for (const auto& [key, value] : changes) {
        if (value.isNull()) removed.push_back(platform::Value(key));
        else record.set(key, value);
    }
    if (!removed.empty()) record.set(kRemovedKey, platform::Value(std::move(removed)));
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(std::move(record)));
    if (!data) return false;
    const auto identity = identityOf(path_);
    const std::int64_t header = journalBytes_ > 0 ? 0 : static_cast<std::int64_t>(kHeaderBytes);
    if (!identity || archiveBytes_ <= 0 ||
        journalBytes_ + header + 4 + static_cast<std::int64_t>(data->size()) > kJournalPerArchive * archiveBytes_)
        return writeWhole(whole());
    platform::Data bytes = journalBytes_ > 0 ? platform::Data{} : headerFor(*identity);
    putLittleEndian(bytes, data->size(), 4);
    bytes.insert(bytes.end(), data->begin(), data->end());
    bool cutBack = true;
    if (const auto failure = appendAll(journalPath(), bytes, journalBytes_, cutBack); !failure.empty()) {
        std::fprintf(stderr, "%s: %s; the whole map is archived instead\n", journalPath().c_str(), failure.c_str());
        // Appends stop until a whole archive retires this journal: one cut short hides what follows it.
        journalBytes_ = -1;
        return writeWhole(whole());
    }
    journalBytes_ += static_cast<std::int64_t>(bytes.size());
    return true;
}

bool JournaledDictionary::writeWhole(const platform::Dictionary& whole) {
    if (!platform::KeyedArchiver::archiveToFile(path_, platform::Value(whole))) {
        std::fprintf(stderr, "%s: the map of %zu entries cannot be archived (%s); nothing of this write is stored\n", path_.c_str(),
                     whole.size(), std::strerror(errno));
        return false;
    }
    // The new archive's identity already sets a journal left behind aside; it goes too.
    platform::fs::removeItem(journalPath());
    archiveBytes_ = platform::fs::fileSize(path_).value_or(0);
    journalBytes_ = 0;
    return true;
}
