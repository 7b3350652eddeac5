// gzip streams (zlib with its gzip wrapper, window bits 31).
#pragma once

#include <optional>
#include <span>

#include "platform/foundation/value.h"

namespace platform {

// The bytes gzip-compressed at zlib's default level; nullopt only when zlib fails.
std::optional<Data> gzipCompress(std::span<const std::uint8_t> bytes);
// The bytes of one gzip stream; nullopt when the input is not a whole, valid stream.
std::optional<Data> gzipDecompress(std::span<const std::uint8_t> bytes);

}  // namespace platform
