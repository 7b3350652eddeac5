/*
 * Keeps a process-wide list of closures and runs them newest first, from an exit handler
 * registered when the list is first used.
 */
#include "exit_flush.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct ExitFlushes {
    std::mutex mutex;
    std::vector<std::function<void()>> flushes;
};

ExitFlushes& exitFlushes() {
    static auto* const registry = [] {
        auto* made = new ExitFlushes;   // never destroyed: used while the process exits
        std::atexit(&runExitFlushes);
        return made;
    }();
    return *registry;
}

}  // namespace

void addExitFlush(std::function<void()> flush) {
    if (!flush) return;
    auto& registry = exitFlushes();
    std::lock_guard lock(registry.mutex);
    registry.flushes.push_back(std::move(flush));
}

void runExitFlushes() {
    auto& registry = exitFlushes();
    std::vector<std::function<void()>> flushes;
    {
        std::lock_guard lock(registry.mutex);
        // Copied so that the flushes run unlocked and may call addExitFlush() themselves; one
        // added then waits for the next run.
        flushes = registry.flushes;
    }
    for (auto it = flushes.rbegin(); it != flushes.rend(); ++it) (*it)();
}

}  // namespace platform
