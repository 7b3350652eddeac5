// Small path helpers for code that draws straight with cairo (the icon script, the emulator's demo
// pictures). Header only: include it after <cairo.h> where cairo is already used.
#pragma once

#include <cairo.h>

namespace platform::cairo_shapes {

inline constexpr double kPi = 3.14159265358979323846;

// A closed rounded rectangle as a new sub-path; `r` is the corners' radius.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

}  // namespace platform::cairo_shapes
