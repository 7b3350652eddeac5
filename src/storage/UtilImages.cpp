// Image, QR code and colour helpers of Util.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "CmnLib/UIUtil.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/graphics/context.h"
#include "platform/graphics/qr.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/screen.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::Size;

namespace {

constexpr double kDefaultQrSize = 150;
constexpr int kQrQuietZone = 1;

// The piece a segment takes from its array: the left one for the first segment, the right one for
// the last, the middle one otherwise; null when the array lacks it.
Image pieceFor(const std::vector<Image>& pieces, std::size_t segment, std::size_t count) {
    if (pieces.empty()) return {};
    if (segment == 0) return pieces.front();
    if (segment + 1 == count) return pieces.back();
    return pieces.size() > 1 ? pieces[1] : Image();
}

// A hexadecimal number as a scanner reads it: white space, an optional "0x", then digits up to the
// first other character; all bits set on overflow; 0 without digits.
std::uint32_t scanHex(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    std::uint64_t value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string Util::iconCacheURL(std::string_view string, std::string_view suffix) {
    return "http://iconCache/" + std::string(string) + "_" + std::string(suffix);
}

std::string Util::iconCacheURLWithFileId(std::int64_t fileId, std::string_view suffix) {
    return iconCacheURL(std::to_string(static_cast<std::uint64_t>(fileId)), suffix);
}

Image Util::imageCompressForWidth(const Image& image, double targetWidth) {
    if (!image) return {};
    const Size size = image.size();
    if (targetWidth < 0 || targetWidth > size.width) return image;
    return image.scaled({targetWidth, size.height * targetWidth / size.width}, 1);
}

platform::Data Util::UnpackImg(const platform::Data& imageData, std::int32_t byteLimit, double targetWidth) {
    const Image image = imageCompressForWidth(Image::decode(imageData), targetWidth);
    if (!image) return {};
    const auto above = [byteLimit](const platform::Data& jpeg) {
        return byteLimit >= 0 && jpeg.size() > static_cast<std::size_t>(byteLimit);
    };
    platform::Data jpeg = image.encodeJPEG(1.0);
    // Single precision, as the qualities were always counted: 0.8 down to 0.1, eight in all.
    float quality = 0.9f;
    while (quality > 0.1 && above(jpeg)) {
        const Image last = Image::decode(jpeg);
        quality -= 0.1f;
        jpeg = last.encodeJPEG(quality);
    }
    return jpeg;
}

Image Util::generateQrImageForQrString(std::optional<std::string_view> qrString, double size) {
    if (isEmptyStr(qrString)) return {};
    return createNonInterpolatedUIImageFormCIImage(createQRForString(*qrString), size > 0 ? size : kDefaultQrSize);
}

Image Util::createQRForString(std::string_view qrString) {
    const auto code = platform::QRCode::encode(qrString);
    return code ? code->image(kQrQuietZone) : Image();
}

Image Util::createNonInterpolatedUIImageFormCIImage(const Image& image, double size) {
    if (!image) return {};
    const Rect extent = Rect({0, 0}, image.size()).integral();
    const double factor = std::min(size / extent.width(), size / extent.height());
    const Size scaled{extent.width() * factor, extent.height() * factor};
    // Whole pixels, as the bitmap is made (without the last-bit noise of the product).
    platform::GraphicsContext context({std::floor(scaled.width + 1e-9), std::floor(scaled.height + 1e-9)}, 1);
    context.setInterpolationQuality(platform::InterpolationQuality::None);
    context.drawImage(image, Rect({0, 0}, scaled));
    return UIUtil::getGrayImage(context.makeImage());
}

Image Util::getSegmentedImage(const SegmentedImageSource& control, const std::array<std::vector<Image>, 2>& images,
                              const std::array<Color, 2>& colors) {
    const std::size_t count = control.titles.size();
    std::vector<Image> pieces;
    double width = 0, height = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool selected = static_cast<long>(i) == control.selectedSegmentIndex;
        Image piece = pieceFor(images[selected ? 1 : 0], i, count);
        if (!piece) return {};
        width += piece.size().width;
        height = std::max(height, piece.size().height);
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return {};
    if (static_cast<long long>(width) % 2 != 0) width += 1;

    platform::GraphicsContext context({width, height}, platform::ui::Screen::main().scale());
    double x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Size pieceSize = pieces[i].size();
        context.drawImage(pieces[i], {x, 0, pieceSize.width, pieceSize.height});
        platform::TextStyle style;
        style.font = control.titleFont;
        style.color = colors[static_cast<long>(i) == control.selectedSegmentIndex ? 1 : 0];
        style.lineBreakMode = platform::LineBreakMode::TruncateTail;
        style.alignment = platform::TextAlignment::Center;
        style.numberOfLines = 1;
        const double titleHeight = platform::measureText(control.titles[i], style).height;
        platform::drawText(context, control.titles[i], style,
                           {x, (pieceSize.height - titleHeight) / 2, pieceSize.width, titleHeight});
        x += pieceSize.width;
    }
    return context.makeImage();
}

Image Util::imageBlackToTransparent(const Image& image, int red, int green, int blue) {
    if (!image) return {};
    const Size whole{std::floor(image.size().width), std::floor(image.size().height)};
    if (whole.width <= 0 || whole.height <= 0) return {};
    platform::GraphicsContext context(whole, 1);
    context.drawImage(image, Rect({0, 0}, whole));
    platform::PixelBuffer pixels = context.makeImage().pixels();
    // Each pixel as the word red << 24 | green << 16 | blue << 8 | 0xFF of a bitmap without alpha,
    // where transparency shows black.
    for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
        std::uint8_t* p = &pixels.rgba[i];
        const std::uint32_t word = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | 0xFF;
        if (word > 0x999998FFu) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else {
            p[0] = static_cast<std::uint8_t>(red);
            p[1] = static_cast<std::uint8_t>(green);
            p[2] = static_cast<std::uint8_t>(blue);
            p[3] = 255;
        }
    }
    return Image::fromPixels(pixels);
}

Image Util::imageWithName(std::string_view name) {
    std::string extension = platform::fs::extension(name);
    if (extension.empty()) extension = "png";
    std::string base = platform::text::replaceAll(name, "." + extension, "");
    if (isRunningOniPhone6())
        base += "@3x";
    else if (isRunningOniPhone5())
        base += "-568h";
    const auto& bundle = platform::Bundle::main();
    const std::string path =
        bundle.pathForResource(base, extension).value_or(bundle.bundlePath() + "/" + base + "." + extension);
    return platform::fs::exists(path) ? Image::fromFile(path) : Image();
}

Image Util::getStretchImageWith(const platform::EdgeInsets& capInsets, const Image& image) {
    return image ? image.resizable(capInsets) : Image();
}

Color Util::colorFromHexRGB(std::optional<std::string_view> text) {
    if (!text) return Color::black();
    return Color::hex(scanHex(*text) & 0xFFFFFF);
}
