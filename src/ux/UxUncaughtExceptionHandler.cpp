#include "ux/UxUncaughtExceptionHandler.h"

#include <execinfo.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/foundation/crash_capture.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/loaded_images.h"
#include "platform/foundation/sandbox.h"
#include "ux/ApiManager.h"
#include "ux/UXRecordCache.h"
#include "ux/UedApplicationData.h"
#include "ux/Utilities/UXLogger.h"

namespace {

std::mutex gMutex;
UXImageFacts gFacts;
std::optional<platform::crash::ClientId> gClient;

std::string hex64(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string uuidText(const std::uint8_t* bytes) {
    char text[40];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint32_t read32(const std::uint8_t* at, bool swap) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return swap ? __builtin_bswap32(value) : value;
}

std::uint64_t read64(const std::uint8_t* at, bool swap) {
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return swap ? __builtin_bswap64(value) : value;
}

// The session facts a crash record carries, one "name=value" line each.
const char* const kSessionFacts[] = {"sessionId", "userId", "pageMark", "pageName", "imei", "mac", "apmid", "createTime"};

std::string sessionBlock() {
    auto& s = UedApplicationData::getInstance();
    const UXText values[] = {s.sessionId(), s.userId(), s.pageMark(), s.pageName(),
                             s.imei(),      s.mac(),    s.apmid(),    s.createTime()};
    std::string block = "ux-session\n";
    for (std::size_t i = 0; i < std::size(kSessionFacts); ++i)
        if (values[i]) block += std::string(kSessionFacts[i]) + "=" + UXStringUtil::getString(values[i], "") + "\n";
    return block;
}

std::map<std::string, std::string> parseBlock(const std::string& block) {
    std::map<std::string, std::string> facts;
    std::size_t start = 0;
    while (start < block.size()) {
        auto end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        if (const auto eq = line.find('='); eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return facts;
}

std::string originalSignalName(platform::crash::Signal signal) {
    const auto name = UxUncaughtExceptionHandler::signalName(platform::crash::originalNumber(signal));
    return name.value_or("SIGPIPE");
}

// Turns the last run's record into an exception line, with the session facts of the crash.
void storePendingCrash() {
    const auto record = platform::crash::readRecord(UxUncaughtExceptionHandler::recordPath(), true);
    if (!record) return;
    const auto facts = parseBlock(record->block);
    const auto fact = [&](const char* name) -> UXText {
        const auto it = facts.find(name);
        return it == facts.end() ? UXText() : UXText(it->second);
    };
    if (UXStringUtil::isBlank(fact("sessionId"))) return;   // no session then: not recorded
    UXException exception;
    if (record->signal) {
        exception.name = "signalRaisedException";
        exception.reason = "Application received signal " + originalSignalName(*record->signal);
    } else {
        exception.name = record->exceptionName;
        exception.reason = record->exceptionReason;
    }
    exception.callStackSymbols = record->frames;
    if (exception.callStackSymbols.empty()) exception.callStackSymbols.push_back("(no frames)");
    AppException line = ApiManager::exceptionRecord(exception);
    line.userId = fact("userId");
    line.pageMark = fact("pageMark");
    line.pageName = fact("pageName");
    line.imei = fact("imei");
    line.mac = fact("mac");
    line.apmid = fact("apmid");
    line.createTime = fact("createTime");
    ExceptionDao dao;
    dao.insertExceptionRecord(line.description());
}

}  // namespace

std::string UxUncaughtExceptionHandler::cpuArchName(std::int32_t cpuType, std::int32_t cpuSubtype) {
    switch (cpuType) {
        case 7: return "i386";
        case 12:
            return cpuSubtype == 6 ? "armv6" : cpuSubtype == 9 ? "armv7" : cpuSubtype == 11 ? "armv7s" : "arm-unknow";
        case 18: return "powerpc";
        case 0x1000007: return "x86_64";
        case 0x100000C: return "arm64";
        default: return "???";
    }
}

UXText UxUncaughtExceptionHandler::signalName(int originalNumber) {
    static const std::map<int, std::string> kNames = {{6, "SIGABRT"}, {10, "SIGBUS"}, {8, "SIGFPE"},
                                                      {4, "SIGILL"},  {11, "SIGSEGV"}, {5, "SIGTRAP"}};
    const auto it = kNames.find(originalNumber);
    return it == kNames.end() ? UXText() : UXText(it->second);
}

std::optional<UXImageFacts> UxUncaughtExceptionHandler::factsFromHeader(const std::uint8_t* header, std::size_t size,
                                                                        const std::string& path,
                                                                        std::uint64_t headerAddress) {
    if (!header || size < 28) return std::nullopt;
    std::uint32_t magic;
    std::memcpy(&magic, header, 4);
    bool is64 = false, swap = false;
    switch (magic) {
        case 0xFEEDFACE: break;
        case 0xCEFAEDFE: swap = true; break;
        case 0xFEEDFACF: is64 = true; break;
        case 0xCFFAEDFE: is64 = swap = true; break;
        default: return std::nullopt;
    }
    UXImageFacts facts;
    facts.image_name = lastComponent(path);
    facts.image_base_address = hex64(headerAddress);
    const auto cpuType = static_cast<std::int32_t>(read32(header + 4, swap));
    const auto cpuSubtype = static_cast<std::int32_t>(read32(header + 8, swap));
    const std::uint32_t commands = read32(header + 16, swap);
    std::size_t offset = is64 ? 32 : 28;
    for (std::uint32_t i = 0; i < commands && offset + 8 <= size; ++i) {
        const std::uint32_t command = read32(header + offset, swap);
        const std::uint32_t commandSize = read32(header + offset + 4, swap);
        if (commandSize < 8 || offset + commandSize > size) break;
        const std::uint8_t* body = header + offset;
        if ((command == 0x19 || command == 0x1) && commandSize >= 32 && std::strncmp(reinterpret_cast<const char*>(body + 8), "__TEXT", 16) == 0) {
            if (command == 0x19 && commandSize >= 32) {
                facts.slide_address = hex64(read64(body + 24, swap));
            } else {
                char text[16];
                std::snprintf(text, sizeof text, "0x%08x", read32(body + 24, swap));
                facts.slide_address = std::string(text);
            }
        } else if (command == 0x1B && commandSize == 24) {
            facts.binary_uuid = uuidText(body + 8);
        }
        offset += commandSize;
    }
    facts.cpu_arch = cpuArchName(cpuType, cpuSubtype);
    return facts;
}

void UxUncaughtExceptionHandler::setImageFacts(UXImageFacts facts) {
    std::lock_guard lock(gMutex);
    gFacts = std::move(facts);
}

void UxUncaughtExceptionHandler::loadMainImageFacts() {
    const auto images = platform::loadedImages();
    if (images.empty()) return;
    const auto& main = images.front();
    UXImageFacts facts;
    facts.image_name = lastComponent(main.path);
    facts.image_base_address = hex64(main.baseAddress);
    facts.slide_address = hex64(main.textAddress);
    if (!main.buildId.empty()) {
        std::uint8_t uuid[16] = {};
        std::memcpy(uuid, main.buildId.data(), std::min<std::size_t>(16, main.buildId.size()));
        facts.binary_uuid = uuidText(uuid);
    }
#if defined(__x86_64__)
    facts.cpu_arch = cpuArchName(0x1000007, 3);
#elif defined(__aarch64__)
    facts.cpu_arch = cpuArchName(0x100000C, 0);
#else
    facts.cpu_arch = cpuArchName(0, 0);
#endif
    setImageFacts(std::move(facts));
}

UXText UxUncaughtExceptionHandler::getCpuArch() {
    std::lock_guard lock(gMutex);
    return gFacts.cpu_arch;
}
UXText UxUncaughtExceptionHandler::getImageName() {
    std::lock_guard lock(gMutex);
    return gFacts.image_name;
}
UXText UxUncaughtExceptionHandler::getSlideAddress() {
    std::lock_guard lock(gMutex);
    return gFacts.slide_address;
}
UXText UxUncaughtExceptionHandler::getBinaryUuid() {
    std::lock_guard lock(gMutex);
    return gFacts.binary_uuid;
}

UXText UxUncaughtExceptionHandler::getImageBaseAddress() {
    std::lock_guard lock(gMutex);
    if (gFacts.slide_address && gFacts.slide_address->size() == 10 && gFacts.image_base_address &&
        gFacts.image_base_address->size() == 18)
        return "0x" + gFacts.image_base_address->substr(10);
    return gFacts.image_base_address;
}

std::vector<std::string> UxUncaughtExceptionHandler::backtrace() {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    std::vector<std::string> out;
    if (char** symbols = ::backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i) out.emplace_back(symbols[i]);
        std::free(symbols);
    }
    return out;
}

std::string UxUncaughtExceptionHandler::recordPath() {
    return platform::fs::join(platform::Sandbox::library(), "ux_crash.record");
}

bool UxUncaughtExceptionHandler::install() {
    loadMainImageFacts();
    storePendingCrash();
    std::lock_guard lock(gMutex);
    if (gClient) return true;
    platform::fs::createDirectory(platform::Sandbox::library(), true);
    gClient = platform::crash::registerClient(recordPath(), sessionBlock());
    return gClient.has_value();
}

bool UxUncaughtExceptionHandler::isInstalled() {
    std::lock_guard lock(gMutex);
    return gClient.has_value();
}

void UxUncaughtExceptionHandler::updateSessionFacts() {
    const std::string block = sessionBlock();
    std::lock_guard lock(gMutex);
    if (gClient) platform::crash::updateBlock(*gClient, block);
}

void InstallUncaughtExceptionHandler() { UxUncaughtExceptionHandler::install(); }

void UXExceptionHandler::logException(const std::string& what, const std::string& object, const std::string& selector) {
    UXLogger::debug("+[UXExceptionHandler logException:class:selector:] [Line 0] handler:" + what + "  " + object + "  " +
                    selector);
}
