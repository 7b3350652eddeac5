/*
 * Picks a parser by the type probeImageType finds, then reads width and height straight from the
 * encoded bytes. PNG and GIF keep them at fixed offsets, while a JPEG must be walked segment by
 * segment until its frame header. During that walk an APP1 segment goes through libexif for the
 * orientation. Sizes of zero or below give no header, so a returned one has positive dimensions.
 * The file variant maps the file and runs the same code over the mapping.
 */
#include "platform/graphics/image_header.h"

#include <libexif/exif-data.h>

#include "platform/foundation/file_manager.h"

namespace platform {

namespace {

std::uint32_t headerBig16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t headerBig32(const std::uint8_t* p) { return (headerBig16(p) << 16) | headerBig16(p + 2); }

}  // namespace

// The value is read before exif_data_unref because the entry belongs to the EXIF data. A missing
// tag, another format or a short entry leaves it at 1, which is Up.
ImageOrientation exifOrientationOf(std::span<const std::uint8_t> app1) {
    ExifData* exif = exif_data_new_from_data(app1.data(), static_cast<unsigned int>(app1.size()));
    if (!exif) return ImageOrientation::Up;
    int value = 1;
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
        value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    // Indexed by the EXIF value, which counts from 1, so slot 0 is a filler. A value of 6, for
    // example, gives Right, and 8 gives Left.
    static constexpr ImageOrientation kByExif[] = {
        ImageOrientation::Up,           ImageOrientation::Up,          ImageOrientation::UpMirrored,
        ImageOrientation::Down,         ImageOrientation::DownMirrored, ImageOrientation::LeftMirrored,
        ImageOrientation::Right,        ImageOrientation::RightMirrored, ImageOrientation::Left};
    return value >= 1 && value <= 8 ? kByExif[value] : ImageOrientation::Up;
}

namespace {

std::optional<ImageHeader> headerOfJpeg(std::span<const std::uint8_t> b) {
    ImageHeader header;
    header.type = ImageType::JPEG;
    // Starts behind the two-byte start marker. The loop condition guarantees a marker and its
    // length field, four bytes in all, before either is read.
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        // Extra 0xFF bytes may pad a marker, so this moves on by one byte and tries again.
        if (marker == 0xFF) { ++i; continue; }
        // These markers stand alone without a length field; reading one would take the following
        // bytes for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;   // no frame header before the scan
        // The length counts its own two bytes but not the marker, hence the minimum of 2 here and
        // the step of 2 + length below.
        const std::size_t length = headerBig16(&b[i + 2]);
        if (length < 2 || i + 2 + length > b.size()) return std::nullopt;
        const std::uint8_t* segment = &b[i + 4];
        if (marker == 0xE1 && length >= 8) {
            // The slice runs from the start of the JPEG to the end of this segment. An orientation
            // placed after the frame header is not seen, since the walk returns there.
            header.orientation = exifOrientationOf(b.first(i + 2 + length));
        }
        // C4, C8 and CC lie within the frame range but are not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes cover the length, one precision byte, the height and the width, in that
            // order.
            if (length < 7) return std::nullopt;
            header.pixelHeight = static_cast<int>(headerBig16(segment + 1));
            header.pixelWidth = static_cast<int>(headerBig16(segment + 3));
            if (header.pixelWidth <= 0 || header.pixelHeight <= 0) return std::nullopt;
            return header;
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes) {
    switch (probeImageType(bytes)) {
        case ImageType::PNG: {
            // Signature (8), IHDR length and name (8), width, height.
            if (bytes.size() < 24 || headerBig32(&bytes[12]) != 0x49484452) return std::nullopt;
            // A width or height of 2^31 or more turns negative in the cast and is rejected by the
            // check below.
            ImageHeader header{ImageType::PNG, static_cast<int>(headerBig32(&bytes[16])),
                               static_cast<int>(headerBig32(&bytes[20])), ImageOrientation::Up};
            if (header.pixelWidth <= 0 || header.pixelHeight <= 0) return std::nullopt;
            return header;
        }
        case ImageType::GIF: {
            if (bytes.size() < 10) return std::nullopt;
            // GIF stores these little-endian: bytes 0x40 0x01 give 320.
            ImageHeader header{ImageType::GIF, bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8),
                               ImageOrientation::Up};
            if (header.pixelWidth <= 0 || header.pixelHeight <= 0) return std::nullopt;
            return header;
        }
        case ImageType::JPEG: return headerOfJpeg(bytes);
        default: return std::nullopt;
    }
}

std::optional<ImageHeader> readImageHeaderOfFile(const std::string& path) {
    const auto mapped = fs::mapFile(path);
    if (!mapped) return std::nullopt;
    // The span borrows the mapping, which lives until the return; the header holds plain values
    // and outlives it.
    return readImageHeader(std::span(mapped->bytes(), mapped->size()));
}

}  // namespace platform
