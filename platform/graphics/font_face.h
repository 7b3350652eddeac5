// Inside the graphics library: the pango side of fonts. Every pango call runs under fontLock().
#pragma once

#include <mutex>
#include <string>

#include "platform/graphics/font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

struct Font::Face {
    std::string family;
    double size;
    Weight weight;
    PangoFontDescription* description;   // absolute size in points
    double ascender, descender;          // points; the descender is negative
};

namespace graphics_internal {

// Serialises pango and the shared context: pango's font map is not thread-safe.
std::unique_lock<std::mutex> fontLock();
// The context every layout is made in: the app's fonts, no hinting, unrounded positions.
PangoContext* pangoContext();

}  // namespace graphics_internal
}  // namespace platform
