// Process-wide re-entrant locks named by text: every call with the same name gives the same lock, for
// the life of the process, on any thread.
#pragma once

#include <mutex>
#include <string_view>

namespace platform {

std::recursive_mutex& namedLock(std::string_view name);

}  // namespace platform
