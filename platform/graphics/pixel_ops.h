// Loops over every pixel of a picture, kept apart so that a debug build can still compile them
// with optimization (a sanitized build spends most of a screen's drawing and encoding in them).
#pragma once

#include <cstdint>

namespace platform::pixels {

// The alpha bytes of premultiplied ARGB32 rows into A8 rows.
void alphaOf(const unsigned char* argb, int argbStride, unsigned char* a8, int a8Stride, int width, int height);

// Three box blurs of A8 rows approximate a Gaussian of `sigma` pixels.
void blurAlpha(unsigned char* a8, int width, int height, int stride, double sigma);

// Whether every pixel of premultiplied ARGB32 rows is opaque.
bool isOpaque(const unsigned char* argb, int stride, int width, int height);

// Un-premultiplied RGBA bytes of premultiplied ARGB32 rows, or RGB bytes when `alpha` is false
// (for opaque rows), into `out` (width × height × 4 or 3 bytes).
void straightBytes(const unsigned char* argb, int stride, int width, int height, bool alpha, std::uint8_t* out);

}  // namespace platform::pixels
