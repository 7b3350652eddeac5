// Kept apart from qr.cpp so that only users of the reader link zxing.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "platform/graphics/image.h"
#include "platform/graphics/qr.h"

namespace platform {

std::optional<std::string> readQRCode(const Image& image) {
    if (!image) return std::nullopt;
    // Luminance over white, so that a code on a transparent ground reads too.
    const PixelBuffer pixels = image.pixels();
    std::vector<std::uint8_t> luminance(pixels.rgba.size() / 4);
    for (std::size_t i = 0; i < luminance.size(); ++i) {
        const std::uint8_t* p = &pixels.rgba[i * 4];
        const int white = 255 - p[3];
        luminance[i] = static_cast<std::uint8_t>(((p[0] + white) * 299 + (p[1] + white) * 587 + (p[2] + white) * 114) / 1000);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setCharacterSet("UTF-8");   // codes without an ECI carry UTF-8, as the encoder writes them
    const ZXing::ImageView view(luminance.data(), pixels.width, pixels.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

}  // namespace platform
