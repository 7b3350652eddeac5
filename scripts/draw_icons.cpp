// Draws the app's flat icons into resources/ as @2x PNG with cairo. Each icon is made from simple
// shapes in the app's colours; run scripts/draw-icons.sh after changing a drawing.
//   draw_icons RESOURCES-DIR
#include <array>
#include <cairo.h>
#include <cstdint>
#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/cairo_shapes.h"

namespace {

using platform::cairo_shapes::kPi;
using platform::cairo_shapes::roundedRect;
// Icon sizes are given in points and main multiplies them by this factor, so a 22 pt icon becomes
// a 44 pixel canvas. No cairo scale is set: the side s handed to a drawing is already in pixels,
// and a bare number such as a radius of 3 means 3 pixels. The "@2x" in the file names and the 640
// x 1136 backdrops in main are written out separately and must be changed together with this
// value.
constexpr double kScale = 2;

// Components run from 0 to 1, as cairo takes them, not 0 to 255. There is no alpha here;
// translucency is a separate argument of colour().
struct Rgb {
    double r, g, b;
};
// The palette shared by the drawings. A shade needed in one place is written inline as an Rgb
// there, so changing a constant recolours just the icons that name it.
constexpr Rgb kBlue{0.0, 0.48, 0.9};      // the app's bar and accent blue
constexpr Rgb kGrey{0.45, 0.47, 0.5};
constexpr Rgb kLight{0.8, 0.82, 0.85};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kRed{0.92, 0.3, 0.26};
constexpr Rgb kGreen{0.2, 0.68, 0.38};
constexpr Rgb kOrange{0.98, 0.58, 0.16};
constexpr Rgb kYellow{1.0, 0.76, 0.2};
constexpr Rgb kPurple{0.55, 0.4, 0.85};

// Replaces the context's source, including a gradient set before. The source stays in force until
// the next change, so several fills or strokes can follow one call, and a shape must set its own
// colour if an earlier one left another behind.
void colour(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Centres the inked box of the text, not its advance or baseline, on (cx, cy). The text must be
// UTF-8, as cairo's text calls expect. Afterwards the current point sits at the end of the text,
// so an arc added next would be joined to it by a line; callers follow with a shape that starts
// its own path, or with nothing.
void label(cairo_t* cr, const char* text, double size, double cx, double cy, Rgb c) {
    cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    // Font face and size have to be set before measuring, because the extents are computed for the
    // font current at the call.
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    colour(cr, c);
    // The bearings are the offsets from the text origin to the ink's top left corner, and
    // y_bearing is negative for ink above the baseline. With cy 40, height 14 and y_bearing -14
    // the baseline goes to 40 - 7 + 14 = 47, so the ink spans 33 to 47 and its middle is 40.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

// A sheet with a folded corner and a coloured band naming the type: the file rows' icons (40 pt).
void fileIcon(cairo_t* cr, double s, Rgb band, const char* text) {
    // For a 40 pt icon s is 80, which gives a sheet from (14.4, 4.8) that is 51.2 wide and 70.4
    // high, with a 16 pixel fold. The margin on the left also leaves room for the band, which
    // sticks out of the sheet.
    const double x = s * 0.18, y = s * 0.06, w = s * 0.64, h = s * 0.88, fold = s * 0.2;
    // The outline runs clockwise from the top left, cutting the top right corner diagonally for
    // the fold. With y pointing down, cairo's angles grow clockwise, so 0 to pi/2 rounds the
    // bottom right corner and pi to 3pi/2 the top left one. cairo_arc draws the straight edge from
    // the current point to its start by itself.
    cairo_move_to(cr, x + 3, y);
    cairo_line_to(cr, x + w - fold, y);
    cairo_line_to(cr, x + w, y + fold);
    cairo_line_to(cr, x + w, y + h - 3);
    cairo_arc(cr, x + w - 3, y + h - 3, 3, 0, kPi / 2);
    cairo_line_to(cr, x + 3, y + h);
    cairo_arc(cr, x + 3, y + h - 3, 3, kPi / 2, kPi);
    cairo_line_to(cr, x, y + 3);
    cairo_arc(cr, x + 3, y + 3, 3, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    colour(cr, kWhite);
    // Keeps the path so that the same outline can be stroked next. Stroking after filling matters:
    // the line lies half inside the sheet, and a later white fill would cover that half.
    cairo_fill_preserve(cr);
    colour(cr, kLight);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The turned-down corner is the triangle under the diagonal cut, in the same grey as the
    // outline.
    cairo_move_to(cr, x + w - fold, y);
    cairo_line_to(cr, x + w - fold, y + fold);
    cairo_line_to(cr, x + w, y + fold);
    cairo_close_path(cr);
    colour(cr, kLight);
    cairo_fill(cr);
    // The band starts 0.06 s left of the sheet, 4.8 pixels at s = 80, and is drawn over the
    // outline so it appears wrapped round the edge.
    roundedRect(cr, x - s * 0.06, y + h * 0.52, w * 0.8, h * 0.26, 3);
    colour(cr, band);
    cairo_fill(cr);
    // The label's centre repeats the band's geometry: half of its 0.8 w width is 0.4 w, and its
    // top at 0.52 h plus half of 0.26 h is 0.65 h. Moving or resizing the band means changing
    // these numbers too.
    label(cr, text, s * 0.15, x - s * 0.06 + w * 0.4, y + h * 0.65, kWhite);
    // Two text lines at 0.25 h and 0.37 h. At s = 80 the first lies 17.6 pixels below the sheet's
    // top, just under the 16 pixel fold, and both end above the band at 0.52 h.
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, x + w * 0.15, y + h * (0.25 + i * 0.12), w * 0.55, 1.5);
        colour(cr, kLight);
        cairo_fill(cr);
    }
}

// A folder, with an optional glyph drawn on its front.
void folderIcon(cairo_t* cr, double s, Rgb body, const std::function<void(double cx, double cy, double r)>& glyph) {
    const double x = s * 0.08, y = s * 0.18, w = s * 0.84, h = s * 0.66;
    // The tab at the back is the body colour darkened to 85 percent. It reaches down to 0.3 h
    // while the front begins at 0.14 h, so the front must be painted second to hide the tab's
    // lower half.
    roundedRect(cr, x, y, w * 0.42, h * 0.3, 4);
    colour(cr, {body.r * 0.85, body.g * 0.85, body.b * 0.85});
    cairo_fill(cr);
    roundedRect(cr, x, y + h * 0.14, w, h * 0.86, 5);
    colour(cr, body);
    cairo_fill(cr);
    // A null glyph means a plain folder; the test is needed because calling an empty std::function
    // throws. The glyph receives the middle of the front and a radius to size itself by: at s = 80
    // that is about (40, 45) and 12.7.
    if (glyph) glyph(x + w / 2, y + h * 0.58, h * 0.24);
}

// Sets round caps and joins along with the width, and they remain on the context for later
// strokes. Round caps lengthen an open line by half its width at both ends, which is why the
// glyphs' end points stay well inside the square.
void strokeWidth(cairo_t* cr, double w) {
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Glyphs of the bar and row buttons, centred in a square of side s.
void arrow(cairo_t* cr, double s, Rgb c, bool up) {
    strokeWidth(cr, s * 0.09);
    colour(cr, c);
    // Both directions use the same span, from 0.22 s to 0.78 s - 0.1 s = 0.68 s, which keeps the
    // shaft clear of the bar at 0.84 s. Only the end that carries the head changes.
    const double top = s * 0.22, bottom = s * 0.78, mid = s / 2;
    cairo_move_to(cr, mid, up ? bottom - s * 0.1 : top);
    cairo_line_to(cr, mid, up ? top : bottom - s * 0.1);
    cairo_stroke(cr);
    // dir leads from the tip back along the shaft: +1 puts the wings below an upward tip (0.22 s
    // to 0.42 s), -1 puts them above a downward one (0.68 s to 0.48 s).
    const double tip = up ? top : bottom - s * 0.1, dir = up ? 1 : -1;
    cairo_move_to(cr, mid - s * 0.2, tip + dir * s * 0.2);
    cairo_line_to(cr, mid, tip);
    cairo_line_to(cr, mid + s * 0.2, tip + dir * s * 0.2);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.22, s * 0.84);
    cairo_line_to(cr, s * 0.78, s * 0.84);
    cairo_stroke(cr);
}

void heart(cairo_t* cr, double s, Rgb c, bool filled) {
    const double cx = s / 2, top = s * 0.32;
    cairo_move_to(cr, cx, s * 0.8);
    cairo_curve_to(cr, s * 0.1, s * 0.5, s * 0.15, s * 0.12, cx, top);
    cairo_curve_to(cr, s * 0.85, s * 0.12, s * 0.9, s * 0.5, cx, s * 0.8);
    cairo_close_path(cr);
    colour(cr, c);
    if (filled) {
        cairo_fill(cr);
    } else {
        strokeWidth(cr, s * 0.07);
        cairo_stroke(cr);
    }
}

void share(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    // The three nodes, with the left one in the middle of the list because the links are a single
    // line bent at it.
    const double p[3][2] = {{s * 0.7, s * 0.25}, {s * 0.3, s * 0.5}, {s * 0.7, s * 0.75}};
    cairo_move_to(cr, p[0][0], p[0][1]);
    cairo_line_to(cr, p[1][0], p[1][1]);
    cairo_line_to(cr, p[2][0], p[2][1]);
    cairo_stroke(cr);
    // Every dot is filled before the next arc is added. A fill clears the path, so no line joins
    // one dot to the next; the stroke above does the same for the first.
    for (const auto& q : p) {
        cairo_arc(cr, q[0], q[1], s * 0.1, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void plus(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.09);
    colour(cr, c);
    cairo_move_to(cr, s / 2, s * 0.22);
    cairo_line_to(cr, s / 2, s * 0.78);
    cairo_move_to(cr, s * 0.22, s / 2);
    cairo_line_to(cr, s * 0.78, s / 2);
    cairo_stroke(cr);
}

// The ends are closer to the middle than in plus() because these arms run diagonally: 0.44 s
// across and down gives a length of about 0.62 s, near the 0.56 s of the plus.
void cross(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.08);
    colour(cr, c);
    cairo_move_to(cr, s * 0.28, s * 0.28);
    cairo_line_to(cr, s * 0.72, s * 0.72);
    cairo_move_to(cr, s * 0.72, s * 0.28);
    cairo_line_to(cr, s * 0.28, s * 0.72);
    cairo_stroke(cr);
}

void tick(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.1);
    colour(cr, c);
    cairo_move_to(cr, s * 0.22, s * 0.52);
    cairo_line_to(cr, s * 0.42, s * 0.72);
    cairo_line_to(cr, s * 0.78, s * 0.3);
    cairo_stroke(cr);
}

void chevron(cairo_t* cr, double s, Rgb c, double angle) {
    // The saved state covers the line width, caps and colour as well as the rotation, so after the
    // restore the caller has its own settings back and a second shape is not turned.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, angle);
    strokeWidth(cr, s * 0.1);
    colour(cr, c);
    cairo_move_to(cr, -s * 0.1, -s * 0.25);
    cairo_line_to(cr, s * 0.15, 0);
    cairo_line_to(cr, -s * 0.1, s * 0.25);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void warning(cairo_t* cr, double s) {
    cairo_move_to(cr, s / 2, s * 0.1);
    cairo_line_to(cr, s * 0.92, s * 0.86);
    cairo_line_to(cr, s * 0.08, s * 0.86);
    cairo_close_path(cr);
    colour(cr, kOrange);
    cairo_fill(cr);
    // The mark is centred at 0.58 s, below the middle of the triangle's height, because the
    // triangle is wider there; at the geometric middle it would crowd the sloping sides.
    label(cr, "!", s * 0.5, s / 2, s * 0.58, kWhite);
}

void badge(cairo_t* cr, double s, Rgb c, const char* text) {
    // The corner radius of 0.28 s is half of the 0.56 s height, which makes the ends full half
    // circles. The pill depends on the square side alone: a 60 x 26 pt icon has s = 52, so the
    // pill is 46.8 pixels wide in the middle of a 120 pixel canvas.
    roundedRect(cr, s * 0.05, s * 0.22, s * 0.9, s * 0.56, s * 0.28);
    colour(cr, c);
    cairo_fill(cr);
    label(cr, text, s * 0.34, s / 2, s / 2, kWhite);
}

void dot(cairo_t* cr, double s, Rgb c) {
    cairo_arc(cr, s / 2, s / 2, s * 0.4, 0, 2 * kPi);
    colour(cr, c);
    cairo_fill(cr);
}

// The lens is painted on top of the body rather than cut out of it, so it shows as a hole only
// when its colour matches what lies behind. A blue camera therefore has to pass another lens
// colour, or the lens would vanish into the body.
void camera(cairo_t* cr, double s, Rgb c, Rgb lens = kBlue) {
    roundedRect(cr, s * 0.12, s * 0.3, s * 0.76, s * 0.5, s * 0.08);
    colour(cr, c);
    cairo_fill(cr);
    // The viewfinder bump ends at 0.32 s, slightly inside the body that starts at 0.3 s, so no
    // seam shows between the two fills.
    cairo_rectangle(cr, s * 0.36, s * 0.2, s * 0.28, s * 0.12);
    cairo_fill(cr);
    cairo_arc(cr, s / 2, s * 0.55, s * 0.14, 0, 2 * kPi);
    colour(cr, lens);
    cairo_fill(cr);
}

void trash(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    // The lid and its handle are two sub-paths of one stroke. The can below is stroked separately
    // and left open at the top, where the lid closes it visually with a small gap.
    cairo_move_to(cr, s * 0.2, s * 0.28);
    cairo_line_to(cr, s * 0.8, s * 0.28);
    cairo_move_to(cr, s * 0.4, s * 0.28);
    cairo_line_to(cr, s * 0.42, s * 0.18);
    cairo_line_to(cr, s * 0.58, s * 0.18);
    cairo_line_to(cr, s * 0.6, s * 0.28);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.27, s * 0.34);
    cairo_line_to(cr, s * 0.32, s * 0.82);
    cairo_line_to(cr, s * 0.68, s * 0.82);
    cairo_line_to(cr, s * 0.73, s * 0.34);
    cairo_stroke(cr);
}

void pencil(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.08);
    colour(cr, c);
    // One closed outline from the point at the lower left, up the shaft to the blunt end and back.
    // Closing it gives the point a round join instead of two loose caps.
    cairo_move_to(cr, s * 0.25, s * 0.75);
    cairo_line_to(cr, s * 0.3, s * 0.58);
    cairo_line_to(cr, s * 0.68, s * 0.2);
    cairo_line_to(cr, s * 0.8, s * 0.32);
    cairo_line_to(cr, s * 0.42, s * 0.7);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void eye(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    // The lids are two curves that meet at the same left and right corners, mirrored about s / 2.
    // They have to be stroked before the pupil is added, or its arc would be joined to the left
    // corner by a line.
    cairo_move_to(cr, s * 0.12, s / 2);
    cairo_curve_to(cr, s * 0.35, s * 0.2, s * 0.65, s * 0.2, s * 0.88, s / 2);
    cairo_curve_to(cr, s * 0.65, s * 0.8, s * 0.35, s * 0.8, s * 0.12, s / 2);
    cairo_stroke(cr);
    cairo_arc(cr, s / 2, s / 2, s * 0.12, 0, 2 * kPi);
    cairo_fill(cr);
}

void info(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    cairo_arc(cr, s / 2, s / 2, s * 0.36, 0, 2 * kPi);
    cairo_stroke(cr);
    // The letter reuses the ring's colour, so the icon stays a single colour in either state.
    label(cr, "i", s * 0.42, s / 2, s / 2, c);
}

// Four corner brackets pointing out (enlarge) or in (fit the picture back): the player's size toggle.
void corners(cairo_t* cr, double s, Rgb c, bool outward) {
    strokeWidth(cr, s * 0.08);
    colour(cr, c);
    // Only the difference b - a = 0.24 s is used, as the length of a bracket's arm.
    const double a = s * 0.18, b = s * 0.42;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i selects left or right and bit 1 top or bottom, so 0 to 3 covers the four
        // corners. sx and sy point from the corner towards the middle of the square.
        const double sx = (i & 1) ? -1 : 1, sy = (i & 2) ? -1 : 1;
        // For s = 60 and i = 0 the outward bracket has its corner at (10.8, 10.8) with arms
        // reaching in to 25.2. The inward one has its corner at (24, 24) and, as dir is -1, arms
        // reaching out to 9.6.
        const double cx = s / 2 - sx * (outward ? s * 0.32 : s * 0.1), cy = s / 2 - sy * (outward ? s * 0.32 : s * 0.1);
        const double dir = outward ? 1 : -1;
        cairo_move_to(cr, cx, cy + sy * dir * (b - a));
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + sx * dir * (b - a), cy);
        cairo_stroke(cr);
    }
}

