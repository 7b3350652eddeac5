// Colours: components in 0..1, not premultiplied.
#pragma once

#include <algorithm>
#include <cmath>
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

    // The colour laid over `below` by its alpha (the result is opaque when `below` is).
    Color over(const Color& below) const {
        const double a = std::clamp(alpha, 0.0, 1.0);
        return {red * a + below.red * (1 - a), green * a + below.green * (1 - a), blue * a + below.blue * (1 - a),
                a + below.alpha * (1 - a)};
    }
    // The relative luminance of the colour (alpha ignored), as for readable text.
    double luminance() const {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    }
    // The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
    static double contrast(const Color& a, const Color& b) {
        const double la = a.luminance(), lb = b.luminance();
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};

}  // namespace platform
