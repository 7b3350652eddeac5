#include "platform/media/video_frames.h"

#include <algorithm>
#include <cstring>

#include "platform/media/decode_session.h"
#include "platform/media/libav_log.h"

namespace platform {

namespace {

// One pass over the bytes: seeks near the time first when `seek` is set.
VideoFrame decodeFrom(std::span<const std::uint8_t> bytes, std::int64_t total, double seconds, bool seek) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    const media_decode::ByteSource source{
        [bytes, size](std::int64_t offset, std::uint8_t* into, std::size_t wanted) -> std::size_t {
            if (offset < 0 || offset >= size) return 0;
            const auto n = std::min<std::size_t>(wanted, static_cast<std::size_t>(size - offset));
            std::memcpy(into, bytes.data() + offset, n);
            return n;
        },
        // What is held is all there is to read: its end is the end of this pass.
        [size, total] { return std::pair{size, std::max(total, size)}; }};
    media_decode::Session session;
    session.input = &source;
    session.wholeOnly = true;
    if (!session.open()) return {};
    if (seek && seconds > 0) session.seekTo(seconds);   // else read from the start
    const std::atomic<bool> never{false};
    session.decodeTo(std::max(seconds, 0.0), never);
    VideoFrame frame;
    frame.image = session.shownImage();
    if (!frame.image) return {};
    frame.time = session.shownTime;
    if (session.haveNext) frame.until = session.nextTime;
    return frame;
}

}  // namespace

VideoFrame decodeVideoFrame(std::span<const std::uint8_t> bytes, std::int64_t total, double seconds) {
    media_log::silence();
    if (bytes.empty()) return {};
    auto frame = decodeFrom(bytes, total, seconds, true);
    // A seek can land past what a partly loaded file holds: read it from the start instead.
    if (!frame.image && seconds > 0) frame = decodeFrom(bytes, total, seconds, false);
    return frame;
}

}  // namespace platform
