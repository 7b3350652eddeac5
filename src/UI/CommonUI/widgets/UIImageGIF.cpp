/*
 * Puts interceptors in front of the platform's image constructors for data and for files, each
 * trying the animated GIF decoder first and passing on what is not an animation. enableGif also
 * loads the image view hooks, which play the images made here. The two isGIF tests work without
 * it, as they call the decoder directly.
 */
#include "UI/CommonUI/widgets/UIImageGIF.h"

#include <mutex>

#include "UI/CommonUI/widgets/UIImageViewGIF.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"

using platform::Image;
using platform::Interceptors;

namespace {

struct GifConstructors {
    std::mutex mutex;
    bool enabled = false;
};

GifConstructors& gifConstructors() {
    // Allocated once and never destroyed, so the lock remains usable while the process exits.
    static auto* installed = new GifConstructors;
    return *installed;
}

// The animated-GIF image when the bytes are a GIF of more than one frame; null otherwise.
Image animatedGifOf(std::span<const std::uint8_t> bytes, double scale) {
    Image gif = Image::animatedGIF(bytes, scale);
    return gif.frameCount() > 1 ? gif : Image();
}

}  // namespace

bool UIImageGIF::enableGif() {
    auto& installed = gifConstructors();
    // Held to the end of the function, so a second caller waits until both interceptors are in
    // place before it gets false.
    std::lock_guard lock(installed.mutex);
    if (installed.enabled) return false;
    installed.enabled = true;
    // Image views play what these constructors make.
    UIImageViewGIF::load();

    using Scope = Interceptors::Scope;
    using FromData = Image(std::span<const std::uint8_t>, double);
    using FromFile = Image(const std::string&);
    Interceptors::install<FromData>(
        std::string(Image::kClassName), "UIImage::imageWithData", Scope::ExactClass,
        [](std::span<const std::uint8_t> bytes, double scale, const Interceptors::Next<FromData>& next) {
            if (Image gif = animatedGifOf(bytes, scale)) return gif;
            // A null result above means no animation, and the call goes on with its arguments
            // unchanged.
            return next(bytes, scale);
        });
    Interceptors::install<FromFile>(
        std::string(Image::kClassName), "UIImage::imageWithContentsOfFile", Scope::ExactClass,
        [](const std::string& path, const Interceptors::Next<FromFile>& next) {
            if (Image gif = Image::animatedGIFFromFile(path); gif.frameCount() > 1) return gif;
            return next(path);
        });
    return true;
}

// Decodes the data and drops the image, so the scale of 1 has no bearing on the answer.
bool UIImageGIF::isGIFWithData(std::span<const std::uint8_t> data) { return !animatedGifOf(data, 1).isNull(); }

bool UIImageGIF::isGIFWithPath(const std::string& path) {
    const auto bytes = platform::fs::readFile(path);
    return bytes && isGIFWithData(*bytes);
}
