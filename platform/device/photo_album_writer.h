// Writing into the saved-photos album of the device's photo library (the folder set with
// PhotoLibrary::setDeviceFolder): a picture drawn upright from an image and its orientation, or
// image bytes kept unchanged (an animated GIF keeps its frames), or a movie file. The completion receives the new
// asset's address, or an error of the library's domain, on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform {

class Image;
enum class ImageOrientation;

// Album write failures (the library's codes -3300 ... -3312).
inline constexpr std::int64_t kAssetsLibraryWriteFailedError = -3300;
inline constexpr std::int64_t kAssetsLibraryWriteDiskSpaceError = -3305;

class PhotoAlbumWriter {
public:
    using Completion = std::function<void(const std::optional<std::string>& assetUrl, const std::optional<Error>& error)>;

    static void writeImage(const Image& image, ImageOrientation orientation, Completion completion);
    static void writeImageData(const Data& bytes, Completion completion);
    // Copies a movie file (".mov" or ".mp4") into the album; -3302 for a file of another kind,
    // -3300 when it cannot be read.
    static void writeVideoAtPath(const std::string& path, Completion completion);

    // Test control, process-wide: while set, every write fails with this code (-3300 ... -3312).
    static void failWrites(std::optional<std::int64_t> code);
};

}  // namespace platform
