/*
 * Answers questions about the device from three sources: a replaceable profile, identifiers kept
 * in sandbox files, and load figures read from /proc. The profile and the remembered identifiers
 * share one mutex-guarded state; the host's machine name and processor count are cached apart from
 * it. Blank profile fields are filled in on the copy handed out, never in the stored profile. The
 * load figures keep nothing between calls.
 */
#include "device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace platform {

namespace {

constexpr const char* kIdentifierFile = ".persistent_device_id";
constexpr const char* kVendorIdentifierFile = ".vendor_id";
constexpr const char* kAdvertisingIdentifierFile = ".advertising_id";

// An identifier kept in a file of the sandbox, remembered with the path it was read or made for (the
// sandbox may move in tests).
struct StoredIdentifier {
    std::string path;
    std::string value;
};

// The mutex guards all the other fields. It is not recursive, so code holding it must not call a
// function here that locks it too, such as systemVersion or isTablet.
struct State {
    std::mutex mutex;
    DeviceProfile profile;
    StoredIdentifier device;
    StoredIdentifier vendor;
    StoredIdentifier advertising;
};

State& state() {
    static auto* s = new State;
    return *s;
}

// Read once: both are fixed for the process, and the profile is read for every request.
const std::string& hostMachine() {
    static const std::string machine = [] {
        utsname names{};
        return uname(&names) == 0 ? std::string(names.machine) : std::string();
    }();
    return machine;
}

unsigned hostProcessorCount() {
    // hardware_concurrency may return 0 when it cannot tell; at least one is reported.
    static const unsigned count = std::max(1u, std::thread::hardware_concurrency());   // reads /sys
    return count;
}

std::string systemVersion() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.profile.systemVersion;
}

// Checks the form alone: 36 characters, dashes at 8, 13, 18 and 23, hex digits of either case
// elsewhere. A trailing newline makes 37 characters and fails.
bool isUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for negative char values.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Numeric components of a version text; reading stops at the first that is not a number.
std::vector<unsigned long> versionComponents(std::string_view text) {
    std::vector<unsigned long> parts;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        unsigned long value = 0;
        // "9.3.1" gives 9, 3, 1, while "9.3b2" gives 9, 3: the character after the 3 is no dot, so
        // reading ends there.
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc()) break;
        parts.push_back(value);
        if (next == end || *next != '.') break;
        p = next + 1;
    }
    return parts;
}

// The identifier stored in `file` of the library, made and stored on first use or when the file
// holds no identifier.
std::string storedIdentifier(const char* file, StoredIdentifier State::*slot, const char* what) {
    const std::string path = fs::join(Sandbox::library(), file);
    auto& s = state();
    // Held through the file work as well, so that two threads asking for the first time cannot
    // each make a different identifier.
    std::lock_guard lock(s.mutex);
    StoredIdentifier& stored = s.*slot;
    // The remembered value counts for its own path only; when the sandbox moves, the path differs
    // and the file there is consulted.
    if (path == stored.path) return stored.value;
    std::string identifier;
    const bool unusable = fs::setAsideUnusable(path, "Device");
    if (const auto text = unusable ? std::nullopt : fs::readText(path); text && isUuid(*text)) {
        identifier = *text;
    } else {
        // What is there is no identifier (cut, emptied, written over): kept aside, a new one made.
        if (fs::exists(path)) fs::setAsideDamaged(path, "Device", std::string("not a ") + what);
        identifier = crypto::uuidString();
        // A failed write is logged but not fatal: the new identifier is still remembered below and
        // stays the same for this path while the process runs.
        if (!fs::writeAtomically(path, identifier, 0600))
            std::fprintf(stderr, "Device: cannot store the %s in %s\n", what, path.c_str());
    }
    stored.path = path;
    stored.value = identifier;
    return identifier;
}

}  // namespace

void Device::setProfile(DeviceProfile profile) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.profile = std::move(profile);
}

DeviceProfile Device::profile() {
    DeviceProfile p;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Only the copy is made under the lock. The defaults are filled in afterwards, so a later
        // setProfile with another idiom is not stuck with an earlier model name.
        p = s.profile;
    }
    if (p.model.empty()) p.model = p.idiom == DeviceIdiom::Pad ? "iPad" : "iPhone";
    if (p.machine.empty()) p.machine = hostMachine();
    // Must follow the model's default, since an empty name takes the model: a blank Pad profile
    // ends up named "iPad".
    if (p.name.empty()) p.name = p.model;
    if (p.processorCount == 0) p.processorCount = hostProcessorCount();
    return p;
}

