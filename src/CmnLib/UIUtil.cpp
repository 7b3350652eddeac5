/*
 * Makes new images by drawing into a bitmap context and taking its picture, and adds paths,
 * gradients and text to a context the caller passes in. Colour images share one fill helper, both
 * rotation texts and radians end in the rotation by degrees, and the rounded clip builds its
 * outline with the path function further down. No state is kept between calls. Functions that take
 * a caller's context work on its current path and transform, so the order of calls around them
 * matters.
 */
#include "CmnLib/UIUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/graphics/context.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The screen scale, at least 1.
double contextScale() { return std::max(1.0, platform::ui::Screen::main().scale()); }

// The whole number a scanner reads at the start of the text (after white space), clamped to the
// 64-bit range; 0 when there is none.
long long scanInteger(std::string_view text) {
    // The casts to unsigned char are needed because the character tests are undefined for negative
    // values, which bytes above 127 can be where char is signed.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is consumed: "-90" gives -90, while "+-5" stops at the second sign and
    // gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 still fits the maximum, and 8 does not and ends the scan at
        // the limit.
        if (value > (std::numeric_limits<long long>::max() - digit) / 10)
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Sizes computed with sines and cosines, without their last-bit noise (90 degrees gives 100, not
// 100.00000000000001, which would add a pixel).
double snap(double v) {
    const double whole = std::round(v);
    // Only noise is removed: 70.71 stays as it is, because it lies much further than 1e-9 from a
    // whole number.
    return std::abs(v - whole) < 1e-9 ? whole : v;
}

// Paints the areas in list order, so where two overlap the later one is drawn over the earlier.
Image fill(Size size, double scale, std::initializer_list<std::pair<Rect, Color>> areas) {
    GraphicsContext context(size, scale);
    for (const auto& [rect, color] : areas) {
        context.setFillColor(color);
        context.fillRect(rect);
    }
    return context.makeImage();
}

// The view's layer drawn into a transparent bitmap of its frame size.
Image snapshot(platform::ui::View& view, double scale) {
    GraphicsContext context(view.frame().size, scale);
    platform::ui::renderLayerInContext(*view.layer(), context);
    return context.makeImage();
}

}  // namespace

// --- UIUtil ---

Image UIUtil::imageWithName(std::string_view name) {
    const std::string extension = platform::fs::extension(name);
    const std::string base = platform::text::replaceAll(name, "." + extension, "");
    // A file that is found but yields no image falls through to the lookup by name as well, with
    // the full name and not the shortened one.
    if (const auto path = platform::Bundle::main().pathForResource(base, extension))
        if (Image image = Image::fromFile(*path)) return image;
    return Image::named(name);
}

Image UIUtil::imageWithColor(Color color, Size size) {
    return fill(size, contextScale(), {{Rect({0, 0}, size), color}});
}

Image UIUtil::stretchableImageWithColor(Color color) {
    // The insets are top, left, bottom and right. As the whole picture has one colour, stretching
    // it shows no seam.
    return imageWithColor(color, {2, 2}).resizable({1, 1, 0, 0}, platform::ImageResizingMode::Stretch);
}

Image UIUtil::progressImageWitchColor(Color barColor, Color backgroundColor, Size size, double progress) {
    // The progress is a fraction from 0 to 1 and is used as it comes. A width of 200 at 0.25 gives
    // a bar of 50 and a background from 50 that is 150 wide, so the two meet without overlapping.
    const double bar = size.width * progress;
    return fill(size, contextScale(),
                {{Rect(0, 0, bar, size.height), barColor}, {Rect(bar, 0, size.width - bar, size.height), backgroundColor}});
}

Image UIUtil::scaleImage(const Image& image, Size maxSize) {
    if (!image) return {};
    const Size size = image.size();
    // The test for zero sides also protects the divisions below.
    if ((size.width <= maxSize.width && size.height <= maxSize.height) || size.width == 0 || size.height == 0)
        return image;
    // The smaller ratio makes both sides fit: 400 × 200 into 100 × 100 has ratios 0.25 and 0.5, so
    // the result is 100 × 50. It is below 1 here, since at least one side is too long.
    const double factor = std::min(maxSize.width / size.width, maxSize.height / size.height);
    return image.scaled({size.width * factor, size.height * factor}, 1);
}

Image UIUtil::tileImage(const Image& image, Size size) {
    GraphicsContext context(size, contextScale());
    const Size tile = image ? image.size() : Size{};
    // Both tile sides must be positive, or the loops would never advance. A null or empty image
    // leaves the bitmap without tiles, still at the requested size.
    if (tile.width > 0 && tile.height > 0)
        for (double y = 0; y < size.height; y += tile.height)
            for (double x = 0; x < size.width; x += tile.width) {
                context.save();
                // Moving to the bottom edge of the tile and then flipping the y axis keeps the
                // tile in its own cell, from y to y + height, but upside down. Saving and
                // restoring around it lets the next tile start from the plain transform. With
                // tiles 40 wide over 100, columns start at 0, 40 and 80, and the last is cut off
                // by the bitmap's edge.
                context.translate(x, y + tile.height);
                context.scaleBy(1, -1);
                context.drawImage(image, {{0, 0}, tile});
                context.restore();
            }
    return context.makeImage();
}

Image UIUtil::getGrayImage(const Image& image) {
    if (!image) return {};
    const Size whole{std::floor(image.size().width), std::floor(image.size().height)};
    // Sides are rounded down first, so an image less than one point wide or high also ends here.
    if (whole.width <= 0 || whole.height <= 0) return {};
    GraphicsContext context(whole, 1);
    context.drawImage(image, {{0, 0}, whole});
    platform::PixelBuffer pixels = context.makeImage().pixels();
    // Over black (the grey bitmap has no alpha): the premultiplied components as they are.
    for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
        std::uint8_t* p = &pixels.rgba[i];
        // The weights add up to 1, so white stays 255 and the result fits a byte. For 200, 100, 50
        // the sum is 59.8 + 58.7 + 5.7 = 124.2, stored as 124.
        const auto grey = static_cast<std::uint8_t>(std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
        p[0] = p[1] = p[2] = grey;
        p[3] = 255;
    }
    return Image::fromPixels(pixels);
}

Image UIUtil::rotateImgWithAngleOriImg(std::optional<std::string_view> rotation, const Image& image) {
    if (!rotation || platform::text::trimWhitespaceAndNewlines(*rotation).empty()) return image;
    // The search is case-sensitive, so "rotate 90 CW" leaves the image unturned.
    const auto at = rotation->find("Rotate");
    if (at == std::string_view::npos) return image;
    const std::string_view rest = rotation->substr(at + 6);
    if (platform::text::trimWhitespaceAndNewlines(rest).empty()) return image;
    // "Rotate 90 CW" leaves " 90 CW" after the six letters of the word, which scans as 90 and is
    // passed on as +90; "Rotate 90" becomes -90. Text without a number scans as 0, and the image
    // is still redrawn at scale 1.
    const auto number = static_cast<double>(scanInteger(rest));
    return imageRotatedByDegrees(image, rotation->find("CW") != std::string_view::npos ? number : -number);
}

Image UIUtil::rotateImgWithAngleImgData(std::optional<std::string_view> rotation,
                                        std::span<const std::uint8_t> imageData) {
    // Decoding comes first whatever the text says, because the unturned decoded image is the
    // result when no rotation is asked for.
    return rotateImgWithAngleOriImg(rotation, Image::decode(imageData));
}

// The leading :: selects the free function; without it the name would mean this method, which
// would call itself endlessly.
Image UIUtil::fixOrientation(const Image& image) { return ::fixOrientation(image); }

std::int64_t UIUtil::getMirrorOrientation(std::int64_t orientation) {
    // Indexed by the code. Mirroring twice gives the code back: 6 becomes 3, and 3 becomes 6. The
    // 0 returned for codes outside the table is also the proper answer for 5.
    static constexpr std::int64_t kMirrored[] = {5, 4, 7, 6, 1, 0, 3, 2};
    return orientation >= 0 && orientation < 8 ? kMirrored[orientation] : 0;
}

Image UIUtil::imageFromView(platform::ui::View& view) { return snapshot(view, 1); }

Image UIUtil::highDefinitionImageFromView(platform::ui::View& view) {
    return snapshot(view, platform::ui::Screen::main().scale());
}

// --- Image additions ---

Image imageWithImage(const Image& image, Size roundrectSize) {
    if (!image) return {};
    const Rect whole(0, 0, std::floor(image.size().width), std::floor(image.size().height));
    GraphicsContext context(whole.size, 1);
    context.beginPath();
    addRoundedRectToPath(context, whole, roundrectSize.width, roundrectSize.height);
    context.closePath();
    // The clip must come after the outline is complete and before the drawing, as it affects only
    // what is drawn later.
    context.clip();
    context.drawImage(image, whole);
    return context.makeImage();
}

Image imageByScalingAndCroppingForSize(const Image& image, Size targetSize) {
    const Size size = image ? image.size() : Size{};
    Image scaled;
    if (size.width > 0 && size.height > 0) {
        // Only one side is made to match, the other follows the shape. For a target of 100 × 100,
        // 400 × 200 becomes 200 × 100, and 200 × 400 becomes 100 × 200. Smaller images are
        // enlarged: 50 × 50 becomes 100 × 100.
        const Size drawn = size.width > size.height && size.height > targetSize.height
                               ? Size{size.width * targetSize.height / size.height, targetSize.height}
                               : Size{targetSize.width, size.height * targetSize.width / size.width};
        scaled = image.scaled(drawn, 1);
    }
    // Reached for a null or empty image and also when the scaling itself gave nothing.
    if (!scaled) std::fprintf(stderr, "could not scale image\n");
    return scaled;
}

Image imageRotatedByRadians(const Image& image, double radians) {
    return imageRotatedByDegrees(image, radians * 180 / std::numbers::pi);
}

Image imageRotatedByDegrees(const Image& image, double degrees) {
    if (!image) return {};
    const double radians = degrees * std::numbers::pi / 180;
    const Size size = image.size();
    // Only the width and height of the turned box are used, as its position depends on turning
    // about the corner. A 100 × 50 image turned by 90 degrees needs 50 × 100.
    const Rect box = platform::AffineTransform::rotation(radians).apply(Rect({0, 0}, size));
    const Size turned{snap(box.width()), snap(box.height())};
    GraphicsContext context(turned, 1);
    // The origin goes to the middle of the bitmap before the rotation, and the image is drawn
    // centred on it, so it turns about its own centre. Rotating first would swing the offset round
    // too and move the image off the bitmap's middle.
    context.translate(turned.width / 2, turned.height / 2);
    context.rotate(radians);
    context.drawImage(image, {-size.width / 2, -size.height / 2, size.width, size.height});
    return context.makeImage();
}

Image fixOrientation(const Image& image) {
    if (!image || image.orientation() == platform::ImageOrientation::Up) return image;
    GraphicsContext context(image.size(), 1);
    // No transform is set here: the turn comes from drawing an image that carries an orientation.
    context.drawImage(image, {{0, 0}, image.size()});
    return context.makeImage();
}

// --- Drawing ---

platform::Path createRoundedRectPath(const Rect& rect, double radius) {
    constexpr double pi = std::numbers::pi;
    platform::Path path;
    // Only the arcs are added; the straight edges are the lines joining one arc's end to the next
    // one's start. For a 100 × 50 rectangle at the origin with radius 10, the path starts at (10,
    // 0), the first arc runs from (90, 0) to (100, 10), and the last ends back at (10, 0). The
    // radius should be at most half the shorter side.
    path.moveTo({rect.minX() + radius, rect.minY()});
    path.addArc({rect.maxX() - radius, rect.minY() + radius}, radius, 3 * pi / 2, 0, false);
    path.addArc({rect.maxX() - radius, rect.maxY() - radius}, radius, 0, pi / 2, false);
    path.addArc({rect.minX() + radius, rect.maxY() - radius}, radius, pi / 2, pi, false);
    path.addArc({rect.minX() + radius, rect.minY() + radius}, radius, pi, 3 * pi / 2, false);
    path.close();
    return path;
}

void addRoundedRectToPath(GraphicsContext& context, const Rect& rect, double ovalWidth, double ovalHeight) {
    // Returning here also avoids dividing by zero below.
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    // In units of the oval sizes, from the origin of the rectangle.
    const double fw = rect.width() / ovalWidth;
    const double fh = rect.height() / ovalHeight;
    platform::Path path;
    // Starts halfway along the right edge, so that the start is on a straight part. Radius 1 in
    // these units becomes an oval corner once scaled: for 100 × 50 with ovals of 10 × 10, the path
    // is 10 × 5 units and starts at (10, 2.5), which lands on (100, 25).
    path.moveTo({fw, fh / 2});
    path.addArcToPoint({fw, fh}, {fw / 2, fh}, 1);
    path.addArcToPoint({0, fh}, {0, fh / 2}, 1);
    path.addArcToPoint({0, 0}, {fw / 2, 0}, 1);
    path.addArcToPoint({fw, 0}, {fw, fh / 2}, 1);
    path.close();
    // The restore takes back the move and the scaling, while the path added in between stays for
    // the caller to clip or draw.
    context.save();
    context.translate(rect.minX(), rect.minY());
    context.scaleBy(ovalWidth, ovalHeight);
    context.addPath(path);
    context.restore();
}

void fillLinearGradient(GraphicsContext& context, const Rect& rect, std::span<const double> components,
                        std::span<const double> locations, std::size_t count) {
    // A colour takes four components, so an incomplete one at the end is dropped: ten numbers give
    // two colours. The shorter of colours and locations then sets the count.
    count = std::min(count, components.size() / 4);
    if (!locations.empty()) count = std::min(count, locations.size());
    platform::Gradient gradient;
    for (std::size_t i = 0; i < count; ++i) {
        // Three colours are spread to 0, 0.5 and 1. A single one sits at 0, which avoids dividing
        // by zero.
        const double location =
            !locations.empty() ? locations[i] : (count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0);
        gradient.stops.push_back(
            {location, {components[4 * i], components[4 * i + 1], components[4 * i + 2], components[4 * i + 3]}});
    }
    // Skipped without a path, since clipping to an empty path would leave nothing to draw on.
    if (!context.isPathEmpty()) context.clip();
    context.translate(rect.x(), rect.y());
    // After the move, y runs down from the rectangle's top, so the first colour belongs at its
    // height. The width is not read. Callers that need the old clip and origin must save and
    // restore the context themselves.
    context.drawLinearGradient(gradient, {0, rect.height()}, {0, 0});
}

void drawForIOS7InRect(std::string_view text, GraphicsContext& context, const Rect& rect,
                       std::optional<platform::Font> font, platform::LineBreakMode lineBreakMode,
                       platform::TextAlignment alignment, std::optional<Color> textColor) {
    platform::TextStyle style;
    style.font = font ? *font : platform::Font::named("Helvetica", 12);
    style.color = textColor.value_or(Color::black());
    style.lineBreakMode = lineBreakMode;
    style.alignment = alignment;
    platform::drawText(context, text, style, rect);
}

Size sizeForIOS7WithFont(std::string_view text, std::optional<platform::Font> font, Size constrainedSize) {
    if (!font) return {};
    platform::TextStyle style;
    // Only the font is set, so the measuring uses the style's default line-break mode, which can
    // differ from the one given for drawing.
    style.font = *font;
    return platform::measureText(text, style, constrainedSize);
}
