// Colours: components in 0..1, not premultiplied.
#pragma once

#include <cstdint>

namespace platform {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static Color rgb(int r, int g, int b, double alpha = 1) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }
    static Color hex(std::uint32_t rgb, double alpha = 1) {
        return Color::rgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
    }
    static Color white(double w = 1, double alpha = 1) { return {w, w, w, alpha}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
