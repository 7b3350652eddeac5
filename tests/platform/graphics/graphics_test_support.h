// Pixel helpers for the graphics tests.
#pragma once

#include <algorithm>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

namespace graphics_test {

// The box of the pixels with any coverage, in pixels; the null rectangle when there are none.
inline platform::Rect inkBox(const platform::Image& image) {
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixelColor(x, y).alpha > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return platform::Rect::null();
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// Colours compared to a tolerance per component (0..1).
inline bool near(const platform::Color& a, const platform::Color& b, double tolerance = 0.02) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

}  // namespace graphics_test
