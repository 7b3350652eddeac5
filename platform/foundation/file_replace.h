// Replacing a file often rewritten, cheaply.
#pragma once

#include <string>
#include <string_view>

namespace platform::fs {

// As writeAtomically() (file_manager.h), without flushing to disk: a process killed at any point
// leaves the old content or the new one whole, at the cost of the write alone. For files rewritten
// often whose last change a power cut may lose.
bool replaceWithoutFlush(const std::string& path, std::string_view text, unsigned mode = 0644);

}  // namespace platform::fs
