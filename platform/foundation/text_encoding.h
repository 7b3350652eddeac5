// Conversions between legacy text encodings and Unicode on ICU.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// GB 18030 bytes as UTF-16; nullopt when the bytes are not valid GB 18030.
std::optional<std::u16string> gb18030ToUtf16(std::string_view bytes);

}  // namespace platform::text
