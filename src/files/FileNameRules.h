// The names a file or folder may take in the cloud, checked before a rename or a new folder is sent
// so that a refused name is said at once and nothing is changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace file_names {

// The longest name, in characters, that a download can keep on the device's file system.
inline constexpr std::size_t kMaxNameCharacters = 255;

// Why the name cannot be used, as the toast says it; nothing when it can. A new folder's blank
// name and a file's have their own words.
std::optional<std::string> refusal(const std::string& name, bool folder);

}  // namespace file_names