// A plus of arms `arm` long about (cx, cy), in the current colour and line width.
void strokedPlus(cairo_t* cr, double cx, double cy, double arm) {
    // The caller sets width and colour first and must have finished its own path, because the
    // stroke here draws and clears whatever path is pending.
    cairo_move_to(cr, cx, cy - arm);
    cairo_line_to(cr, cx, cy + arm);
    cairo_move_to(cr, cx - arm, cy);
    cairo_line_to(cr, cx + arm, cy);
    cairo_stroke(cr);
}

// An outlined cloud over the lower two thirds of a square of side s, with a plus in it.
void cloudWithPlus(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    // The flat underside. The outer two arcs have to touch it: 0.6 + 0.16 and 0.58 + 0.18 both
    // give 0.76, so changing a radius means moving that arc's centre as well.
    const double base = s * 0.76;
    cairo_move_to(cr, s * 0.26, base);
    // Three arcs go clockwise over the left, middle and right puffs, and cairo joins each end to
    // the next start with a short line. In the last one the end angle pi/2 is smaller than the
    // start, so cairo adds a full turn and sweeps round the right side down to the base, where
    // closing the path draws the bottom edge.
    cairo_arc(cr, s * 0.26, s * 0.6, s * 0.16, kPi / 2, 3 * kPi / 2);
    cairo_arc(cr, s * 0.47, s * 0.42, s * 0.2, kPi * 1.05, kPi * 1.9);
    cairo_arc(cr, s * 0.72, s * 0.58, s * 0.18, kPi * 1.45, kPi / 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
    strokedPlus(cr, s / 2, s * 0.59, s * 0.09);
}

// An outlined handset with a plus on its screen.
void deviceWithPlus(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    roundedRect(cr, s * 0.27, s * 0.08, s * 0.46, s * 0.84, s * 0.09);
    cairo_stroke(cr);
    strokedPlus(cr, s / 2, s * 0.44, s * 0.12);
    // A small filled dot under the screen. The plus before it ends with a stroke, which leaves the
    // path empty, so the arc starts without a connecting line.
    cairo_arc(cr, s / 2, s * 0.78, s * 0.045, 0, 2 * kPi);
    cairo_fill(cr);
}

// An outlined picture (a frame, a hill and a sun) with a plus at its lower right.
void pictureWithPlus(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    roundedRect(cr, s * 0.08, s * 0.14, s * 0.56, s * 0.48, s * 0.05);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.14, s * 0.55);
    cairo_line_to(cr, s * 0.3, s * 0.37);
    cairo_line_to(cr, s * 0.46, s * 0.53);
    cairo_stroke(cr);
    cairo_arc(cr, s * 0.48, s * 0.3, s * 0.055, 0, 2 * kPi);
    cairo_fill(cr);
    // The arms reach from 0.66 s to 0.9 s across and from 0.64 s to 0.88 s down, outside the
    // frame, which ends at 0.64 s and 0.62 s. A longer arm would run into it.
    strokedPlus(cr, s * 0.78, s * 0.76, s * 0.12);
}

// A circle with a tick in it.
void tickInCircle(cairo_t* cr, double s, Rgb c) {
    strokeWidth(cr, s * 0.07);
    colour(cr, c);
    cairo_arc(cr, s / 2, s / 2, s * 0.38, 0, 2 * kPi);
    cairo_stroke(cr);
    // A smaller tick than tick() draws, 0.32 s to 0.68 s wide instead of 0.22 s to 0.78 s, so that
    // it fits within the ring of radius 0.38 s.
    cairo_move_to(cr, s * 0.32, s * 0.51);
    cairo_line_to(cr, s * 0.45, s * 0.64);
    cairo_line_to(cr, s * 0.68, s * 0.38);
    cairo_stroke(cr);
}