bool Device::isTablet() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.profile.idiom == DeviceIdiom::Pad;
}

double Device::systemVersionNumber() {
    const std::string version = systemVersion();
    double value = 0;
    // Reads a decimal number, so "10.10" becomes 10.1 and ranks below "10.9"; use
    // systemVersionAtLeast to order versions.
    std::from_chars(version.data(), version.data() + version.size(), value);
    return value;
}

bool Device::systemVersionAtLeast(std::string_view version) {
    auto mine = versionComponents(systemVersion());
    auto other = versionComponents(version);
    const std::size_t size = std::max(mine.size(), other.size());
    // The shorter list is padded with zeros, so "9" and "9.0" compare equal; without it the
    // lexicographic comparison would put 9 below 9.0.
    mine.resize(size);
    other.resize(size);
    return mine >= other;
}

std::string Device::persistentIdentifier() {
    return storedIdentifier(kIdentifierFile, &State::device, "device identifier");
}

std::string Device::identifierForVendor() {
    return storedIdentifier(kVendorIdentifierFile, &State::vendor, "vendor identifier");
}

std::string Device::advertisingIdentifier() {
    return storedIdentifier(kAdvertisingIdentifierFile, &State::advertising, "advertising identifier");
}

}  // namespace platform

namespace platform {

std::optional<MemoryStatistics> Device::memoryStatistics() {
    std::ifstream in("/proc/meminfo");
    if (!in) return std::nullopt;
    std::uint64_t total = 0, free = 0, active = 0, inactive = 0;
    int found = 0;
    std::string name;
    std::uint64_t kilobytes = 0;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Lines that do not start with a word and a number are passed over. The names are compared
        // whole with their colon, so "Active(anon):" is not taken for "Active:".
        if (!(fields >> name >> kilobytes)) continue;
        if (name == "MemTotal:") total = kilobytes, ++found;
        else if (name == "MemFree:") free = kilobytes, ++found;
        else if (name == "Active:") active = kilobytes, ++found;
        else if (name == "Inactive:") inactive = kilobytes, ++found;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    // All four figures are required, as a missing one would otherwise count as zero and swell the
    // wired share.
    if (found != 4 || page <= 0) return std::nullopt;
    MemoryStatistics stats;
    stats.pageSize = static_cast<std::uint64_t>(page);
    // The file gives kilobytes: 8192 kB with 4096-byte pages is 2048 pages.
    const auto pages = [&](std::uint64_t kb) { return kb * 1024 / stats.pageSize; };
    stats.freePages = pages(free);
    stats.activePages = pages(active);
    stats.inactivePages = pages(inactive);
    const std::uint64_t used = free + active + inactive;
    // The values are unsigned, so the comparison keeps the subtraction from wrapping to a huge
    // count when the parts add up to more than the total.
    stats.wiredPages = total > used ? pages(total - used) : 0;
    return stats;
}

std::optional<std::uint64_t> Device::residentBytes() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    // statm counts in pages, with the total size first and the resident size second; hence the
    // multiplication below.
    if (!(in >> size >> resident) || page <= 0) return std::nullopt;
    return resident * static_cast<std::uint64_t>(page);
}

std::optional<double> Device::processCpuPercent() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // The process name stands in parentheses and may itself contain spaces or parentheses, so the
    // last closing one marks its end.
    const auto close = stat.rfind(')');
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || !(uptimeFile >> uptime) || ticks <= 0) return std::nullopt;
    // Fields after the name: state is the 3rd of the line, utime the 14th, stime the 15th, starttime the 22nd.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0, start = 0;
    // Counting starts at 3 because the text was cut just after the name and its following space.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 14) utime = std::strtod(field.c_str(), nullptr);
        if (index == 15) stime = std::strtod(field.c_str(), nullptr);
        if (index == 22) start = std::strtod(field.c_str(), nullptr);
    }
    // Uptime is in seconds and start in ticks since boot. With 100 ticks a second, uptime 20 and
    // start 1000, elapsed is 10 s; 200 ticks of processor time are 2 s, giving 20 percent. Several
    // busy threads can take the result above 100.
    const double elapsed = uptime - start / double(ticks);
    if (elapsed <= 0) return 0.0;
    return (utime + stime) / double(ticks) / elapsed * 100.0;
}

}  // namespace platform
