/*
 * Encodes text through libqrencode into a square matrix of modules and paints that matrix as an
 * image. encode() copies the matrix out of the library's object, so image() needs nothing but the
 * QRCode itself.
 */
#include "platform/graphics/qr.h"

#include <qrencode.h>

#include "platform/graphics/image.h"

namespace platform {

std::optional<QRCode> QRCode::encode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                     0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    const int size = code->width;
    std::vector<bool> modules(static_cast<std::size_t>(size) * size);
    // Only the lowest bit tells dark from light; libqrencode uses the other bits for the module's
    // role.
    for (std::size_t i = 0; i < modules.size(); ++i) modules[i] = code->data[i] & 1;
    QRcode_free(code);
    return QRCode(size, std::move(modules));
}

Image QRCode::image(int quietZone) const {
    quietZone = std::max(0, quietZone);
    PixelBuffer pixels;
    pixels.width = pixels.height = size_ + 2 * quietZone;
    // Everything starts as opaque white, so the loop writes only the dark modules' colour and
    // leaves alpha at 255.
    pixels.rgba.assign(static_cast<std::size_t>(pixels.width) * pixels.height * 4, 255);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
            if (isDark(x, y)) {
                std::uint8_t* p = &pixels.rgba[(static_cast<std::size_t>(y + quietZone) * pixels.width + x + quietZone) * 4];
                p[0] = p[1] = p[2] = 0;
            }
    return Image::fromPixels(pixels);
}

}  // namespace platform
