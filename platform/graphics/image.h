// Images: immutable bitmaps (RGBA8, premultiplied alpha) with a scale factor (pixels per point)
// and an orientation; animated images carry their frames, durations and loop count. Image is a
// cheap handle on shared pixels; copies may be used from any thread. A default Image is null.
//
// The constructors from data and from files run through the hooks "UIImage::imageWithData"
// (Image(std::span<const std::uint8_t>, double)) and "UIImage::imageWithContentsOfFile"
// (Image(const std::string&)), receiver class "UIImage". An image of the animated-GIF kind comes
// only from animatedGIF(): image views that know the kind play it; to the rest it is its first frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The platform's codes, which the app stores and compares.
enum class ImageOrientation {
    Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5, LeftMirrored = 6, RightMirrored = 7
};

enum class ImageType { Unknown, PNG, JPEG, GIF, TIFF, WebP };
// The type of encoded image bytes, from their signature.
ImageType probeImageType(std::span<const std::uint8_t> bytes);

enum class ImageResizingMode { Tile, Stretch };

// Premultiplied RGBA bytes, row after row without padding.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class Image {
public:
    // The receiver class of the constructors' hooks.
    static constexpr std::string_view kClassName = "UIImage";

    Image() = default;
    explicit operator bool() const { return rep_ != nullptr; }
    bool isNull() const { return rep_ == nullptr; }
    // The same image (not a copy of equal pixels); two null images are the same.
    bool isSame(const Image& other) const { return rep_ == other.rep_; }
    bool isAnimatedGIF() const;

    // Decodes PNG, JPEG (with its EXIF orientation) or GIF (every frame); a null image for other,
    // damaged or oversized input. `scale` is the pixels per point of the result.
    static Image decode(std::span<const std::uint8_t> bytes, double scale = 1);
    // Reads and decodes a file; a name ending in "@2x" or "@3x" before the extension gives that scale.
    static Image fromFile(const std::string& path);
    // An image of the animated-GIF kind with every frame of GIF bytes (one frame for a still GIF);
    // null for other, damaged or oversized input.
    static Image animatedGIF(std::span<const std::uint8_t> bytes, double scale = 1);
    // The same from a file, with the scale its name states; null without reading the whole file
    // when it does not start as a GIF.
    static Image animatedGIFFromFile(const std::string& path);
    // A bundle image by name, cached: "name" or "name.ext"; without an extension "png" is meant.
    // The variant for the screen scale ("name@2x.png") is tried first, then the others, then the
    // plain name. Null when none exists. Found and missing names alike are looked up in the bundle
    // once (it does not change while the app runs); from any thread.
    static Image named(std::string_view name);
    // The names named() was asked for and found no image for since the last call, sorted, each once;
    // the record is cleared.
    static std::vector<std::string> takeMissingNames();
    // Whether named() finds an image for the name; a probe with a fallback, which records no miss.
    static bool hasNamed(std::string_view name);
    // The screen's pixels per point, which named() prefers (2 until set).
    static void setScreenScale(double scale);
    static Image fromColor(Color color, Size size, double scale = 1);
    static Image fromPixels(const PixelBuffer& pixels, double scale = 1);
    // Shares the surface (ARGB32); used by the drawing context.
    static Image fromSurface(cairo_surface_t* surface, double scale);

    // In points, with the orientation applied.
    Size size() const;
    double scale() const;
    ImageOrientation orientation() const;
    // The stored bitmap, before orientation.
    int pixelWidth() const;
    int pixelHeight() const;

    // The same pixels under another scale or orientation.
    Image withScale(double scale) const;
    Image withOrientation(ImageOrientation orientation) const;
    // The pixels drawn upright (orientation Up); the image itself when it is up already.
    Image normalized() const;

    // Drawn into a new bitmap of `size` points at `scale`.
    Image scaled(Size size, double scale = 1) const;
    // The part within `rect` (in points of the upright image), at the image's scale.
    Image cropped(const Rect& rect) const;
    // Turned by an angle (positive turns clockwise on screen) within the bounding box of the
    // turned rectangle, at the image's scale; the uncovered corners are transparent.
    Image rotated(double radians) const;

    // Resizable drawing: caps keep their size, the middle is tiled or stretched.
    Image resizable(const EdgeInsets& capInsets, ImageResizingMode mode = ImageResizingMode::Tile) const;
    bool isResizable() const;
    EdgeInsets capInsets() const;
    ImageResizingMode resizingMode() const;

    // Animation: a still image has one frame (itself) and no duration.
    std::size_t frameCount() const;
    Image frame(std::size_t index) const;
    double frameDuration(std::size_t index) const;   // seconds
    double duration() const;                         // all frames
    int loopCount() const;                           // 0: forever

    // Encodings of the upright pixels; empty for a null image. JPEG has no alpha: transparent
    // pixels come out black. `quality` runs from 0 (smallest) to 1 (best).
    std::vector<std::uint8_t> encodePNG() const;
    std::vector<std::uint8_t> encodeJPEG(double quality) const;
    // cropped(rect).encodeJPEG(quality), read in place from the upright pixels without the copy.
    std::vector<std::uint8_t> encodeJPEG(double quality, const Rect& rect) const;
    bool writePNG(const std::string& path) const;

    // Pixels of the upright image.
    PixelBuffer pixels() const;
    // One pixel of the stored bitmap (x, y in pixels), not premultiplied; clear when outside.
    Color pixelColor(int x, int y) const;

    // The bitmap, for drawing (shared; never written).
    cairo_surface_t* surface() const;

private:
    struct Rep;
    // The constructors' own bodies; `animatedKind` makes GIF bytes an animated-GIF image.
    static Image decodeImage(std::span<const std::uint8_t> bytes, double scale, bool animatedKind);
    static Image decodeFile(const std::string& path);
    // named() without recording a miss.
    static Image lookUpNamed(std::string_view name);
    explicit Image(std::shared_ptr<const Rep> rep) : rep_(std::move(rep)) {}
    std::shared_ptr<const Rep> rep_;
};

}  // namespace platform
