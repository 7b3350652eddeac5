#pragma once
// Bytes in memory read by libavformat through a custom I/O context, as if they were the whole input:
// the bytes fetched so far of a longer stream, whose whole length libavformat is told.
// Include after libavformat's headers, in the media sources only.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::media_input {

struct MemoryInput {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t total;   // the whole length when known, else size
    std::int64_t pos = 0;
};

inline int readInput(void* opaque, std::uint8_t* buffer, int wanted) {
    auto& in = *static_cast<MemoryInput*>(opaque);
    if (in.pos >= in.size) return AVERROR_EOF;
    const auto n = static_cast<int>(std::min<std::int64_t>(wanted, in.size - in.pos));
    std::memcpy(buffer, in.data + in.pos, static_cast<std::size_t>(n));
    in.pos += n;
    return n;
}

inline std::int64_t seekInput(void* opaque, std::int64_t offset, int whence) {
    auto& in = *static_cast<MemoryInput*>(opaque);
    if (whence & AVSEEK_SIZE) return in.total;
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target = in.pos + offset;
    else if (whence == SEEK_END) target = in.total + offset;
    if (target < 0) return -1;
    in.pos = std::min(target, in.size);
    return in.pos;
}

}  // namespace platform::media_input
