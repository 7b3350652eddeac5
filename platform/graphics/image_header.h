// An image's pixel size and orientation read from the header of its encoded bytes, without
// decoding the pixels: PNG (IHDR), GIF (logical screen) and JPEG (the frame header and the EXIF
// orientation). Image::decode reads everything; this reads a few hundred bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/image.h"

namespace platform {

struct ImageHeader {
    ImageType type = ImageType::Unknown;
    int pixelWidth = 0;    // the stored bitmap, before orientation
    int pixelHeight = 0;
    ImageOrientation orientation = ImageOrientation::Up;
};

// The orientation an EXIF block (or JPEG bytes holding one) states; up without one.
ImageOrientation exifOrientationOf(std::span<const std::uint8_t> bytes);

// None for other types and for damaged or cut headers.
std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes);
// The same from a file (mapped, not read whole).
std::optional<ImageHeader> readImageHeaderOfFile(const std::string& path);

}  // namespace platform
