/*
 * Writes a record of a fatal signal or an uncaught exception to the file of each registered
 * client, and reads it back later. registerClient() opens the file, fills a slot and puts
 * dispatcher() and onTerminate() in place, so that little is left to do at the crash. Both
 * handlers go through writeRecords() and then pass control to whatever was installed before them.
 * The registration mutex orders changes to the slots, while the handlers read them without it,
 * through atomics. readRecord() parses the layout that writeRecords() produces, so the two must
 * change together.
 */
#include "crash_capture.h"
#include "file_manager.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

namespace platform::crash {
namespace {

// Ties a Signal to its name and its two numbers. linuxNo is the number that is handled and stored
// in records; original can differ from it, as for the bus error, which has 10 here while x86 Linux
// uses 7.
struct SignalInfo {
    Signal signal;
    const char* name;
    int linuxNo;
    int original;
};

// An entry's position is also its index in `previous`, where the handler it replaced is kept.
constexpr std::array<SignalInfo, 7> kSignals{{
    {Signal::Abort, "abort", SIGABRT, 6},
    {Signal::IllegalInstruction, "illegal instruction", SIGILL, 4},
    {Signal::SegmentationFault, "segmentation fault", SIGSEGV, 11},
    {Signal::FloatingPointError, "floating-point error", SIGFPE, 8},
    {Signal::BusError, "bus error", SIGBUS, 10},
    {Signal::BrokenPipe, "broken pipe", SIGPIPE, 13},
    {Signal::Trap, "trap", SIGTRAP, 5},
}};

constexpr int kMaxHandledSignals = 10;
constexpr int kMaxFrames = 1024;
constexpr std::size_t kMaxBlock = 16 * 1024;

// Everything the handler reads is fixed-size and set up beforehand.
struct Slot {
    // -1 marks a free slot. Any other value tells the handler that the slot is ready to be
    // written.
    std::atomic<int> fd{-1};
    char block[kMaxBlock];
    std::atomic<std::size_t> blockSize{0};
};

std::array<Slot, kMaxClients> slots;
std::array<struct sigaction, kSignals.size()> previous{};
std::atomic<bool> haveInstalled{false};
std::atomic<int> handledSignals{0};
// Set by onTerminate(), so that the abort which follows does not add a signal record for the same
// crash.
std::atomic<bool> exceptionWritten{false};
std::terminate_handler previousTerminate = nullptr;
std::mutex registration;   // registration only; never taken by the handler
// Static because 1024 pointers take 8 KiB on a 64-bit system, which a small signal stack may not
// have to spare.
void* frames[kMaxFrames];

// write() may take only part of the text, so the loop carries on from where it stopped. An error
// ends it silently, as nothing more can be done during a crash.
void writeAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0) return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Formats by hand, without the stdio functions, which are not meant for signal handlers. Digits
// come out last first and are written in reverse: -120 is collected as 0, 2, 1 and written as "-",
// 1, 2, 0.
void writeNumber(int fd, int value) {
    char digits[16];
    int length = 0;
    bool negative = value < 0;
    // Negating as unsigned gives the right magnitude even for INT_MIN, whose negation does not fit
    // an int.
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && length < 15);
    if (negative) writeText(fd, "-");
    while (length > 0) writeAll(fd, &digits[--length], 1);
}

const SignalInfo* infoOfLinux(int number) {
    for (const auto& info : kSignals)
        if (info.linuxNo == number) return &info;
    return nullptr;
}

// One record per client: "CVCRASH 1\n", the block, the event, the frames, "END\n".
void writeRecords(const SignalInfo* signal, const char* exceptionName, const char* exceptionReason) {
    // Taken once, so every client's record shows the same frames.
    const int depth = ::backtrace(frames, kMaxFrames);
    for (auto& slot : slots) {
        const int fd = slot.fd.load();
        if (fd < 0) continue;
        writeText(fd, "CVCRASH 1\nBLOCK ");
        // The length goes before the block so that the reader can take it by count, whatever
        // newlines it holds.
        writeNumber(fd, static_cast<int>(slot.blockSize.load()));
        writeText(fd, "\n");
        writeAll(fd, slot.block, slot.blockSize.load());
        writeText(fd, "\n");
        if (signal) {
            writeText(fd, "SIGNAL ");
            writeNumber(fd, signal->linuxNo);
            writeText(fd, "\n");
        } else {
            writeText(fd, "EXCEPTION\nNAME ");
            writeText(fd, exceptionName);
            writeText(fd, "\nREASON ");
            writeText(fd, exceptionReason);
            writeText(fd, "\n");
        }
        writeText(fd, "FRAMES\n");
        ::backtrace_symbols_fd(frames, depth, fd);
        writeText(fd, "END\n");
        ::fsync(fd);
    }
}