// A gear: a ring of eight teeth round a hole.
void gear(cairo_t* cr, double s, Rgb c) {
    colour(cr, c);
    const double outer = s * 0.42, inner = s * 0.31;
    // The turn is split into 16 sectors of 22.5 degrees, even ones on the outer radius and odd
    // ones on the inner. Starting 11.25 degrees early centres the first tooth on the right: i = 0
    // covers -11.25 to 11.25 degrees outside, i = 1 covers 11.25 to 33.75 inside. The sides of the
    // teeth are the lines cairo adds between consecutive arcs.
    for (int i = 0; i < 16; ++i) {
        const double a0 = i * kPi / 8 - kPi / 16, a1 = a0 + kPi / 8, r = i % 2 == 0 ? outer : inner;
        cairo_arc(cr, s / 2, s / 2, r, a0, a1);
    }
    cairo_close_path(cr);
    // Closing the ring leaves a current point on it, so without a new sub-path the hole would be
    // tied to the ring by a line.
    cairo_new_sub_path(cr);
    // The hole is traced in the opposite direction to the teeth. Under cairo's default winding
    // rule the two cancel inside it and the fill leaves it empty; a plain cairo_arc would fill the
    // gear solid.
    cairo_arc_negative(cr, s / 2, s / 2, s * 0.13, 2 * kPi, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void logo(cairo_t* cr, double s) {
    // A cloud on a rounded blue tile: the app's mark.
    roundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.22);
    colour(cr, kBlue);
    cairo_fill(cr);
    colour(cr, kWhite);
    // The cloud is a union of overlapping white shapes. These two circles share a path and run the
    // same way round, so their overlap is filled too.
    cairo_arc(cr, s * 0.38, s * 0.56, s * 0.16, 0, 2 * kPi);
    cairo_arc(cr, s * 0.55, s * 0.46, s * 0.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, s * 0.68, s * 0.58, s * 0.13, 0, 2 * kPi);
    cairo_fill(cr);
    // Fills the space between the left and right puffs to give the cloud a flat base. The logo
    // uses no position but its own square, so callers place it by translating the context and
    // passing a smaller side.
    cairo_rectangle(cr, s * 0.38, s * 0.56, s * 0.3, s * 0.15);
    cairo_fill(cr);
}

// A recipe, not a picture: nothing is drawn until main creates the canvas and calls draw. Names
// should be unique, since two entries with one name write the same path and the later replaces the
// earlier.
struct Icon {
    std::string name;   // the file is NAME@2x.png
    double width, height;   // points
    std::function<void(cairo_t*, double)> draw;   // draws in a square of the smaller side, centred
};

// Builds the list that main renders in order. The closures outlive this function, so they copy
// what they need: loop variables, colours and helper glyphs are captured by value, and captured
// text pointers refer to string literals. Capturing a local by reference would leave it dangling
// by the time main draws.
std::vector<Icon> icons() {
    std::vector<Icon> all;
    // Refers to the local list and is therefore used within this function alone; the name and
    // drawing are moved into the entry.
    const auto add = [&all](std::string name, double w, double h, std::function<void(cairo_t*, double)> draw) {
        all.push_back({std::move(name), w, h, std::move(draw)});
    };
    // The file rows' type icons (40 x 40 pt).
    struct Type {
        const char* name;
        Rgb band;
        const char* text;
    };
    // The first element spells out its type so that the element type of the braced list can be
    // deduced; the following entries are converted to it.
    for (const Type& t : {Type{"doc", kBlue, "DOC"}, {"xls", kGreen, "XLS"}, {"ppt", kOrange, "PPT"},
                          {"pdf", kRed, "PDF"}, {"txt", kGrey, "TXT"}, {"zip", kPurple, "ZIP"},
                          {"image", {0.16, 0.62, 0.85}, "IMG"}, {"music", {0.9, 0.35, 0.55}, "♪"},
                          {"mp3", {0.9, 0.35, 0.55}, "MP3"},
                          {"video", {0.45, 0.35, 0.8}, "VID"}, {"document", kBlue, "DOC"},
                          {"html", {0.1, 0.6, 0.6}, "HTML"}, {"other", kGrey, "?"}, {"apk", kGreen, "APK"},
                          {"bin", {0.3, 0.36, 0.46}, "BIN"}}) {
        add(std::string("icon_file_") + t.name, 40, 40, [t](cairo_t* cr, double s) { fileIcon(cr, s, t.band, t.text); });
    }
    // Folders (40 x 40 pt).
    const auto glyphText = [](const char* text) {
        // Two nested closures: the outer one is stored and draws the folder, the inner one lives
        // just for that call, so holding cr in it is fine. On an 80 pixel folder the radius is
        // about 12.7 and the text about 13.9 pixels high.
        return [text](cairo_t* cr, double s) {
            folderIcon(cr, s, kYellow, [cr, text](double cx, double cy, double r) { label(cr, text, r * 1.1, cx, cy, kWhite); });
        };
    };
    add("icon_folder", 40, 40, [](cairo_t* cr, double s) { folderIcon(cr, s, kYellow, nullptr); });
    add("folder_icon", 40, 40, [](cairo_t* cr, double s) { folderIcon(cr, s, kYellow, nullptr); });
    add("icon_folder_image", 40, 40, glyphText("IMG"));
    add("icon_folder_music", 40, 40, glyphText("♪"));
    add("icon_folder_video", 40, 40, glyphText("▶"));
    add("icon_folder_document", 40, 40, glyphText("DOC"));
    add("icon_folder_app", 40, 40, glyphText("APP"));
    add("icon_folder_sync", 40, 40, glyphText("⟳"));
    add("icon_folder_encrypt", 40, 40, [](cairo_t* cr, double s) {
        folderIcon(cr, s, kBlue, [cr](double cx, double cy, double r) {
            // A padlock: the body is 1.4 r wide and the shackle is the upper half circle (pi to
            // 2pi) centred on the body's top edge. Its line is 2 pixels regardless of r, and it
            // takes the white set for the body.
            roundedRect(cr, cx - r * 0.7, cy - r * 0.3, r * 1.4, r * 1.1, 2);
            colour(cr, kWhite);
            cairo_fill(cr);
            strokeWidth(cr, 2);
            cairo_arc(cr, cx, cy - r * 0.3, r * 0.45, kPi, 2 * kPi);
            cairo_stroke(cr);
        });
    });
    // Bar and row buttons (22 x 22 pt unless said).
    add("toolbar_upload", 22, 22, [](cairo_t* cr, double s) { arrow(cr, s, kWhite, true); });
    add("scanPhotoDownload", 22, 22, [](cairo_t* cr, double s) { arrow(cr, s, kWhite, false); });
    add("scanPhotoDownload_click", 22, 22, [](cairo_t* cr, double s) { arrow(cr, s, kLight, false); });
    // The SetOn names get the empty outline and the SetOff names the filled red heart. The _click
    // variants differ just in shade, so the shape does not move under the finger.
    add("photoHearted_SetOn", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kWhite, false); });
    add("photoHearted_SetOn_click", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kLight, false); });
    add("photoHearted_SetOff", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kRed, true); });
    add("photoHearted_SetOff_click", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, {0.75, 0.2, 0.18}, true); });
    add("scanPhotoHeart", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kWhite, false); });
    add("scanPhotoHearted", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kRed, true); });
    add("scanPhotoOri", 22, 22, [](cairo_t* cr, double s) { label(cr, "原", s * 0.6, s / 2, s / 2, kWhite); });
    add("scanPhotoOri_click", 22, 22, [](cairo_t* cr, double s) { label(cr, "原", s * 0.6, s / 2, s / 2, kLight); });
    add("preview_share", 22, 22, [](cairo_t* cr, double s) { share(cr, s, kBlue); });
    add("preview_open", 22, 22, [](cairo_t* cr, double s) { eye(cr, s, kBlue); });
    add("preview_about_nor", 22, 22, [](cairo_t* cr, double s) { info(cr, s, kGrey); });
    add("preview_about_sel", 22, 22, [](cairo_t* cr, double s) { info(cr, s, kBlue); });
    add("ipad_videoBig", 30, 30, [](cairo_t* cr, double s) { corners(cr, s, kWhite, true); });
    add("ipad_videoBig_h", 30, 30, [](cairo_t* cr, double s) { corners(cr, s, kLight, true); });
    add("ipad_videoSmall", 30, 30, [](cairo_t* cr, double s) { corners(cr, s, kWhite, false); });
    add("ipad_videoSmall_h", 30, 30, [](cairo_t* cr, double s) { corners(cr, s, kLight, false); });
    add("nav_add", 22, 22, [](cairo_t* cr, double s) { plus(cr, s, kWhite); });
    add("nav_add_click", 22, 22, [](cairo_t* cr, double s) { plus(cr, s, kLight); });
    add("camera_white", 22, 22, [](cairo_t* cr, double s) { camera(cr, s, kWhite); });
    add("camera_blue", 22, 22, [](cairo_t* cr, double s) { camera(cr, s, kBlue, kWhite); });
    add("iPad_Origin", 22, 22, [](cairo_t* cr, double s) { label(cr, "原", s * 0.6, s / 2, s / 2, kWhite); });
    add("icon_warning", 16, 16, [](cairo_t* cr, double s) { warning(cr, s); });
    // Twice as high as wide, so the arrow occupies the middle half: the canvas is 32 x 64 pixels,
    // s is 32 and main shifts the origin down by 16.
    add("blueArrow", 16, 32, [](cairo_t* cr, double s) { arrow(cr, s, kBlue, false); });
    add("arrow", 12, 12, [](cairo_t* cr, double s) { chevron(cr, s, kGrey, 0); });
    add("check_mark", 20, 20, [](cairo_t* cr, double s) { tick(cr, s, kBlue); });
    add("redTip", 8, 8, [](cairo_t* cr, double s) { dot(cr, s, kRed); });
    add("msg_icon", 12, 12, [](cairo_t* cr, double s) { dot(cr, s, kRed); });
    add("msg_activity_sel", 40, 40, [](cairo_t* cr, double s) { badge(cr, s, kOrange, "活动"); });
    add("msg_share", 40, 40, [](cairo_t* cr, double s) { badge(cr, s, kBlue, "分享"); });
    add("msg_groupSpace", 40, 40, [](cairo_t* cr, double s) { badge(cr, s, kGreen, "群"); });
    add("clickd_click", 22, 22, [](cairo_t* cr, double s) { dot(cr, s, kLight); });
    add("signedInCloseNormal", 20, 20, [](cairo_t* cr, double s) { cross(cr, s, kGrey); });
    add("signedInClosePress", 20, 20, [](cairo_t* cr, double s) { cross(cr, s, kLight); });
    add("signedInNormal", 60, 26, [](cairo_t* cr, double s) { badge(cr, s, kOrange, "签到"); });
    add("signedInPress", 60, 26, [](cairo_t* cr, double s) { badge(cr, s, {0.85, 0.48, 0.1}, "签到"); });
    add("alreadySignedInNormal", 60, 26, [](cairo_t* cr, double s) { badge(cr, s, kLight, "已签"); });
    add("alreadySignedInPress", 60, 26, [](cairo_t* cr, double s) { badge(cr, s, kGrey, "已签"); });
    add("signedInPrompt", 40, 20, [](cairo_t* cr, double s) { badge(cr, s, kOrange, "签到"); });
    add("VIP_green", 30, 15, [](cairo_t* cr, double s) { badge(cr, s, kGreen, "VIP"); });
    add("VIP_orange", 30, 15, [](cairo_t* cr, double s) { badge(cr, s, kOrange, "VIP"); });
    add("VIP_red", 30, 15, [](cairo_t* cr, double s) { badge(cr, s, kRed, "VIP"); });
    add("VIP_no", 30, 15, [](cairo_t* cr, double s) { badge(cr, s, kLight, "VIP"); });
    add("capatity_small", 16, 16, [](cairo_t* cr, double s) { dot(cr, s, kBlue); });
    add("flowGuide_small", 16, 16, [](cairo_t* cr, double s) { dot(cr, s, kOrange); });
    add("transport_autobackup", 22, 22, [](cairo_t* cr, double s) { arrow(cr, s, kBlue, true); });
    add("backup_progress", 22, 22, [](cairo_t* cr, double s) { arrow(cr, s, kGreen, true); });
    // A tablet transfer row's state: failed, done, moving up or down, waiting, paused.
    add("transportM_error", 12, 12, [](cairo_t* cr, double s) { warning(cr, s); });
    add("transportM_done", 12, 12, [](cairo_t* cr, double s) { tick(cr, s, kGreen); });
    add("transportM_upload", 12, 12, [](cairo_t* cr, double s) { arrow(cr, s, kBlue, true); });
    add("transportM_download", 12, 12, [](cairo_t* cr, double s) { arrow(cr, s, kBlue, false); });
    // A clock: the ring and the hands go into one stroke, with the move starting the hands as a
    // separate line so the ring's end is not joined to them.
    add("transportM_wait", 12, 12, [](cairo_t* cr, double s) {
        strokeWidth(cr, s * 0.08);
        colour(cr, kGrey);
        cairo_arc(cr, s / 2, s / 2, s * 0.38, 0, 2 * kPi);
        cairo_move_to(cr, s / 2, s * 0.28);
        cairo_line_to(cr, s / 2, s / 2);
        cairo_line_to(cr, s * 0.66, s * 0.6);
        cairo_stroke(cr);
    });
    add("transportM_pause", 12, 12, [](cairo_t* cr, double s) {
        colour(cr, kGrey);
        cairo_rectangle(cr, s * 0.28, s * 0.22, s * 0.14, s * 0.56);
        cairo_rectangle(cr, s * 0.58, s * 0.22, s * 0.14, s * 0.56);
        cairo_fill(cr);
    });
    // The contacts backup ring: a light track and a blue three-quarter arc, turned while a backup runs.
    add("contacts_backup_ring", 160, 160, [](cairo_t* cr, double s) {
        // The radius is reduced by a whole line width, so the stroke's outer edge keeps half a
        // width from the canvas border. With s = 320 the width is 16, the radius 144 and the outer
        // edge 152 of the available 160, which leaves the image room to turn.
        const double width = s * 0.05, radius = s / 2 - width;
        cairo_set_line_width(cr, width);
        cairo_arc(cr, s / 2, s / 2, radius, 0, 2 * kPi);
        colour(cr, kLight, 0.6);
        cairo_stroke(cr);
        // Set after the track, which has no ends to round. The blue arc starts at the top and runs
        // clockwise for 270 degrees to the left, and the round caps lengthen it slightly.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_arc(cr, s / 2, s / 2, radius, -kPi / 2, kPi);
        colour(cr, kBlue);
        cairo_stroke(cr);
    });
    add("musicPlaying", 16, 16, [](cairo_t* cr, double s) {
        colour(cr, kBlue);
        for (int i = 0; i < 3; ++i) {
            // (i * 2) % 3 gives 0, 2, 1, so the bars are 0.3, 0.7 and 0.5 of s high. Subtracting h
            // from 0.85 s stands them on a common base line.
            const double h = s * (0.3 + 0.2 * ((i * 2) % 3));
            cairo_rectangle(cr, s * (0.18 + i * 0.24), s * 0.85 - h, s * 0.16, h);
        }
        cairo_fill(cr);
    });
    // The operation bars' items (24 x 24 pt): a glyph per operation, grey, blue when pressed or
    // chosen, light when disabled.
    struct Operation {
        const char* name;
        // The colour is a parameter, so one drawing serves the normal, pressed, chosen and
        // disabled versions.
        std::function<void(cairo_t*, double, Rgb)> glyph;
    };
    const auto text = [](const char* t) {
        // Turns a short text into a glyph of the same signature as the shapes, sized at half the
        // square, so the tables can mix both.
        return [t](cairo_t* cr, double s, Rgb c) { label(cr, t, s * 0.5, s / 2, s / 2, c); };
    };
    const std::vector<Operation> operations{
        {"share", [](cairo_t* cr, double s, Rgb c) { share(cr, s, c); }},
        {"down", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
        {"saveLocal", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
        {"savePhoto", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
        {"delete", [](cairo_t* cr, double s, Rgb c) { trash(cr, s, c); }},
        {"removeTrans", [](cairo_t* cr, double s, Rgb c) { trash(cr, s, c); }},
        {"rename", [](cairo_t* cr, double s, Rgb c) { pencil(cr, s, c); }},
        {"setPhotoTime", [](cairo_t* cr, double s, Rgb c) { pencil(cr, s, c); }},
        {"star", [](cairo_t* cr, double s, Rgb c) { heart(cr, s, c, false); }},
        {"openway", [](cairo_t* cr, double s, Rgb c) { eye(cr, s, c); }},
        {"more", [](cairo_t* cr, double s, Rgb c) {
             colour(cr, c);
             for (int i = 0; i < 3; ++i) {
                 // Dots at 0.25, 0.5 and 0.75 of the width. Filling inside the loop keeps the arcs
                 // from being linked.
                 cairo_arc(cr, s * (0.25 + i * 0.25), s / 2, s * 0.07, 0, 2 * kPi);
                 cairo_fill(cr);
             }
         }},
        {"move", [](cairo_t* cr, double s, Rgb c) { chevron(cr, s, c, 0); }},
        {"moveToAlbum", [](cairo_t* cr, double s, Rgb c) { chevron(cr, s, c, 0); }},
        {"addToPhotoAlbum", [](cairo_t* cr, double s, Rgb c) { plus(cr, s, c); }},
        {"encrypt", text("密")},
        {"decrypt", text("解")},
        {"original", text("原")},
        {"report", text("!")},
        {"setCover", text("封")},
        {"pauseTrans", [](cairo_t* cr, double s, Rgb c) {
             colour(cr, c);
             cairo_rectangle(cr, s * 0.3, s * 0.25, s * 0.12, s * 0.5);
             cairo_rectangle(cr, s * 0.58, s * 0.25, s * 0.12, s * 0.5);
             cairo_fill(cr);
         }},
        {"startTrans", [](cairo_t* cr, double s, Rgb c) {
             colour(cr, c);
             cairo_move_to(cr, s * 0.32, s * 0.22);
             cairo_line_to(cr, s * 0.75, s / 2);
             cairo_line_to(cr, s * 0.32, s * 0.78);
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
    };
    // suffix ends the icon's name and colour is handed to the operation's glyph. The hi and sel
    // states share the same blue and differ in name alone.
    struct State {
        const char* suffix;
        Rgb colour;
    };
    // The states each operation's item is asked for in.
    static const std::set<std::string> kUsed{"op_tool_addToPhotoAlbum_nor", "op_tool_addToPhotoAlbum_sel", "op_tool_decrypt_dis", "op_tool_decrypt_hi", "op_tool_decrypt_nor", "op_tool_delete_dis", "op_tool_delete_hi", "op_tool_delete_nor", "op_tool_down_dis", "op_tool_down_hi", "op_tool_down_nor", "op_tool_encrypt_dis", "op_tool_encrypt_hi", "op_tool_encrypt_nor", "op_tool_more_dis", "op_tool_more_hi", "op_tool_more_nor", "op_tool_moveToAlbum_nor", "op_tool_moveToAlbum_sel", "op_tool_move_dis", "op_tool_move_hi", "op_tool_move_nor", "op_tool_openway_nor", "op_tool_openway_sel", "op_tool_original_nor", "op_tool_original_sel", "op_tool_pauseTrans_dis", "op_tool_pauseTrans_nor", "op_tool_removeTrans_dis", "op_tool_removeTrans_nor", "op_tool_rename_nor", "op_tool_rename_sel", "op_tool_report_nor", "op_tool_saveLocal_nor", "op_tool_saveLocal_sel", "op_tool_savePhoto_nor", "op_tool_savePhoto_sel", "op_tool_setCover_nor", "op_tool_setCover_sel", "op_tool_setPhotoTime_nor", "op_tool_setPhotoTime_sel", "op_tool_share_dis", "op_tool_share_hi", "op_tool_share_nor", "op_tool_star_hi", "op_tool_star_nor", "op_tool_startTrans_dis", "op_tool_startTrans_nor"};
    // Every operation is tried in the four states, but an icon is added only if its full name is
    // in kUsed. For star that means op_tool_star_nor and op_tool_star_hi, while sel and dis are
    // skipped. A new operation or state therefore needs an entry in the set as well, otherwise it
    // is left out without a message.
    for (const auto& operation : operations)
        for (const State& state : {State{"nor", {0.3, 0.32, 0.36}}, {"hi", kBlue}, {"sel", kBlue}, {"dis", kLight}})
            if (kUsed.contains(std::string("op_tool_") + operation.name + "_" + state.suffix))
                add(std::string("op_tool_") + operation.name + "_" + state.suffix, 24, 24,
                [glyph = operation.glyph, c = state.colour](cairo_t* cr, double s) { glyph(cr, s, c); });
    // The file rows' single-select arrow: down while the row's operations are folded away, up
    // (blue) while they show; and the rows' star toggle.
    add("single_unselect", 22, 22, [](cairo_t* cr, double s) { chevron(cr, s, kGrey, kPi / 2); });
    add("single_selected", 22, 22, [](cairo_t* cr, double s) { chevron(cr, s, kBlue, -kPi / 2); });
    // The album's add-photo menu: from the cloud and from the device, white on the menu's dark
    // panel and blue while pressed, like the menu's other rows.
    for (const auto& [state, c] : {std::pair{"", kWhite}, std::pair{"_sel", kBlue}}) {
        add(std::string("right_addToAlbumFromCloud") + state, 22, 22, [c](cairo_t* cr, double s) { cloudWithPlus(cr, s, c); });
        add(std::string("right_addToAlbumFromLocal") + state, 22, 22, [c](cairo_t* cr, double s) { deviceWithPlus(cr, s, c); });
        // The album screen's menu: add photos, select, the album's settings.
        add(std::string("right_add_photo") + state, 22, 22, [c](cairo_t* cr, double s) { pictureWithPlus(cr, s, c); });
        add(std::string("right_select") + state, 22, 22, [c](cairo_t* cr, double s) { tickInCircle(cr, s, c); });
        add(std::string("right_setting") + state, 22, 22, [c](cairo_t* cr, double s) { gear(cr, s, c); });
    }
    add("heart_normal", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kGrey, false); });
    add("heart_press", 22, 22, [](cairo_t* cr, double s) { heart(cr, s, kRed, true); });
    // My shares: the operations of a received item (save) and of a sent share (activate, details,
    // cancel), grey and blue when chosen; the tool-bar items of the share tables; the sharer's
    // placeholder portrait.
    for (const auto& [name, glyph] : std::vector<std::pair<const char*, std::function<void(cairo_t*, double, Rgb)>>>{
             {"unloading", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
             {"active", text("激")},
             {"shareInfo", text("i")},
             {"cancelShare", [](cairo_t* cr, double s, Rgb c) { cross(cr, s, c); }}}) {
        add(name, 24, 24, [glyph = glyph](cairo_t* cr, double s) { glyph(cr, s, Rgb{0.3, 0.32, 0.36}); });
        add(std::string(name) + "_sel", 24, 24, [glyph = glyph](cairo_t* cr, double s) { glyph(cr, s, kBlue); });
    }
    for (const auto& [name, glyph] : std::vector<std::pair<const char*, std::function<void(cairo_t*, double, Rgb)>>>{
             {"ipad_shareTranfer", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
             {"ipad_shareDownload", [](cairo_t* cr, double s, Rgb c) { arrow(cr, s, c, false); }},
             {"ipad_selectall", text("全")},
             {"ipad_cancel", [](cairo_t* cr, double s, Rgb c) { cross(cr, s, c); }},
             {"ipad_cancelShare", text("消")}}) {
        // Same scheme as above at 30 pt, with the pressed version named _h.
        add(name, 30, 30, [glyph = glyph](cairo_t* cr, double s) { glyph(cr, s, kGrey); });
        add(std::string(name) + "_h", 30, 30, [glyph = glyph](cairo_t* cr, double s) { glyph(cr, s, kBlue); });
    }
    add("transfer", 24, 24, [](cairo_t* cr, double s) { arrow(cr, s, kGrey, false); });
    add("toolbar_cancelshare", 24, 24, [](cairo_t* cr, double s) { cross(cr, s, kGrey); });
    // The operation strip's scroll markers (12 x 20 pt): a pale tab at the strip's edge with a
    // chevron pointing to the buttons scrolled out of sight.
    for (const auto& [name, angle] : {std::pair{"toolbar_leftBtn", kPi}, std::pair{"toolbar_rightBtn", 0.0}}) {
        add(name, 12, 20, [angle = angle](cairo_t* cr, double s) {
            // s is the tab's width; the canvas reaches a third of s above and below the square.
            roundedRect(cr, s * 0.08, -s / 3 + 1, s * 0.84, s * 5 / 3 - 2, s * 0.3);
            colour(cr, kBlue, 0.12);
            cairo_fill(cr);
            chevron(cr, s, kBlue, angle);
        });
    }
    add("man", 40, 40, [](cairo_t* cr, double s) {
        colour(cr, {0.85, 0.86, 0.88});
        cairo_arc(cr, s / 2, s / 2, s / 2, 0, 2 * kPi);
        cairo_fill(cr);
        colour(cr, kWhite);
        cairo_arc(cr, s / 2, s * 0.38, s * 0.17, 0, 2 * kPi);
        cairo_fill(cr);
        // Shoulders as the upper half of a circle. Their top is at 0.95 - 0.33 = 0.62 of s and the
        // head ends at 0.38 + 0.17 = 0.55, so a strip of the disc separates the two.
        cairo_arc(cr, s / 2, s * 0.95, s * 0.33, kPi, 2 * kPi);
        cairo_fill(cr);
    });
    add("icon_folder_group", 40, 40, [](cairo_t* cr, double s) {
        folderIcon(cr, s, kGreen, [cr](double cx, double cy, double r) {
            // Two people: the group's members.
            colour(cr, kWhite);
            // The offsets are mirrored about the folder's middle. The shoulders are wider (0.55 r)
            // than the offset (0.45 r), so the two figures overlap slightly in the centre.
            for (const double dx : {-0.45, 0.45}) {
                cairo_arc(cr, cx + dx * r, cy - r * 0.35, r * 0.32, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_arc(cr, cx + dx * r, cy + r * 0.65, r * 0.55, kPi, 2 * kPi);
                cairo_fill(cr);
            }
        });
    });
    add("coverListBack", 20, 15, [](cairo_t* cr, double s) { chevron(cr, s, kWhite, kPi); });
    add("coverListClose", 15, 15, [](cairo_t* cr, double s) { cross(cr, s, kWhite); });
    add("setting_leftArrows", 12, 12, [](cairo_t* cr, double s) { chevron(cr, s, kGrey, 0); });
    add("loginLogo", 80, 80, [](cairo_t* cr, double s) { logo(cr, s); });
    add("login_logo", 60, 60, [](cairo_t* cr, double s) { logo(cr, s); });
    // The downloaded-files list's empty state: a tray with an arrow dropping into it, in light grey.
    add("fileMg_unDownFile", 100, 100, [](cairo_t* cr, double s) {
        // The pale disc goes first, since cairo paints over what is there; the arrow and the tray
        // are then stroked in a darker grey.
        cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * kPi);
        colour(cr, {0.9, 0.91, 0.93});
        cairo_fill(cr);
        strokeWidth(cr, s * 0.05);
        colour(cr, {0.68, 0.7, 0.74});
        cairo_move_to(cr, s / 2, s * 0.22);
        cairo_line_to(cr, s / 2, s * 0.56);
        cairo_move_to(cr, s * 0.38, s * 0.45);
        cairo_line_to(cr, s / 2, s * 0.57);
        cairo_line_to(cr, s * 0.62, s * 0.45);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.26, s * 0.56);
        cairo_line_to(cr, s * 0.26, s * 0.72);
        cairo_line_to(cr, s * 0.74, s * 0.72);
        cairo_line_to(cr, s * 0.74, s * 0.56);
        cairo_stroke(cr);
    });
    // Backgrounds, drawn over their whole size (the square is the smaller side: fill around it).
    add("LaunchImage", 320, 568, [](cairo_t* cr, double s) {
        // Reaches past the square to the full canvas: 568 x 2 = 1136 pixels high with s = 640, and
        // the origin 248 pixels down, so the rectangle starts at -248. The 568 has to match the
        // height given to add.
        cairo_rectangle(cr, 0, -(568 * kScale - s) / 2, s, 568 * kScale);
        colour(cr, kWhite);
        cairo_fill(cr);
        cairo_save(cr);
        // Starting at 0.35 s with a side of 0.3 s centres the logo, since 0.35 + 0.15 = 0.5. The
        // same relation holds for the 0.4 and 0.2 of the next background.
        cairo_translate(cr, s * 0.35, s * 0.35);
        logo(cr, s * 0.3);
        cairo_restore(cr);
    });
    add("login_bg_iPad", 384, 512, [](cairo_t* cr, double s) {
        // Simply larger than the canvas in all directions; what falls outside is clipped. The
        // canvas is 768 x 1024 with the origin 128 pixels down, so y from -128 to 896 is what must
        // be covered.
        cairo_rectangle(cr, -1000, -1000, 4000, 4000);
        colour(cr, kWhite);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, s * 0.4, s * 0.4);
        logo(cr, s * 0.2);
        cairo_restore(cr);
    });
    // A vertical gradient over the whole canvas. height repeats the icon's height in points,
    // because the drawing itself is told just the smaller side; a mismatch would stretch or cut
    // the gradient. Equal top and bottom colours give a flat tile.
    const auto plain = [](Rgb top, Rgb bottom, double height) {
        return [top, bottom, height](cairo_t* cr, double s) {
            // Converts the canvas's top and bottom to the centred square's coordinates. For a 4 x
            // 44 pt bar s is 8 and the canvas 88 high, so the gradient runs from -(88 - 8) / 2 =
            // -40 to (88 + 8) / 2 = 48.
            cairo_pattern_t* pattern = cairo_pattern_create_linear(0, -(height * kScale - s) / 2, 0, (height * kScale + s) / 2);
            cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
            cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
            cairo_rectangle(cr, -1000, -1000, 4000, 4000);
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            // Drops the reference from the creation; the context holds its own while the pattern
            // is its source.
            cairo_pattern_destroy(pattern);
        };
    };
    add("nav_bar_gray_iOS6", 4, 44, plain({0.97, 0.97, 0.97}, {0.9, 0.9, 0.91}, 44));
    add("photo_bg", 32, 32, plain({0.95, 0.95, 0.96}, {0.95, 0.95, 0.96}, 32));
    add("video_bg", 32, 32, plain({0.08, 0.08, 0.1}, {0.08, 0.08, 0.1}, 32));
    // The movie player's controls (white on the dark bars) and its level indicators.
    add("moviePlayer_play", 30, 30, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_move_to(cr, s * 0.3, s * 0.2);
        cairo_line_to(cr, s * 0.8, s * 0.5);
        cairo_line_to(cr, s * 0.3, s * 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    add("moviePlayer_pause", 30, 30, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_rectangle(cr, s * 0.28, s * 0.2, s * 0.15, s * 0.6);
        cairo_rectangle(cr, s * 0.57, s * 0.2, s * 0.15, s * 0.6);
        cairo_fill(cr);
    });
    // One shape for both directions, mirrored about the middle: forward the triangle runs from
    // 0.25 s to 0.65 s with the bar at 0.66 s to 0.78 s, backward from 0.75 s to 0.35 s with the
    // bar at 0.22 s to 0.34 s.
    const auto skip = [](bool forward) {
        return [forward](cairo_t* cr, double s) {
            colour(cr, kWhite);
            const double d = forward ? 1 : -1, x0 = forward ? s * 0.25 : s * 0.75;
            cairo_move_to(cr, x0, s * 0.25);
            cairo_line_to(cr, x0 + d * s * 0.4, s * 0.5);
            cairo_line_to(cr, x0, s * 0.75);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_rectangle(cr, forward ? s * 0.66 : s * 0.22, s * 0.25, s * 0.12, s * 0.5);
            cairo_fill(cr);
        };
    };
    add("moviePlayer_previous", 30, 30, skip(false));
    add("moviePlayer_next", 30, 30, skip(true));
    add("moviePlayer_finish", 30, 30, [](cairo_t* cr, double s) { chevron(cr, s, kWhite, M_PI); });
    add("moviePlayer_fullScreen", 30, 30, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        strokeWidth(cr, s * 0.08);
        for (int i = 0; i < 4; ++i) {
            // i % 2 selects the right side and i / 2 the bottom, and the offsets below change sign
            // with them so that the arms point towards the middle. The four brackets are separate
            // sub-paths and share the one stroke after the loop.
            const double x = (i % 2) ? s * 0.8 : s * 0.2, y = (i / 2) ? s * 0.8 : s * 0.2;
            const double dx = (i % 2) ? -s * 0.2 : s * 0.2, dy = (i / 2) ? -s * 0.2 : s * 0.2;
            cairo_move_to(cr, x + dx, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + dy);
        }
        cairo_stroke(cr);
    });
    add("moviePlayer_dlna", 30, 30, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        strokeWidth(cr, s * 0.07);
        cairo_rectangle(cr, s * 0.15, s * 0.22, s * 0.7, s * 0.46);
        cairo_move_to(cr, s * 0.35, s * 0.82);
        cairo_line_to(cr, s * 0.65, s * 0.82);
        cairo_stroke(cr);
    });
    add("moviePlayer_bar", 4, 44, plain({0.0, 0.0, 0.0}, {0.12, 0.12, 0.14}, 44));
    add("timeLineDot", 16, 16, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_arc(cr, s / 2, s / 2, s * 0.4, 0, 2 * M_PI);
        cairo_fill(cr);
        // The blue centre is half the radius of the white disc and must be painted after it to be
        // seen.
        colour(cr, kBlue);
        cairo_arc(cr, s / 2, s / 2, s * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    add("brightness", 24, 24, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_arc(cr, s / 2, s / 2, s * 0.18, 0, 2 * M_PI);
        cairo_fill(cr);
        strokeWidth(cr, s * 0.07);
        for (int i = 0; i < 8; ++i) {
            // Eight rays 45 degrees apart, from 0.28 s to 0.42 s, leaving a gap round the disc of
            // radius 0.18 s. For i = 0 the ray goes from (0.78 s, 0.5 s) to (0.92 s, 0.5 s).
            const double a = i * M_PI / 4;
            cairo_move_to(cr, s / 2 + std::cos(a) * s * 0.28, s / 2 + std::sin(a) * s * 0.28);
            cairo_line_to(cr, s / 2 + std::cos(a) * s * 0.42, s / 2 + std::sin(a) * s * 0.42);
        }
        cairo_stroke(cr);
    });
    add("sound", 24, 24, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_move_to(cr, s * 0.15, s * 0.38);
        cairo_line_to(cr, s * 0.32, s * 0.38);
        cairo_line_to(cr, s * 0.52, s * 0.2);
        cairo_line_to(cr, s * 0.52, s * 0.8);
        cairo_line_to(cr, s * 0.32, s * 0.62);
        cairo_line_to(cr, s * 0.15, s * 0.62);
        cairo_close_path(cr);
        cairo_fill(cr);
        strokeWidth(cr, s * 0.06);
        // Sound waves: arcs from 45 degrees above to 45 below the horizontal on the right. They
        // are stroked one by one, as two arcs in one path would be joined by a line.
        cairo_arc(cr, s * 0.5, s * 0.5, s * 0.2, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
        cairo_arc(cr, s * 0.5, s * 0.5, s * 0.32, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
    });
    // The share channels: a round tile of the channel's colour with its sign (50 x 50 pt).
    struct Channel {
        const char* name;
        Rgb tile;
        const char* text;
    };
    for (const Channel& c : {Channel{"share_weixin", {0.13, 0.7, 0.28}, "微"}, {"share_pengyouquan", {0.36, 0.6, 0.2}, "圈"},
                             {"share_yixin", {0.1, 0.72, 0.62}, "易"}, {"share_yixinfriend", {0.05, 0.56, 0.5}, "友"},
                             {"share_qq", {0.15, 0.55, 0.9}, "QQ"}, {"share_weibo", {0.9, 0.22, 0.2}, "博"},
                             {"share_mail", kOrange, "@"}, {"share_public", kBlue, "链"},
                             {"share_private", kPurple, "密"}, {"share_dlna", kGrey, "TV"}}) {
        add(c.name, 50, 50, [c](cairo_t* cr, double s) {
            cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * kPi);
            colour(cr, c.tile);
            cairo_fill(cr);
            label(cr, c.text, s * 0.36, s / 2, s / 2, kWhite);
        });
    }
    add("AppIcon60x60", 60, 60, [](cairo_t* cr, double s) { logo(cr, s); });
    add("wikiQQ", 60, 60, [](cairo_t* cr, double s) { logo(cr, s); });
    add("goodSound", 30, 30, [](cairo_t* cr, double s) { badge(cr, s, kRed, "活动"); });
    add("video_loading_cycle", 40, 40, [](cairo_t* cr, double s) {
        strokeWidth(cr, s * 0.08);
        colour(cr, kWhite, 0.25);
        cairo_arc(cr, s / 2, s / 2, s * 0.38, 0, 2 * M_PI);
        cairo_stroke(cr);
        colour(cr, kWhite);
        // The bright part covers 150 degrees, from the top clockwise to pi / 3, over the faint
        // full ring. The ring shows the track and the uneven arc makes a rotation visible.
        cairo_arc(cr, s / 2, s / 2, s * 0.38, -M_PI / 2, M_PI / 3);
        cairo_stroke(cr);
    });
    // The safe-mobile result pictures (100 x 100 pt): bound, failed, and the locked private space.
    const auto disc = [](Rgb c, std::function<void(cairo_t*, double)> glyph) {
        return [c, glyph](cairo_t* cr, double s) {
            colour(cr, c);
            cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * M_PI);
            cairo_fill(cr);
            glyph(cr, s);
        };
    };
    add("bindingSucceed", 100, 100, disc(kGreen, [](cairo_t* cr, double s) { tick(cr, s, kWhite); }));
    add("bindingError", 100, 100, disc(kRed, [](cairo_t* cr, double s) { cross(cr, s, kWhite); }));
    add("PrivacySpaceLock", 100, 100, disc(kBlue, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_rectangle(cr, s * 0.3, s * 0.46, s * 0.4, s * 0.28);
        cairo_fill(cr);
        strokeWidth(cr, s * 0.06);
        cairo_arc(cr, s / 2, s * 0.46, s * 0.13, M_PI, 2 * M_PI);
        cairo_move_to(cr, s * 0.37, s * 0.46);
        cairo_stroke(cr);
        // The keyhole is painted in the disc's blue to look cut out; if the disc's colour changes,
        // this has to follow.
        colour(cr, kBlue);
        cairo_arc(cr, s / 2, s * 0.58, s * 0.04, 0, 2 * M_PI);
        cairo_fill(cr);
    }));
    // The music screens: the play list's control row (blue on white), the player panel (white on
    // its dark background), the playing-song animation frames and the play-list button.
    const auto playDisc = [](Rgb c, bool pause, Rgb glyph = kWhite) {
        // pause selects two bars instead of the triangle; both only build a path, which the common
        // fill after the branch paints.
        return [c, pause, glyph](cairo_t* cr, double s) {
            colour(cr, c);
            cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * kPi);
            cairo_fill(cr);
            colour(cr, glyph);
            if (pause) {
                cairo_rectangle(cr, s * 0.36, s * 0.3, s * 0.09, s * 0.4);
                cairo_rectangle(cr, s * 0.55, s * 0.3, s * 0.09, s * 0.4);
            } else {
                cairo_move_to(cr, s * 0.4, s * 0.28);
                cairo_line_to(cr, s * 0.72, s * 0.5);
                cairo_line_to(cr, s * 0.4, s * 0.72);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        };
    };
    add("musicPlay_nor", 60, 60, playDisc({0.23, 0.56, 0.9}, false));
    add("musicPlay_sel", 60, 60, playDisc({0.13, 0.4, 0.7}, false));
    add("musicPause_nor", 60, 60, playDisc({0.23, 0.56, 0.9}, true));
    add("musicPause_sel", 60, 60, playDisc({0.13, 0.4, 0.7}, true));
    // The panel's white disc keeps a blue glyph.
    add("musicPlay", 60, 60, playDisc(kWhite, false, {0.1, 0.2, 0.4}));
    add("musicPause", 60, 60, playDisc(kWhite, true, {0.1, 0.2, 0.4}));
    const auto skipGlyph = [](Rgb c, bool forward) {
        return [c, forward](cairo_t* cr, double s) {
            colour(cr, c);
            // The same mirrored layout as the movie player's skip, slimmer and with a colour of
            // its own: forward 0.28 s to 0.62 s plus a bar at 0.64 s, backward 0.72 s to 0.38 s
            // plus a bar ending at 0.36 s.
            const double d = forward ? 1 : -1, x0 = forward ? s * 0.28 : s * 0.72;
            cairo_move_to(cr, x0, s * 0.3);
            cairo_line_to(cr, x0 + d * s * 0.34, s * 0.5);
            cairo_line_to(cr, x0, s * 0.7);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_rectangle(cr, forward ? s * 0.64 : s * 0.26, s * 0.3, s * 0.1, s * 0.4);
            cairo_fill(cr);
        };
    };
    add("musicPre", 40, 40, skipGlyph({0.23, 0.56, 0.9}, false));
    add("musicNext", 40, 40, skipGlyph({0.23, 0.56, 0.9}, true));
    // Play modes: a loop (list), a loop with a 1 (single song), crossing arrows (random).
    const auto loop = [](Rgb c, const char* mark) {
        return [c, mark](cairo_t* cr, double s) {
            colour(cr, c);
            strokeWidth(cr, s * 0.07);
            // The ring runs clockwise from 27 to 333 degrees, which leaves a gap of 54 degrees on
            // the right for the arrowhead.
            cairo_arc(cr, s / 2, s / 2, s * 0.28, kPi * 0.15, kPi * 1.85);
            cairo_stroke(cr);
            // The point where the arc ends, so the head sits on the line whatever the size: cos
            // 333 is about 0.89 and sin about -0.45, giving roughly (0.75 s, 0.37 s). The angle
            // here must stay equal to the arc's end angle.
            const double ax = s / 2 + s * 0.28 * std::cos(kPi * 1.85), ay = s / 2 + s * 0.28 * std::sin(kPi * 1.85);
            cairo_move_to(cr, ax - s * 0.1, ay - s * 0.08);
            cairo_line_to(cr, ax + s * 0.04, ay + s * 0.02);
            cairo_line_to(cr, ax - s * 0.1, ay + s * 0.12);
            cairo_close_path(cr);
            cairo_fill(cr);
            // A null mark stands for the plain loop and must not reach label(), which would hand
            // it to cairo as text.
            if (mark) label(cr, mark, s * 0.3, s / 2, s / 2, c);
        };
    };
    const auto cross2 = [](Rgb c) {
        return [c](cairo_t* cr, double s) {
            colour(cr, c);
            strokeWidth(cr, s * 0.07);
            // Two S-shaped curves that swap the heights 0.3 s and 0.7 s and so cross in the
            // middle. They stop at 0.75 s, just inside the arrowheads that start at 0.74 s, so
            // line and head join without a gap.
            cairo_move_to(cr, s * 0.2, s * 0.3);
            cairo_curve_to(cr, s * 0.45, s * 0.3, s * 0.5, s * 0.7, s * 0.75, s * 0.7);
            cairo_move_to(cr, s * 0.2, s * 0.7);
            cairo_curve_to(cr, s * 0.45, s * 0.7, s * 0.5, s * 0.3, s * 0.75, s * 0.3);
            cairo_stroke(cr);
            for (const double y : {0.3, 0.7}) {
                cairo_move_to(cr, s * 0.74, s * (y - 0.1));
                cairo_line_to(cr, s * 0.86, s * y);
                cairo_line_to(cr, s * 0.74, s * (y + 0.1));
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        };
    };
    const Rgb musicGrey{0.4, 0.42, 0.46};
    add("circleType_nor", 40, 40, loop(musicGrey, nullptr));
    add("circleType_sel", 40, 40, loop(kBlue, nullptr));
    add("singleType_nor", 40, 40, loop(musicGrey, "1"));
    add("singleType_sel", 40, 40, loop(kBlue, "1"));
    add("randType_nor", 40, 40, cross2(musicGrey));
    add("randType_sel", 40, 40, cross2(kBlue));
    add("circleType", 40, 40, loop(kWhite, nullptr));
    add("singleType", 40, 40, loop(kWhite, "1"));
    add("randType", 40, 40, cross2(kWhite));
    // Frames are numbered from 1, and the number is both part of the file name and the phase of
    // the bars.
    for (int frame = 1; frame <= 3; ++frame)
        add("musicPlayingAniIcon" + std::to_string(frame), 20, 20, [frame](cairo_t* cr, double s) {
            colour(cr, {0.23, 0.56, 0.9});
            for (int i = 0; i < 3; ++i) {
                // The heights step through 0.25, 0.45 and 0.65 of s. Frame 1 shows 0.45, 0.65,
                // 0.25, frame 2 shows 0.65, 0.25, 0.45 and frame 3 shows 0.25, 0.45, 0.65: the
                // pattern moves one bar to the left per frame, and a fourth would equal the first,
                // so the loop has no jump.
                const double h = s * (0.25 + 0.2 * ((i + frame) % 3));
                cairo_rectangle(cr, s * (0.2 + i * 0.22), s * 0.85 - h, s * 0.14, h);
            }
            cairo_fill(cr);
        });
    add("playList2", 30, 30, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        for (int i = 0; i < 3; ++i) cairo_rectangle(cr, s * 0.2, s * (0.27 + i * 0.2), s * 0.6, s * 0.07);
        cairo_fill(cr);
    });
    add("goto_top", 40, 40, disc({0.4, 0.42, 0.46}, [](cairo_t* cr, double s) { chevron(cr, s, kWhite, -kPi / 2); }));
    // The file share sheet's own ways, the group sheet's send and more, the QR scanner's viewfinder.
    for (const Channel& c : {Channel{"share_contact", kBlue, "人"}, {"share_group", kOrange, "群"}, {"share_activity", kRed, "活"}}) {
        add(c.name, 50, 50, [c](cairo_t* cr, double s) {
            cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * kPi);
            colour(cr, c.tile);
            cairo_fill(cr);
            label(cr, c.text, s * 0.36, s / 2, s / 2, kWhite);
        });
    }
    add("send", 37, 37, [](cairo_t* cr, double s) {
        // Four points with the last one set inwards at (0.48 s, 0.56 s); that notch turns the
        // triangle into a paper plane.
        cairo_move_to(cr, s * 0.15, s * 0.45);
        cairo_line_to(cr, s * 0.85, s * 0.18);
        cairo_line_to(cr, s * 0.6, s * 0.85);
        cairo_line_to(cr, s * 0.48, s * 0.56);
        cairo_close_path(cr);
        colour(cr, kWhite);
        cairo_fill(cr);
    });
    add("downArrow", 12, 12, [](cairo_t* cr, double s) {
        cairo_move_to(cr, s * 0.15, s * 0.35);
        cairo_line_to(cr, s * 0.5, s * 0.7);
        cairo_line_to(cr, s * 0.85, s * 0.35);
        cairo_set_line_width(cr, s * 0.14);
        colour(cr, {0.04, 0.52, 0.8});
        cairo_stroke(cr);
    });
    add("qrcode_scan_line", 20, 20, [](cairo_t* cr, double s) {
        // Clear at both ends and opaque in the middle, so the line fades out towards the sides.
        // The same green is given at the three stops and just the alpha differs.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, s, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0.2, 0.85, 0.4, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.5, 0.2, 0.85, 0.4, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0.2, 0.85, 0.4, 0);
        cairo_set_source(cr, fade);
        cairo_rectangle(cr, 0, 0, s, s);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    });
    add("qrcode_scan_border", 220, 220, [](cairo_t* cr, double s) {
        // The arms are set in by half the line width so that the whole stroke lies on the canvas.
        // With s = 440 the line is 8.8 wide, the corner sits at 4.4 and the arms are 52.8 long.
        const double arm = s * 0.12, w = s * 0.02;
        cairo_set_line_width(cr, w);
        colour(cr, {0.2, 0.85, 0.4});
        // A row holds the corner's position and the signs of the direction into the square, so a
        // single drawing of the bracket serves the four corners.
        for (const auto& [x, y, dx, dy] : {std::array<double, 4>{w / 2, w / 2, 1, 1}, {s - w / 2, w / 2, -1, 1},
                                          {w / 2, s - w / 2, 1, -1}, {s - w / 2, s - w / 2, -1, -1}}) {
            cairo_move_to(cr, x, y + dy * arm);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + dx * arm, y);
            cairo_stroke(cr);
        }
        colour(cr, kWhite, 0.35);
        cairo_set_line_width(cr, s * 0.004);
        cairo_rectangle(cr, 0, 0, s, s);
        cairo_stroke(cr);
    });
    // The group information page: role badges (14 pt), the member grid's add, remove and more
    // items (50 pt) and the action button backgrounds.
    const auto badge = [](Rgb c, const char* text) {
        return [c, text](cairo_t* cr, double s) {
            colour(cr, c);
            cairo_arc(cr, s / 2, s / 2, s * 0.48, 0, 2 * M_PI);
            cairo_fill(cr);
            label(cr, text, s * 0.6, s / 2, s / 2, kWhite);
        };
    };
    add("gSetting_member_main", 14, 14, badge(kOrange, "主"));
    add("gSetting_member_admin", 14, 14, badge(kBlue, "管"));
    // A thin ring round a glyph. The glyph inherits the ring's width of 0.03 s and light grey, so
    // the glyphs passed in set their own.
    const auto gridItem = [](std::function<void(cairo_t*, double)> glyph) {
        return [glyph](cairo_t* cr, double s) {
            strokeWidth(cr, s * 0.03);
            colour(cr, kLight);
            cairo_arc(cr, s / 2, s / 2, s * 0.46, 0, 2 * M_PI);
            cairo_stroke(cr);
            glyph(cr, s);
        };
    };
    add("gSetting_member_add_nor", 50, 50, gridItem([](cairo_t* cr, double s) { plus(cr, s, kGrey); }));
    add("gSetting_member_remove_nor", 50, 50, gridItem([](cairo_t* cr, double s) {
        strokeWidth(cr, s * 0.08);
        colour(cr, kGrey);
        cairo_move_to(cr, s * 0.22, s / 2);
        cairo_line_to(cr, s * 0.78, s / 2);
        cairo_stroke(cr);
    }));
    add("gSetting_member_more_nor", 50, 50, gridItem([](cairo_t* cr, double s) {
        colour(cr, kGrey);
        for (const double x : {0.3, 0.5, 0.7}) {
            cairo_arc(cr, s * x, s / 2, s * 0.05, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }));
    // A rounded tile filling the square. The pressed versions use the same colour at 0.7 alpha, so
    // what lies behind the button shows through.
    const auto bar = [](Rgb c, double alpha) {
        return [c, alpha](cairo_t* cr, double s) {
            colour(cr, c, alpha);
            roundedRect(cr, 0, 0, s, s, s * 0.1);
            cairo_fill(cr);
        };
    };
    add("gSetting_logout", 44, 44, bar(kRed, 1));
    add("gSetting_logout_h", 44, 44, bar(kRed, 0.7));
    add("gSetting_sure", 44, 44, bar(kBlue, 1));
    add("gSetting_sure_h", 44, 44, bar(kBlue, 0.7));
    // The older settings panel: the role badges of its member grid and the delete mark of its
    // delete mode.
    add("gSetting_main_Small", 14, 14, badge(kOrange, "主"));
    add("gSetting_Administrator_Small", 14, 14, badge(kBlue, "管"));
    add("gSetting_delete", 20, 20, [](cairo_t* cr, double s) {
        colour(cr, kRed);
        cairo_arc(cr, s / 2, s / 2, s * 0.48, 0, 2 * M_PI);
        cairo_fill(cr);
        strokeWidth(cr, s * 0.1);
        colour(cr, kWhite);
        cairo_move_to(cr, s * 0.3, s * 0.3);
        cairo_line_to(cr, s * 0.7, s * 0.7);
        cairo_move_to(cr, s * 0.7, s * 0.3);
        cairo_line_to(cr, s * 0.3, s * 0.7);
        cairo_stroke(cr);
    });
    // The group file menu's white glyphs at its rows' 22-point size: group information (two
    // members), search and multi-select.
    add("groupMenu_info", 22, 22, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_arc(cr, s * 0.34, s * 0.34, s * 0.13, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, s * 0.66, s * 0.34, s * 0.13, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, s * 0.16, s * 0.56, s * 0.68, s * 0.24);
        cairo_fill(cr);
    });
    add("groupMenu_search", 22, 22, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        strokeWidth(cr, s * 0.1);
        cairo_arc(cr, s * 0.43, s * 0.43, s * 0.24, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.61, s * 0.61);
        cairo_line_to(cr, s * 0.82, s * 0.82);
        cairo_stroke(cr);
    });
    add("groupMenu_select", 22, 22, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        strokeWidth(cr, s * 0.08);
        cairo_arc(cr, s / 2, s / 2, s * 0.4, 0, 2 * M_PI);
        cairo_stroke(cr);
        // tick() sets its own, thicker line, so the ring has to be stroked before it.
        tick(cr, s, kWhite);
    });
    // The delete mark of a removable member in the member grid's removal mode.
    add("gSetting_member_delete", 20, 20, [](cairo_t* cr, double s) {
        colour(cr, kRed);
        cairo_arc(cr, s / 2, s / 2, s * 0.48, 0, 2 * M_PI);
        cairo_fill(cr);
        colour(cr, kWhite);
        cairo_rectangle(cr, s * 0.24, s * 0.44, s * 0.52, s * 0.12);
        cairo_fill(cr);
    });
    // The one-group feed's list button, the older activity screen's files toggle and the media
    // lists' camera button.
    add("allList", 22, 22, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        for (int i = 0; i < 3; ++i) cairo_rectangle(cr, s * 0.18, s * (0.24 + i * 0.22), s * 0.64, s * 0.09);
        cairo_fill(cr);
    });
    add("GroupSpace_un", 30, 30, [](cairo_t* cr, double s) {
        strokeWidth(cr, s * 0.06);
        colour(cr, kGrey);
        cairo_arc(cr, s / 2, s / 2, s * 0.4, 0, 2 * kPi);
        cairo_stroke(cr);
    });
    add("GroupSpace_Checked", 30, 30, disc(kBlue, [](cairo_t* cr, double s) { tick(cr, s, kWhite); }));
    add("toolbar_takeashot", 22, 22, [](cairo_t* cr, double s) { camera(cr, s, kWhite); });
    // The settings screen's web-site row: a globe.
    add("setting_guanwang_icon", 20, 20, [](cairo_t* cr, double s) {
        strokeWidth(cr, s * 0.07);
        colour(cr, kBlue);
        cairo_arc(cr, s / 2, s / 2, s * 0.42, 0, 2 * kPi);
        cairo_stroke(cr);
        // The meridian is a circle squeezed to 0.45 of its width, an ellipse 0.189 s by 0.42 s.
        // The path keeps its squeezed points after the restore, while the stroke then uses the
        // normal pen; stroking inside the saved state would make the line thinner at the sides
        // than at the poles.
        cairo_save(cr);
        cairo_translate(cr, s / 2, s / 2);
        cairo_scale(cr, 0.45, 1);
        cairo_arc(cr, 0, 0, s * 0.42, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.08, s / 2);
        cairo_line_to(cr, s * 0.92, s / 2);
        cairo_stroke(cr);
    });
    // The first-run pages' backdrop and the guide's picture on small phones: a pale sky and a cloud.
    const auto skyCloud = [](bool fillAll) {
        return [fillAll](cairo_t* cr, double s) {
            if (fillAll) {
                cairo_set_source_rgb(cr, 0.93, 0.96, 1.0);
                // Painting ignores the centred square and covers the whole canvas, so this works
                // for a 320 x 568 background without knowing its height. Without fillAll the
                // surroundings stay transparent.
                cairo_paint(cr);
            }
            colour(cr, kBlue, 0.85);
            cairo_arc(cr, s * 0.38, s * 0.56, s * 0.16, 0, 2 * kPi);
            cairo_arc(cr, s * 0.56, s * 0.46, s * 0.2, 0, 2 * kPi);
            cairo_arc(cr, s * 0.7, s * 0.58, s * 0.13, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_rectangle(cr, s * 0.38, s * 0.56, s * 0.32, s * 0.15);
            cairo_fill(cr);
        };
    };
    add("login_bg", 320, 568, skyCloud(true));
    add("help_5_small", 200, 160, skyCloud(false));
    // The discovery page's row icons, the check-in pop-up's prize button and the grant tip's pictures.
    const auto glyphDisc = [disc](Rgb c, const char* text) {
        // Combines disc with a white text, for rows whose sign is a character. disc is captured
        // because it is a local variable.
        return disc(c, [text](cairo_t* cr, double s) { label(cr, text, s * 0.42, s / 2, s / 2, kWhite); });
    };
    add("imgBak", 26, 26, disc(kBlue, [](cairo_t* cr, double s) { camera(cr, s, kWhite, kBlue); }));
    add("contactBak", 26, 26, disc(kGreen, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        cairo_arc(cr, s / 2, s * 0.38, s * 0.13, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, s / 2, s * 0.78, s * 0.24, kPi, 2 * kPi);
        cairo_fill(cr);
    }));
    add("discoveryQr", 26, 26, disc(kPurple, [](cairo_t* cr, double s) { corners(cr, s, kWhite, true); }));
    add("discoveryActivity", 26, 26, disc(kOrange, [](cairo_t* cr, double s) { heart(cr, s, kWhite, true); }));
    add("discoveryVelto", 26, 26, glyphDisc(kRed, "@"));
    add("discoveryFlow", 26, 26, glyphDisc(kYellow, "V"));
    add("receivePrizeNormal", 44, 44, bar(kOrange, 1));
    add("receivePrizePress", 44, 44, bar(kOrange, 0.7));
    add("receivePrizeDisable", 44, 44, bar(kLight, 1));
    add("grant_success", 40, 40, disc(kGreen, [](cairo_t* cr, double s) { tick(cr, s, kWhite); }));
    add("grant_fail", 40, 40, disc(kOrange, [](cairo_t* cr, double s) { cross(cr, s, kWhite); }));
    // The file-type filter panel's buttons: starred files, all files, images.
    add("fileFilter_star", 44, 44, disc(kRed, [](cairo_t* cr, double s) {
        cairo_save(cr);
        // Shrinks the heart to 0.6 of the disc's square. 0.2 + 0.3 = 0.5 centres it across, and
        // its tip comes to 0.22 + 0.8 x 0.6 = 0.7 of s. The saved state keeps the shift from
        // leaking out of the glyph.
        cairo_translate(cr, s * 0.2, s * 0.22);
        heart(cr, s * 0.6, kWhite, true);
        cairo_restore(cr);
    }));
    add("fileFilter_all", 44, 44, disc(kBlue, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        // Four tiles of 0.19 s at a pitch of 0.23 s, so 0.04 s lies between them. The block runs
        // from 0.29 s to 0.29 + 0.23 + 0.19 = 0.71 s, centred in the disc.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                roundedRect(cr, s * (0.29 + col * 0.23), s * (0.29 + row * 0.23), s * 0.19, s * 0.19, s * 0.03);
        cairo_fill(cr);
    }));
    add("fileFilter_image", 44, 44, disc(kGreen, [](cairo_t* cr, double s) {
        colour(cr, kWhite);
        strokeWidth(cr, s * 0.05);
        roundedRect(cr, s * 0.26, s * 0.3, s * 0.48, s * 0.4, s * 0.04);
        cairo_stroke(cr);
        cairo_arc(cr, s * 0.4, s * 0.42, s * 0.05, 0, 2 * kPi);
        cairo_fill(cr);
        // Two hills in one closed shape, with the valley at 0.6 s. Their base at 0.67 s stays just
        // above the frame's lower edge at 0.7 s.
        cairo_move_to(cr, s * 0.29, s * 0.67);
        cairo_line_to(cr, s * 0.45, s * 0.5);
        cairo_line_to(cr, s * 0.55, s * 0.6);
        cairo_line_to(cr, s * 0.62, s * 0.53);
        cairo_line_to(cr, s * 0.71, s * 0.67);
        cairo_close_path(cr);
        cairo_fill(cr);
    }));
    return all;
}

