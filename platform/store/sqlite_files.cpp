#include "platform/store/sqlite_files.h"

#include <cstdio>
#include <cstring>

#include "platform/foundation/file_manager.h"

namespace platform::sqlite {
namespace {

constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kIndexHeader = 48;   // two copies of it open the index
constexpr std::size_t kIndexBlock = 32768;
constexpr std::uint32_t kVersion = 3007000;

std::uint32_t bigEndian32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

std::uint32_t native32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// SQLite's log checksum: over 32-bit words taken in pairs, `bigEndian` or in native order.
void addChecksum(const std::uint8_t* bytes, std::size_t size, bool bigEndian, std::uint32_t sum[2]) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        sum[0] += (bigEndian ? bigEndian32(bytes + i) : native32(bytes + i)) + sum[1];
        sum[1] += (bigEndian ? bigEndian32(bytes + i + 4) : native32(bytes + i + 4)) + sum[0];
    }
}

std::string framesText(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

// Why a database file is damaged: a database header but not whole pages (cut), or empty after a
// checkpoint (the log of a later round follows a file that held pages).
std::optional<std::string> databaseFault(const std::string& path, const std::string& log) {
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    if (bytes->empty()) {
        const auto logBytes = fs::readFile(log);
        if (logBytes && logBytes->size() >= kLogHeader && bigEndian32(logBytes->data() + 12) > 0)
            return std::string("it is empty, though its log follows a checkpoint");
        return std::nullopt;
    }
    // Bytes that are no database at all fail the owner's opening, which sets them aside.
    static constexpr char kMagic[] = "SQLite format 3";
    if (bytes->size() < 100 || std::memcmp(bytes->data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const std::uint32_t stored = (std::uint32_t{(*bytes)[16]} << 8) | (*bytes)[17];
    const std::uint32_t pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || bytes->size() % pageSize != 0)
        return std::string("it does not hold whole pages");
    return std::nullopt;
}

}  // namespace

LogScan scanLog(const std::string& logPath) {
    LogScan scan;
    const auto bytes = fs::readFile(logPath);
    if (!bytes || bytes->empty()) return scan;
    const std::uint8_t* data = bytes->data();
    const std::size_t size = bytes->size();
    if (size < kLogHeader) {
        scan.fault = "it ends inside its header";
        return scan;
    }
    const std::uint32_t magic = bigEndian32(data);
    const std::uint32_t pageSize = bigEndian32(data + 8);
    const bool pageSizeValid = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    const std::size_t frameSize = kFrameHeader + (pageSizeValid ? pageSize : 0);
    if (pageSizeValid) scan.frames = (size - kLogHeader + frameSize - 1) / frameSize;
    std::uint32_t sum[2] = {0, 0};
    const bool bigEndian = (magic & 1) != 0;
    addChecksum(data, 24, bigEndian, sum);
    if ((magic & ~1u) != 0x377f0682u || bigEndian32(data + 4) != kVersion || !pageSizeValid ||
        sum[0] != bigEndian32(data + 24) || sum[1] != bigEndian32(data + 28)) {
        scan.fault = "its header is damaged, so none of its " + framesText(scan.frames) + " can be read";
        return scan;
    }
    const std::uint8_t* salts = data + 16;
    std::size_t at = kLogHeader;
    for (; at + kFrameHeader <= size; at += frameSize) {
        const std::uint8_t* frame = data + at;
        // Frames of an earlier round of the log (other salts) follow its end: they are not its own.
        if (std::memcmp(frame + 8, salts, 8) != 0) return scan;
        const std::uint64_t number = scan.wholeFrames + 1;
        if (at + frameSize > size) {
            scan.fault = "it ends inside frame " + std::to_string(number);
            break;
        }
        addChecksum(frame, 8, bigEndian, sum);
        addChecksum(frame + kFrameHeader, pageSize, bigEndian, sum);
        if (sum[0] != bigEndian32(frame + 16) || sum[1] != bigEndian32(frame + 20)) {
            scan.fault = "frame " + std::to_string(number) + " of " + std::to_string(scan.frames) +
                         " does not match its checksum";
            break;
        }
        scan.wholeFrames = number;
        if (bigEndian32(frame + 4) != 0) scan.lastCommit = number;
    }
    if (!scan.fault) {
        if (at < size) scan.fault = "it ends inside frame " + std::to_string(scan.wholeFrames + 1);
        return scan;
    }
    for (at += frameSize; at + kFrameHeader <= size; at += frameSize)
        if (std::memcmp(data + at + 8, salts, 8) == 0 && bigEndian32(data + at + 4) != 0) ++scan.commitsLost;
    return scan;
}

std::optional<std::uint64_t> indexedFrames(const std::string& indexPath) {
    const auto bytes = fs::readFile(indexPath);
    if (!bytes || bytes->size() < 2 * kIndexHeader || bytes->size() % kIndexBlock != 0) return std::nullopt;
    const std::uint8_t* header = bytes->data();
    if (std::memcmp(header, header + kIndexHeader, kIndexHeader) != 0 || native32(header) != kVersion ||
        header[12] != 1)
        return std::nullopt;
    std::uint32_t sum[2] = {0, 0};
    addChecksum(header, 40, false, sum);
    if (sum[0] != native32(header + 40) || sum[1] != native32(header + 44)) return std::nullopt;
    return native32(header + 16);
}

void setAsideDatabase(const std::string& path, std::string_view owner, std::string_view reason) {
    fs::setAsideDamaged(path, owner, reason);
    for (const char* companion : {"-wal", "-shm"}) {
        const std::string file = path + companion;
        if (fs::exists(file) || fs::isDirectory(file)) fs::setAsideDamaged(file, owner, "it belongs to the database set aside");
    }
}

bool setAsideDamagedFiles(const std::string& path, std::string_view owner) {
    if (const auto reason = fs::unusableAsFile(path)) {
        setAsideDatabase(path, owner, *reason);
        return true;
    }
    const std::string log = path + "-wal";
    const std::string index = path + "-shm";
    bool setAside = false;
    // The database file itself: a header of its own and whole pages. Pages its log holds newer copies
    // of are read from the log, so a copy is set aside and the file left to SQLite, whose check then
    // tells whether what the log does not cover is whole.
    if (const auto fault = databaseFault(path, log)) setAside = fs::keepDamagedCopy(path, owner, *fault);
    if (const auto reason = fs::unusableAsFile(log)) {
        fs::setAsideDamaged(log, owner, *reason + "; the commits it held are lost");
        setAside = true;
    }
    const bool hadIndex = fs::exists(index) || fs::isDirectory(index);
    std::optional<std::uint64_t> indexed;
    if (const auto reason = fs::unusableAsFile(index)) {
        fs::setAsideDamaged(index, owner, *reason);
        setAside = true;
    } else if (hadIndex && !(indexed = indexedFrames(index))) {
        fs::setAsideDamaged(index, owner, "its header is damaged; it is made again from the log");
        setAside = true;
    }
    if (!fs::exists(log) || fs::isDirectory(log)) {
        if (indexed && *indexed > 0) {
            // The log the index counted is gone: its commits with it.
            std::fprintf(stderr, "%.*s: %s is missing; the %s its index counted are lost\n",
                         static_cast<int>(owner.size()), owner.data(), log.c_str(), framesText(*indexed).c_str());
        }
        return setAside;
    }
    const LogScan scan = scanLog(log);
    std::string fault;
    if (scan.fault) {
        fault = *scan.fault + ": what it held after frame " + std::to_string(scan.lastCommit) + " is lost";
        if (scan.commitsLost > 0) fault += " (" + std::to_string(scan.commitsLost) + " commits after the damage)";
    } else if (indexed && *indexed > scan.lastCommit) {
        fault = "it holds " + framesText(scan.lastCommit) + " of the " + framesText(*indexed) + " its index counted: " +
                "what it held after frame " + std::to_string(scan.lastCommit) + " is lost";
    }
    if (fault.empty()) return setAside;
    // Set aside as it was; a copy stays, from which SQLite takes the commits before the damage.
    if (const auto aside = fs::setAsideDamaged(log, owner, fault)) fs::copyItem(*aside, log);
    return true;
}

}  // namespace platform::sqlite
