// Pictures of a video held in memory: the frame shown at a time, decoded with libavcodec and
// converted to RGBA with libswscale. The bytes may be a prefix of the file still loading: a time
// beyond what they hold gives the last frame they do hold.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "platform/graphics/image.h"

namespace platform {

struct VideoFrame {
    Image image;           // null when there is no picture
    double time = 0;       // seconds at which the frame is shown
    double until = std::numeric_limits<double>::infinity();   // when the next frame takes over
};

// The frame shown at `seconds` (the last one that starts at or before it; the first for an earlier
// time). No image for bytes without a decodable video stream. `total` is the whole length of the
// input when known (-1 otherwise). Thread-safe; each call decodes afresh.
VideoFrame decodeVideoFrame(std::span<const std::uint8_t> bytes, std::int64_t total, double seconds);

}  // namespace platform