// The music player's two backgrounds (JPEG, 320 x 568 pt): a night-blue gradient with soft light.
struct Backdrop {
    std::string name;   // the file is NAME@2x.jpg
    // top and bottom are the ends of the vertical gradient; glow is the colour of the soft lights
    // laid over it.
    Rgb top, bottom, glow;
};

std::vector<Backdrop> backdrops() {
    return {{"musicPlay_bg1", {0.1, 0.2, 0.4}, {0.03, 0.06, 0.14}, {0.35, 0.55, 0.9}},
            {"musicPlay_bg2", {0.24, 0.12, 0.36}, {0.05, 0.04, 0.12}, {0.85, 0.45, 0.7}}};
}

// Paints the gradient over the whole surface, then adds three translucent lights. The base has to
// come first, as it is opaque.
void drawBackdrop(cairo_t* cr, double w, double h, const Backdrop& b) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, b.top.r, b.top.g, b.top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, b.bottom.r, b.bottom.g, b.bottom.b);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    for (int i = 0; i < 3; ++i) {
        // The lights move right and shrink while their heights vary, (i * 2) % 3 being 0, 2, 1. On
        // a 640 x 1136 surface they are centred at about (128, 284), (320, 557) and (512, 420)
        // with radii 160, 128 and 96.
        const double cx = w * (0.2 + 0.3 * i), cy = h * (0.25 + 0.12 * ((i * 2) % 3)), r = w * (0.25 - 0.05 * i);
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(glow, 0, b.glow.r, b.glow.g, b.glow.b, 0.35);
        // The alpha falls to 0 at the radius and a cairo gradient continues its last stop
        // outwards, so painting the whole surface changes nothing beyond the circle and leaves no
        // visible edge.
        cairo_pattern_add_color_stop_rgba(glow, 1, b.glow.r, b.glow.g, b.glow.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
}

// Encodes an image surface with 32-bit pixels as an RGB JPEG. False means the file could not be
// opened or closed properly. The caller keeps ownership of the surface.
bool writeJpeg(cairo_surface_t* surface, const std::string& path) {
    // Completes pending drawing; cairo requires it before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // The distance between rows in bytes, chosen by cairo; rows are located with it rather than
    // with w * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created, since creation may
    // already report through it. The standard handler prints a message and exits the program, so
    // an error within libjpeg does not come back as false.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quality, so the quality is set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. One row buffer of
    // w * 3 bytes, 1920 for 640 pixels, is reused throughout.
    while (info.next_scanline < info.image_height) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // A cairo pixel is a native 32-bit number with red in bits 16 to 23, green in 8 to 15
            // and blue in 0 to 7. Reading it as a number and shifting works in either byte order:
            // 0x001A3366 gives 26, 51, 102. The top byte is dropped.
            row[x * 3] = (pixels[x] >> 16) & 0xff;
            row[x * 3 + 1] = (pixels[x] >> 8) & 0xff;
            row[x * 3 + 2] = pixels[x] & 0xff;
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Writes the remaining data and the end marker, so it has to come before the compressor is
    // destroyed and the file closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The close flushes stdio's buffer, so a full disk may show up only here; hence its result
    // decides the return value.
    return std::fclose(file) == 0;
}

}  // namespace

