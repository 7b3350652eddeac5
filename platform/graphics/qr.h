// QR codes: a module matrix from text (error correction level M, 8-bit mode over the UTF-8 bytes)
// and a reader of the codes in an image.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;

class QRCode {
public:
    // Nullopt for empty text or text too long for any version.
    static std::optional<QRCode> encode(std::string_view text);

    int size() const { return size_; }   // modules per side, without a quiet zone
    bool isDark(int x, int y) const { return modules_[static_cast<std::size_t>(y) * size_ + x]; }
    // Black modules on white, one pixel per module, with `quietZone` light modules around.
    Image image(int quietZone) const;

private:
    QRCode(int size, std::vector<bool> modules) : size_(size), modules_(std::move(modules)) {}
    int size_;
    std::vector<bool> modules_;
};

// The text of the first QR code found in the image, nullopt when none is.
std::optional<std::string> readQRCode(const Image& image);

}  // namespace platform
