// Writes that must reach the disk before the process ends (settings, indexes kept in memory).
// They run from the exit handlers of a normal exit; a program that leaves without exit handlers
// (std::_Exit) runs them itself with runExitFlushes() first.
#pragma once

#include <functional>

namespace platform {

// Adds a flush; flushes run in the reverse order of their adding, each under its own locks.
void addExitFlush(std::function<void()> flush);
// Runs every flush added so far. Safe to call more than once: a flush writes only what changed.
void runExitFlushes();

}  // namespace platform
