/*
 * Forwards to the platform's colour fill with scale fixed at 1.
 */
#include "kesto/KestoUITools.h"

platform::Image KestoUITools::imageWithColor(platform::Color color, platform::Size size) {
    return platform::Image::fromColor(color, size, 1);
}
