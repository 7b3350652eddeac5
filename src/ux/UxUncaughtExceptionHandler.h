// Crash capture of the agent. It registers with the platform's crash dispatcher (which chains to the
// other crash captures and to the previous handlers) a block of the session facts, kept up to date
// beforehand; on a crash the dispatcher writes only a raw record. The next installation turns a
// record left with a session into an exception line in the exception cache, which the next
// successful handshake sends. The facts of the application's own image end every stack text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ux/Utilities/UXStringUtil.h"

struct UXImageFacts {
    UXText image_name, image_base_address, slide_address, binary_uuid, cpu_arch;
};

class UxUncaughtExceptionHandler {
public:
    // The facts of one image from its Mach-O header (reading at most `size` bytes from `header`):
    // none for an unknown magic.
    static std::optional<UXImageFacts> factsFromHeader(const std::uint8_t* header, std::size_t size,
                                                       const std::string& path, std::uint64_t headerAddress);
    static std::string cpuArchName(std::int32_t cpuType, std::int32_t cpuSubtype);
    // The signal names by the original platform's numbers (6, 10, 8, 4, 11, 5).
    static UXText signalName(int originalNumber);

    // The process-wide facts (replaced as a whole), and the facts of the running program.
    static void setImageFacts(UXImageFacts facts);
    static void loadMainImageFacts();
    static UXText getCpuArch();
    static UXText getImageName();
    static UXText getSlideAddress();
    static UXText getBinaryUuid();
    static UXText getImageBaseAddress();
    // The symbolised frames of the current call stack.
    static std::vector<std::string> backtrace();

    // Stores the last run's crash (when it had a session) and registers with the dispatcher.
    static bool install();
    static bool isInstalled();
    // Puts the current session facts in the block the dispatcher writes on a crash.
    static void updateSessionFacts();
    static std::string recordPath();
};

// The installation operation the launch sequence runs.
void InstallUncaughtExceptionHandler();

class UXExceptionHandler {
public:
    // A debug line about an exception the agent's own code caught.
    static void logException(const std::string& what, const std::string& object, const std::string& selector);
};
