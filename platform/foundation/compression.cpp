/*
 * Compresses in one deflate call into a buffer sized beforehand, and decompresses chunk by chunk
 * because the size of the result is not known. Both give nullopt rather than partial output.
 */
#include "platform/foundation/compression.h"

#include <zlib.h>

#include <climits>

namespace platform {
namespace {
constexpr int kGzipWindowBits = 31;   // 15 bits of window, gzip wrapper
constexpr std::size_t kChunk = 16384;
}  // namespace

std::optional<Data> gzipCompress(std::span<const std::uint8_t> bytes) {
    // zlib counts the input in an unsigned int, so a larger size would be cut by the cast below.
    if (bytes.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound() gives the worst-case size, which lets a single Z_FINISH call complete the
    // stream.
    Data out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<Data> gzipDecompress(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    Data out;
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t before = out.size();
        out.resize(before + kChunk);
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(kChunk);
        result = inflate(&stream, Z_NO_FLUSH);
        // Trims the unused part of the chunk. For 20000 bytes of output the second round starts at
        // 16384, leaves 12768 unused and ends at 20000.
        out.resize(before + kChunk - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // Input cut short never reaches Z_STREAM_END, and bytes after the stream's end leave avail_in
    // above zero; both are refused.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace platform
