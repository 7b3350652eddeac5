// Crash capture: one dispatcher for the fatal signals and the uncaught-exception slot, shared by
// every client that wants a crash record. Signals are named, not numbered (Linux numbers differ from
// the original platform's: its 10 is the bus error). Each client registers a record file, opened at
// registration, and a block of text prepared beforehand; on a crash the handler writes, with
// write(2) only, the block, what happened and a backtrace to every client's file, then passes the
// signal on to the handler that was installed before the dispatcher (or the default action). The
// clients compose their logs from the records at the next start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crash {

enum class Signal { Abort, IllegalInstruction, SegmentationFault, FloatingPointError, BusError, BrokenPipe, Trap };

const std::vector<Signal>& allSignals();
std::string_view signalName(Signal signal);   // "abort", "bus error", ...
int linuxNumber(Signal signal);
// The number the original platform gives the signal (abort 6, illegal instruction 4, segmentation
// fault 11, floating-point error 8, bus error 10, broken pipe 13, trap 5).
int originalNumber(Signal signal);
std::optional<Signal> signalOfLinuxNumber(int number);

using ClientId = int;
inline constexpr int kMaxClients = 8;

// Opens (creating, 0600) the record file for appending and installs the dispatcher for the named
// signals when not yet installed. Returns none when the file cannot be opened or all slots are
// taken. `block` is written first in each record.
std::optional<ClientId> registerClient(const std::string& recordPath, std::string block);
// Replaces a client's block (for example when its facts change).
void updateBlock(ClientId client, std::string block);
// Closes the client's file; the dispatcher stays installed for the others.
void unregisterClient(ClientId client);

// Whether the dispatcher is the process's handler of every named signal (installs it again for
// those where it is not, and answers whether it had to).
bool ensureInstalled();
bool isInstalled();
// Signals handled so far by this process (at most 10 are recorded).
int handledSignalCount();

// A record left by a crash, as read back at the next start.
struct Record {
    std::string block;
    bool exception = false;          // an uncaught exception
    std::string exceptionName;       // for an exception
    std::string exceptionReason;
    std::optional<Signal> signal;    // for a signal
    int linuxSignalNumber = 0;
    std::vector<std::string> frames; // one line per frame, outermost last
};

// Reads the record file; none when it holds no complete record. `remove` empties it afterwards.
std::optional<Record> readRecord(const std::string& recordPath, bool remove);

}  // namespace platform::crash
