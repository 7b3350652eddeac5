// Names that a file system or the cloud service stores: both count the UTF-8 bytes of a name, 255 at
// most, whatever the characters (a Chinese character takes three).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stored_names {

inline constexpr std::size_t kMaxNameBytes = 255;

// The refusal of a name over the limit, for what is named ("名称", "群名称"): it says how the
// limit counts.
std::string tooLongText(std::string_view what);

// The longest start of the text of at most `bytes` bytes that ends on a whole character.
std::string utf8Prefix(std::string_view text, std::size_t bytes);

// The name under which a file of this cloud name is kept on the device: the name itself when it
// fits, else its stem cut to fit before its extension (an extension that is itself too long is cut
// with the rest).
std::string localFileName(std::string_view cloudName);

}  // namespace stored_names