// Draws the PNG icons, then the JPEG backdrops. Returns 2 for a wrong call and 1 at the first file
// that cannot be written; files written before that stay. The target directory is not created
// here.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icons RESOURCES-DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    for (const auto& icon : icons()) {
        // Rounds to whole pixels, as a surface has integer dimensions; 60 x 26 pt becomes 120 x
        // 52.
        const int w = static_cast<int>(std::lround(icon.width * kScale)), h = static_cast<int>(std::lround(icon.height * kScale));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Every icon gets a fresh surface and context, so no colour, line style or path carries
        // over from the one before, and what a drawing leaves untouched stays transparent.
        cairo_t* cr = cairo_create(surface);
        const double side = std::min(w, h);
        // Puts the origin at the corner of the centred square that the drawings work in. For 120 x
        // 52 the side is 52 and the shift (34, 0). The canvas beyond the square can still be
        // painted, at negative coordinates or ones above side.
        cairo_translate(cr, (w - side) / 2, (h - side) / 2);
        icon.draw(cr, side);
        // The context is finished with before the image is written; the surface has its own
        // reference and remains valid.
        cairo_destroy(cr);
        const std::string path = dir + "/" + icon.name + "@2x.png";
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            cairo_surface_destroy(surface);
            return 1;
        }
        cairo_surface_destroy(surface);
        ++written;
    }
    for (const auto& backdrop : backdrops()) {
        // No alpha channel, as JPEG has none and writeJpeg drops the top byte. The size is 320 x
        // 568 pt doubled.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 1136);
        cairo_t* cr = cairo_create(surface);
        drawBackdrop(cr, 640, 1136, backdrop);
        cairo_destroy(cr);
        const std::string path = dir + "/" + backdrop.name + "@2x.jpg";
        const bool ok = writeJpeg(surface, path);
        // Released before the result is examined, so success and failure share one clean-up.
        cairo_surface_destroy(surface);
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    // The count includes the JPEG backdrops as well as the PNG icons.
    std::printf("drew %d icons into %s\n", written, dir.c_str());
    return 0;
}