void restore(int number) {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i].linuxNo == number) ::sigaction(number, &previous[i], nullptr);
}

void dispatcher(int number, siginfo_t* info, void* context) {
    // Counts every signal, but only the first ten write records. This bounds the output when a
    // chained handler returns and the same fault strikes again.
    const int handled = handledSignals.fetch_add(1) + 1;
    if (handled <= kMaxHandledSignals && !exceptionWritten.load()) writeRecords(infoOfLinux(number), nullptr, nullptr);
    // Pass the signal on: to the handler installed before, or to the default action.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i].linuxNo != number) continue;
        const struct sigaction& before = previous[i];
        // SA_SIGINFO tells which member of the union is valid, so the two kinds of handler are
        // tested and called separately. When a chained handler returns, the dispatcher returns too
        // and stays installed.
        if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction) {
            before.sa_sigaction(number, info, context);
            return;
        }
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN &&
            before.sa_handler != nullptr) {
            before.sa_handler(number);
            return;
        }
    }
    // No handler to chain to: the earlier disposition is put back and the signal raised again. The
    // signal is blocked while its own handler runs, so the new one is delivered when the
    // dispatcher returns.
    restore(number);
    ::raise(number);
}

void onTerminate() {
    const char* name = "std::terminate";
    std::string reason = "terminate called without an active exception";
    // Rethrowing is how the type and message of the exception in flight are learnt. With none, as
    // when a joinable std::thread is destroyed, the defaults above stay.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            name = "std::exception";
            reason = error.what();
        } catch (...) {
            name = "unknown exception";
            reason = "an exception of an unknown type";
        }
    }
    // Set before the record is written, because the steps below normally end in SIGABRT, which
    // reaches dispatcher().
    exceptionWritten.store(true);
    writeRecords(nullptr, name, reason.c_str());
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

// Asks the system which handler is in place now, since other code in the process may have replaced
// ours after installation.
bool isOurs(int number) {
    struct sigaction current{};
    if (::sigaction(number, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == dispatcher;
}

// Runs with `registration` held. May be called repeatedly: it takes over just the signals whose
// handler is not ours, and returns whether there were any.
bool installLocked() {
    bool changed = false;
    // Done once only: a second std::set_terminate() could return onTerminate itself, which would
    // then call itself as the previous handler.
    if (!haveInstalled.load()) {
        ::backtrace(frames, 1);   // loads the unwinder now, not inside a handler
        previousTerminate = std::set_terminate(onTerminate);
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        const int number = kSignals[i].linuxNo;
        // Installing over ourselves would store dispatcher() as its own predecessor, and chaining
        // would never end.
        if (isOurs(number)) continue;
        struct sigaction action{};
        action.sa_sigaction = dispatcher;
        // SA_ONSTACK uses the thread's alternate stack if it has one, without which a stack
        // overflow could not be handled.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        struct sigaction before{};
        ::sigaction(number, &action, &before);
        previous[i] = before;   // the handler the dispatcher chains to
        changed = true;
    }
    haveInstalled.store(true);
    return changed;
}

}  // namespace

const std::vector<Signal>& allSignals() {
    static const std::vector<Signal> signals = [] {
        std::vector<Signal> all;
        for (const auto& info : kSignals) all.push_back(info.signal);
        return all;
    }();
    return signals;
}

std::string_view signalName(Signal signal) {
    for (const auto& info : kSignals)
        if (info.signal == signal) return info.name;
    return {};
}

int linuxNumber(Signal signal) {
    for (const auto& info : kSignals)
        if (info.signal == signal) return info.linuxNo;
    return 0;
}

int originalNumber(Signal signal) {
    for (const auto& info : kSignals)
        if (info.signal == signal) return info.original;
    return 0;
}

std::optional<Signal> signalOfLinuxNumber(int number) {
    if (const auto* info = infoOfLinux(number)) return info->signal;
    return std::nullopt;
}

// Takes the first free slot and returns its index as the id; nullopt when all are taken or the
// file cannot be opened.
std::optional<ClientId> registerClient(const std::string& recordPath, std::string block) {
    std::lock_guard lock(registration);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].fd.load() >= 0) continue;
        // Opened now so that the handler only has to write. O_APPEND keeps a record that is
        // already in the file, and O_CLOEXEC keeps the descriptor out of programs started with
        // exec.
        const int fd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return std::nullopt;
        // A longer block is cut to the 16 KiB the slot can hold.
        const std::size_t size = std::min(block.size(), kMaxBlock);
        std::memcpy(slots[i].block, block.data(), size);
        slots[i].blockSize.store(size);
        // Stored last, because from here on a handler treats the slot as filled.
        slots[i].fd.store(fd);
        installLocked();
        return static_cast<ClientId>(i);
    }
    return std::nullopt;
}

