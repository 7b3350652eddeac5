// Image and drawing helpers of the screens: colour-filled and progress images, bundle images by
// name, scaling, tiling, grey copies, rotation by an orientation text, orientation fixing, view
// snapshots, rounded rectangles, a bottom-to-top gradient, and text drawing and measuring. Sizes are
// in points; the "screen scale" is the main screen's pixels per point. Images are values, usable
// from any thread; the operations on views belong to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/graphics/text_layout.h"

namespace platform {
class GraphicsContext;
namespace ui {
class View;
}
}  // namespace platform

class UIUtil {
public:
    UIUtil() = delete;

    // The bundle file of that name (with its extension) read afresh, else the cached named image.
    // Every ".<extension>" is taken out of the name before the bundle lookup ("a.png.png" -> "a").
    static platform::Image imageWithName(std::string_view name);
    // Drawn at the screen scale (at least 1).
    static platform::Image imageWithColor(platform::Color color, platform::Size size);
    // 2 × 2 points of the colour, stretched with left and top caps of 1.
    static platform::Image stretchableImageWithColor(platform::Color color);
    // The bar colour from the left up to width × progress, the background colour for the rest.
    static platform::Image progressImageWitchColor(platform::Color barColor, platform::Color backgroundColor,
                                                   platform::Size size, double progress);
    // Scaled down (never up) at scale 1 to fit `maxSize`, keeping its shape; the image itself when it
    // fits or has no width or height.
    static platform::Image scaleImage(const platform::Image& image, platform::Size maxSize);
    // Tiles of the image at its size from the top left, each upside down, over `size`.
    static platform::Image tileImage(const platform::Image& image, platform::Size size);
    // An opaque grey copy at the image's whole-number size (transparency turns black); null when that
    // size is empty.
    static platform::Image getGrayImage(const platform::Image& image);

    // Turns the image by a rotation text such as "Rotate 90 CW": by the number after the first
    // "Rotate", clockwise when the text holds "CW" anywhere, else counter-clockwise. The image as it
    // is when the text is none, blank, has no "Rotate" or nothing after it.
    static platform::Image rotateImgWithAngleOriImg(std::optional<std::string_view> rotation,
                                                    const platform::Image& image);
    static platform::Image rotateImgWithAngleImgData(std::optional<std::string_view> rotation,
                                                     std::span<const std::uint8_t> imageData);
    static platform::Image fixOrientation(const platform::Image& image);
    // The orientation code mirrored vertically (0 <-> 5, 1 <-> 4, 2 <-> 7, 3 <-> 6); 0 for others.
    static std::int64_t getMirrorOrientation(std::int64_t orientation);

    // The view's layer rendered at its frame size: at scale 1, or (not opaque) at the screen scale.
    static platform::Image imageFromView(platform::ui::View& view);
    static platform::Image highDefinitionImageFromView(platform::ui::View& view);
};

// UIImage(RoundRect): the image clipped to a rounded rectangle of oval corners, at its whole-number
// size and scale 1.
platform::Image imageWithImage(const platform::Image& image, platform::Size roundrectSize);

// UIImage(ImageExtension), at scale 1. Scaling fits the target height when the image is wider than
// tall and taller than the target, else the target width; nothing is cropped. Null (logged) when
// the image has no size.
platform::Image imageByScalingAndCroppingForSize(const platform::Image& image, platform::Size targetSize);
platform::Image imageRotatedByRadians(const platform::Image& image, double radians);
// Within the bounding box of the turned image; positive angles turn it clockwise.
platform::Image imageRotatedByDegrees(const platform::Image& image, double degrees);

// UIImage(fixOrientation): an upright copy at the size in points and scale 1; the image itself when
// it is upright or null.
platform::Image fixOrientation(const platform::Image& image);

// A rounded rectangle of corner radius r: from (minX + r, minY), the corners clockwise.
platform::Path createRoundedRectPath(const platform::Rect& rect, double radius);
// Adds a rounded rectangle with oval corners to the context's path (a plain rectangle when either
// oval size is 0).
void addRoundedRectToPath(platform::GraphicsContext& context, const platform::Rect& rect, double ovalWidth,
                          double ovalHeight);
// Clips to the current path when there is one, moves the origin to the rectangle's (both stay in
// force) and fills a gradient from its bottom (first colour) to its top: `count` colours of RGBA
// components and their locations (spread evenly when none are given).
void fillLinearGradient(platform::GraphicsContext& context, const platform::Rect& rect,
                        std::span<const double> components, std::span<const double> locations, std::size_t count);

// NSString(text): draws in the rectangle with the line-break mode and alignment, in the font and
// colour when given (else Helvetica 12 in black); measures within a size (zero without a font).
void drawForIOS7InRect(std::string_view text, platform::GraphicsContext& context, const platform::Rect& rect,
                       std::optional<platform::Font> font, platform::LineBreakMode lineBreakMode,
                       platform::TextAlignment alignment, std::optional<platform::Color> textColor);
platform::Size sizeForIOS7WithFont(std::string_view text, std::optional<platform::Font> font,
                                   platform::Size constrainedSize);
