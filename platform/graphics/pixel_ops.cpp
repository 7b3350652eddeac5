/*
 * Reads 32-bit premultiplied pixels to extract alpha, test for opacity or recover straight colour,
 * and blurs 8-bit coverage in place. Rows are found from a stride in bytes, so they may be padded.
 * The functions share no state, and alphaOf() writes rows in the layout that blurAlpha() takes.
 */
#include "platform/graphics/pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace platform::pixels {
namespace {

// The stride counts bytes, so it is applied before the cast; widening y first keeps the product
// from overflowing int on large pictures.
const std::uint32_t* argbRow(const unsigned char* argb, int stride, int y) {
    return reinterpret_cast<const std::uint32_t*>(argb + std::ptrdiff_t(y) * stride);
}

}  // namespace

void alphaOf(const unsigned char* argb, int argbStride, unsigned char* a8, int a8Stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = argbRow(argb, argbStride, y);
        unsigned char* out = a8 + std::ptrdiff_t(y) * a8Stride;
        for (int x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(in[x] >> 24);
    }
}

void blurAlpha(unsigned char* a8, int width, int height, int stride, double sigma) {
    // Three boxes of width 2r + 1 have a combined variance of r(r + 1); this solves that for sigma
    // squared. Sigma 2 gives 1.56, so radius 2 and a window of 5. Below about 0.87 the radius is 0
    // and the rows stay as they are.
    const int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius < 1) return;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max(width, height)));
    unsigned char* const line = buffer.data();
    const int window = 2 * radius + 1;
    // One box blur of `count` bytes `step` apart; what lies beyond the ends counts as 0.
    const auto pass = [&](unsigned char* first, int count, std::ptrdiff_t step) {
        // The pass writes over its own input, while the sliding sum still has to subtract the old
        // values.
        for (int i = 0; i < count; ++i) line[i] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= radius && i < count; ++i) sum += line[i];
        for (int i = 0; i < count; ++i) {
            // Dividing by the full window even at the ends makes edges fade: with radius 1, a lone
            // 255 becomes 85.
            first[i * step] = static_cast<unsigned char>(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[out];
            if (in < count) sum += line[in];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < height; ++y) pass(a8 + std::ptrdiff_t(y) * stride, width, 1);
        for (int x = 0; x < width; ++x) pass(a8 + x, height, stride);
    }
}

bool isOpaque(const unsigned char* argb, int stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = argbRow(argb, stride, y);
        for (int x = 0; x < width; ++x)
            if (in[x] >> 24 != 0xff) return false;
    }
    return true;
}

void straightBytes(const unsigned char* argb, int stride, int width, int height, bool alpha, std::uint8_t* out) {
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = argbRow(argb, stride, y);
        for (int x = 0; x < width; ++x, out += channels) {
            const std::uint32_t p = in[x], a = p >> 24;
            std::uint32_t r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            if (a != 0xff) {   // an opaque pixel's bytes are its straight colour
                // Adding a / 2 rounds to nearest: c 64 at a 128 gives 128. The cap covers a colour
                // above its alpha, and alpha 0 yields black instead of a division by zero.
                const auto un = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
                r = un(r), g = un(g), b = un(b);
            }
            out[0] = static_cast<std::uint8_t>(r), out[1] = static_cast<std::uint8_t>(g), out[2] = static_cast<std::uint8_t>(b);
            if (alpha) out[3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace platform::pixels
