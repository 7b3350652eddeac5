// Debug output to a file: standard error reopened in append mode on a file (made 0600 when new).
#pragma once

#include <string>

namespace platform {

// False, and standard error unchanged, when the file cannot be opened.
bool redirectStandardError(const std::string& path);

}  // namespace platform