void updateBlock(ClientId client, std::string block) {
    std::lock_guard lock(registration);
    if (client < 0 || client >= kMaxClients) return;
    auto& slot = slots[static_cast<std::size_t>(client)];
    const std::size_t size = std::min(block.size(), kMaxBlock);
    // The size is zero while the bytes change, so a handler that starts in between finds an empty
    // block, not a half-copied one.
    slot.blockSize.store(0);
    std::memcpy(slot.block, block.data(), size);
    slot.blockSize.store(size);
}

void unregisterClient(ClientId client) {
    std::lock_guard lock(registration);
    if (client < 0 || client >= kMaxClients) return;
    // The slot is emptied before the descriptor is closed, so a handler that starts later skips
    // it. The signal handlers stay installed.
    const int fd = slots[static_cast<std::size_t>(client)].fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

bool ensureInstalled() {
    std::lock_guard lock(registration);
    return installLocked();
}

// True only while every signal in the table still leads to dispatcher(); one replaced handler is
// enough for false, and ensureInstalled() then takes it back.
bool isInstalled() {
    if (!haveInstalled.load()) return false;
    for (const auto& info : kSignals)
        if (!isOurs(info.linuxNo)) return false;
    return true;
}

int handledSignalCount() { return handledSignals.load(); }

std::optional<Record> readRecord(const std::string& recordPath, bool remove) {
    // A folder in the record's place, or a record that may not be read, would stop every start.
    if (fs::setAsideUnusable(recordPath, "crash capture")) return std::nullopt;
    const auto bytes = fs::readFile(recordPath);
    if (!bytes) return std::nullopt;
    const std::string content(bytes->begin(), bytes->end());
    std::optional<Record> found;
    // The first complete record counts.
    std::size_t at = content.find("CVCRASH 1\nBLOCK ");
    while (at != std::string::npos && !found) {
        std::istringstream stream(content.substr(at));
        std::string line;
        std::getline(stream, line);   // CVCRASH 1
        std::string word;
        std::size_t blockSize = 0;
        stream >> word >> blockSize;
        // Eats the newline after the length. In "BLOCK 3", newline, "abc", newline, the read below
        // takes exactly "abc" and the next get() eats the newline behind it.
        stream.get();
        Record record;
        record.block.resize(blockSize);
        stream.read(record.block.data(), static_cast<std::streamsize>(blockSize));
        stream.get();
        bool complete = false;
        while (std::getline(stream, line)) {
            if (line.rfind("SIGNAL ", 0) == 0) {
                record.linuxSignalNumber = std::atoi(line.c_str() + 7);
                record.signal = signalOfLinuxNumber(record.linuxSignalNumber);
            } else if (line == "EXCEPTION") {
                record.exception = true;
            } else if (line.rfind("NAME ", 0) == 0) {
                record.exceptionName = line.substr(5);
            } else if (line.rfind("REASON ", 0) == 0) {
                record.exceptionReason = line.substr(7);
            } else if (line == "FRAMES") {
                while (std::getline(stream, line) && line != "END") record.frames.push_back(line);
                // A record cut off while it was being written has no END line, stays incomplete,
                // and the search goes on to the next marker.
                complete = line == "END";
                break;
            }
        }
        // A signal number that is not in the table leaves `signal` empty, so such a record does
        // not count unless it is an exception.
        if (complete && (record.signal || record.exception)) found = std::move(record);
        at = content.find("CVCRASH 1\nBLOCK ", at + 1);
    }
    // Written only as a process ends by a crash: bytes without a whole record are a damaged one.
    if (!found && !content.empty()) {
        fs::setAsideDamaged(recordPath, "crash capture", "no whole record in it");
    } else if (remove) {
        // Emptied instead of deleted, so a client that has the file open for appending goes on
        // writing to the same file.
        std::ofstream truncate(recordPath, std::ios::binary | std::ios::trunc);
    }
    return found;
}

}  // namespace platform::crash
