// Small drawing helpers of the kit.
#pragma once

#include "platform/graphics/image.h"

class KestoUITools {
public:
    KestoUITools() = delete;

    // A new image of exactly `size` points at scale 1, filled with `color` (alpha kept).
    static platform::Image imageWithColor(platform::Color color, platform::Size size);
};
