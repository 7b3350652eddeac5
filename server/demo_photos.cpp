// The demo account's pictures and documents, drawn with cairo at seed time from a fixed seed.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>   // after <cstdio>: it needs FILE
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/graphics/cairo_shapes.h"
#include "server/seed.h"
#include "server/store.h"

namespace emu {

namespace {
// Named within, so that these helpers stand apart from the other sources of the same batch.
namespace demo_art {

using platform::cairo_shapes::kPi;
using platform::cairo_shapes::roundedRect;
// In seconds. A day with a clock change is longer or shorter, which shootTime allows for by
// counting back from noon.
constexpr std::int64_t kDay = 86400;
// The landscape size; portrait pictures swap the two.
constexpr int kPhotoWidth = 640, kPhotoHeight = 480;

// A small generator of its own, so that every standard library draws the same pictures.
class Dice {
public:
    // The seed must not be zero: the shifts and XORs would then give zero for ever.
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    // Each call moves the state on, so adding, dropping or reordering a draw changes whatever is
    // drawn later from the same dice.
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // In [low, high).
    double between(double low, double high) { return low + (high - low) * static_cast<double>(next() % 1000000) / 1e6; }

private:
    std::uint64_t state_;
};

// Components run from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};

// t = 0 gives a and t = 1 gives b; t is not clamped.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Fills the current path and clears it, so the shape must be laid down just before. The colour
// stays set as cairo's source afterwards.
void fill(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_fill(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double width) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, y0, width, y1 - y0);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so only the local
    // one is dropped here.
    cairo_pattern_destroy(pattern);
}

// The glow is painted first and the disc over it. The glow begins at 0.8 of the radius, under the
// disc's rim, so no ring shows between them; for radius 14 it fades out at 42.
void sun(cairo_t* cr, double x, double y, double radius, Rgb colour) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, radius * 0.8, x, y, radius * 3);
    cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
    cairo_arc(cr, x, y, radius * 3, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    fill(cr, colour);
}

void cloud(cairo_t* cr, Dice& dice, double x, double y, double size) {
    // Six overlapping, slightly transparent circles make the puff. Each takes three values from
    // the dice, 18 for a cloud.
    for (int i = 0; i < 6; ++i) {
        cairo_arc(cr, x + dice.between(-1.2, 1.2) * size, y + dice.between(-0.3, 0.3) * size,
                  size * dice.between(0.45, 0.8), 0, 2 * kPi);
        fill(cr, {1, 1, 1}, 0.85);
    }
}

// A ridge of hills or mountains across the picture from the baseline up.
void ridge(cairo_t* cr, Dice& dice, double base, double height, int peaks, Rgb colour, double w, double h, bool sharp) {
    // The outline starts and ends at the bottom corners, so the fill covers everything below the
    // crest line and hides what was painted there before.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, base);
    const double step = w / peaks;
    for (int i = 0; i < peaks; ++i) {
        const double top = base - height * dice.between(0.5, 1.0);
        if (sharp) {
            // A peak stands in the middle of its step, and the valley after it keeps 5 to 30
            // percent of the height, so the mountains don't drop back to the baseline.
            cairo_line_to(cr, step * (i + 0.5), top);
            cairo_line_to(cr, step * (i + 1), base - height * dice.between(0.05, 0.3));
        } else {
            // With both control points at top, the curve climbs three quarters of the way: from a
            // base of 400 and a top of 320 the crest lies at 340.
            cairo_curve_to(cr, step * (i + 0.25), top, step * (i + 0.75), top, step * (i + 1), base);
        }
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fill(cr, colour);
}

void drawSky(cairo_t* cr, Dice& dice, double w, double h) {
    const Rgb top{0.12, 0.38, 0.78}, bottom{0.62, 0.82, 0.97};
    verticalGradient(cr, 0, h, top, bottom, w);
    sun(cr, w * dice.between(0.15, 0.85), h * dice.between(0.12, 0.3), h * 0.07, {1, 0.93, 0.55});
    for (int i = 0; i < 4; ++i) cloud(cr, dice, w * dice.between(0.1, 0.9), h * dice.between(0.15, 0.5), h * dice.between(0.05, 0.09));
    // The farther, paler ridge comes first so that the nearer, darker one overlaps it.
    ridge(cr, dice, h * 0.78, h * 0.16, 3, {0.36, 0.62, 0.33}, w, h, false);
    ridge(cr, dice, h * 0.9, h * 0.1, 4, {0.25, 0.5, 0.24}, w, h, false);
}

void drawSea(cairo_t* cr, Dice& dice, double w, double h) {
    const double horizon = h * dice.between(0.42, 0.55);
    // One draw decides the palette of sky, sun and water together, so they match.
    const bool sunset = dice.next() % 2 == 0;
    verticalGradient(cr, 0, horizon, sunset ? Rgb{0.98, 0.55, 0.35} : Rgb{0.3, 0.6, 0.92},
                     sunset ? Rgb{1, 0.85, 0.6} : Rgb{0.78, 0.9, 0.98}, w);
    const double sunX = w * dice.between(0.3, 0.7);
    sun(cr, sunX, horizon - h * 0.08, h * 0.06, sunset ? Rgb{1, 0.7, 0.3} : Rgb{1, 0.97, 0.8});
    // Painted after the sun because the sun's glow reaches 0.18 h from its centre, which is only
    // 0.08 h above the horizon; the water covers the part that hangs below.
    verticalGradient(cr, horizon, h, sunset ? Rgb{0.35, 0.35, 0.55} : Rgb{0.1, 0.45, 0.7}, {0.02, 0.2, 0.4}, w);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 14; ++i) {
        // Dividing by 15 spreads the 14 wave lines evenly and keeps them off both the horizon and
        // the bottom edge.
        const double y = horizon + (h - horizon) * (i + 1) / 15.0;
        const double x = dice.between(0, w * 0.8);
        cairo_move_to(cr, x, y);
        for (double dx = 0; dx < w * 0.3; dx += 8) cairo_line_to(cr, x + dx, y + std::sin(dx / 12) * 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_stroke(cr);
    }
    // The sun's path on the water.
    cairo_rectangle(cr, sunX - w * 0.03, horizon, w * 0.06, h - horizon);
    fill(cr, {1, 0.95, 0.7}, 0.25);
    // A sailing boat.
    const double bx = w * dice.between(0.15, 0.75), by = horizon + (h - horizon) * 0.35;
    // The hull is 80 wide at the top and 56 at the bottom; the sail is a separate triangle
    // starting 4 above it.
    cairo_move_to(cr, bx - 40, by);
    cairo_line_to(cr, bx + 40, by);
    cairo_line_to(cr, bx + 28, by + 14);
    cairo_line_to(cr, bx - 28, by + 14);
    cairo_close_path(cr);
    fill(cr, {0.3, 0.18, 0.12});
    cairo_move_to(cr, bx, by - 4);
    cairo_line_to(cr, bx, by - 80);
    cairo_line_to(cr, bx + 36, by - 8);
    cairo_close_path(cr);
    fill(cr, {0.97, 0.97, 0.95});
}

void drawStreet(cairo_t* cr, Dice& dice, double w, double h) {
    verticalGradient(cr, 0, h * 0.7, {0.16, 0.18, 0.38}, {0.95, 0.6, 0.45}, w);
    // Starting left of the picture cuts into the first house, and the loop runs until the houses
    // pass the right edge.
    double x = -10;
    while (x < w) {
        // Separate declarators are evaluated in order, so the width takes its value from the dice
        // before the height.
        const double bw = dice.between(60, 130), bh = h * dice.between(0.3, 0.6);
        const Rgb body = mix({0.25, 0.27, 0.33}, {0.55, 0.45, 0.4}, dice.between(0, 1));
        cairo_rectangle(cr, x, h * 0.72 - bh, bw - 4, bh);
        fill(cr, body);
        // The limits keep the 9 by 12 windows inside the wall: the lowest ends above 0.7 h, and
        // the rightmost at least 7 short of the wall's right side.
        for (double wy = h * 0.72 - bh + 12; wy < h * 0.7 - 16; wy += 22)
            for (double wx = x + 10; wx < x + bw - 20; wx += 18) {
                cairo_rectangle(cr, wx, wy, 9, 12);
                // A remainder of 1 or 2 lights the window, so about two in three are lit.
                fill(cr, dice.next() % 3 ? Rgb{1, 0.86, 0.5} : Rgb{0.2, 0.22, 0.28});
            }
        x += bw;
    }
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    fill(cr, {0.22, 0.22, 0.24});
    cairo_rectangle(cr, 0, h * 0.72, w, 10);
    fill(cr, {0.55, 0.55, 0.55});
    for (double dx = 10; dx < w; dx += 70) {
        cairo_rectangle(cr, dx, h * 0.86, 40, 6);
        fill(cr, {0.95, 0.95, 0.9});
    }
    // The lamps stand 240 apart: at 60, 300 and 540 in a picture 640 wide, but only at 60 and 300
    // in one 480 wide. The added 2.5 centres the light on the pole, which is 5 wide.
    for (double lx = 60; lx < w; lx += 240) {
        cairo_rectangle(cr, lx, h * 0.45, 5, h * 0.27);
        fill(cr, {0.15, 0.15, 0.15});
        sun(cr, lx + 2.5, h * 0.45, 7, {1, 0.9, 0.6});
    }
}

void drawMountains(cairo_t* cr, Dice& dice, double w, double h) {
    verticalGradient(cr, 0, h, {0.45, 0.65, 0.9}, {0.92, 0.95, 1}, w);
    cloud(cr, dice, w * dice.between(0.2, 0.8), h * 0.2, h * 0.06);
    // Far range, near range, then the meadow: each covers the foot of the one before.
    ridge(cr, dice, h * 0.7, h * 0.45, 3, {0.45, 0.48, 0.58}, w, h, true);
    ridge(cr, dice, h * 0.8, h * 0.3, 5, {0.3, 0.4, 0.36}, w, h, true);
    cairo_rectangle(cr, 0, h * 0.85, w, h * 0.15);
    fill(cr, {0.3, 0.55, 0.3});
}

void drawNight(cairo_t* cr, Dice& dice, double w, double h) {
    verticalGradient(cr, 0, h, {0.02, 0.03, 0.12}, {0.12, 0.14, 0.35}, w);
    // The stars come first so that the moon and the hills cover those behind them.
    for (int i = 0; i < 120; ++i) {
        cairo_arc(cr, dice.between(0, w), dice.between(0, h * 0.7), dice.between(0.6, 2), 0, 2 * kPi);
        fill(cr, {1, 1, 0.92}, dice.between(0.4, 1));
    }
    const double mx = w * dice.between(0.6, 0.85), my = h * 0.2;
    cairo_arc(cr, mx, my, 38, 0, 2 * kPi);
    fill(cr, {0.98, 0.96, 0.85});
    // A second disc, close to the sky's colour and shifted up and to the right, leaves a crescent
    // of the first.
    cairo_arc(cr, mx + 16, my - 8, 34, 0, 2 * kPi);
    fill(cr, {0.04, 0.05, 0.16});
    ridge(cr, dice, h * 0.85, h * 0.2, 4, {0.03, 0.04, 0.08}, w, h, false);
}

void drawField(cairo_t* cr, Dice& dice, double w, double h) {
    verticalGradient(cr, 0, h * 0.45, {0.5, 0.75, 0.98}, {0.85, 0.93, 1}, w);
    verticalGradient(cr, h * 0.45, h, {0.45, 0.7, 0.3}, {0.2, 0.45, 0.15}, w);
    const Rgb petals[] = {{0.95, 0.3, 0.4}, {1, 0.85, 0.2}, {0.95, 0.55, 0.8}, {1, 1, 1}};
    for (int i = 0; i < 160; ++i) {
        const double y = dice.between(h * 0.47, h);
        // Flowers grow towards the viewer, from a radius of about 2.4 at the top of their range to
        // 12 at the bottom edge.
        const double size = 2 + 10 * (y - h * 0.45) / (h * 0.55);
        cairo_arc(cr, dice.between(0, w), y, size, 0, 2 * kPi);
        fill(cr, petals[dice.next() % 4]);
    }
}

// Text through pango (the fonts the app draws with); its baseline at y, starting at x or centred on it.
void text(cairo_t* cr, const char* words, double size, double x, double y, bool bold, bool centred) {
    // Draws in whatever source colour the caller has set, unlike fill(), which sets its own.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(bold ? "Noto Sans CJK SC Bold" : "Noto Sans CJK SC");
    // Pango counts in units of 1/PANGO_SCALE, and an absolute size is in cairo's user units, not
    // points, so it doesn't depend on the resolution.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, words, -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    // Pango places a layout by its top-left corner, so the baseline's offset is taken from y and,
    // when centring, half the width from x.
    cairo_move_to(cr, centred ? x - width / (2.0 * PANGO_SCALE) : x, y - baseline);
    // As outlines: the PDF then embeds no font (cairo's font subsetting keeps memory it never frees).
    pango_cairo_layout_path(cr, layout);
    cairo_fill(cr);
    // The layout keeps its own copy of the font description; both are released here.
    pango_font_description_free(font);
    g_object_unref(layout);
}

void centredText(cairo_t* cr, const char* words, double size, double x, double y) { text(cr, words, size, x, y, true, true); }

void drawCard(cairo_t* cr, Dice& dice, double w, double h, int index) {
    static const char* const kLines[][2] = {{"周末快乐", "Have a great weekend"},
                                            {"生日快乐", "Happy birthday!"},
                                            {"会议 10:30", "Room 4B · bring the slides"},
                                            {"早安", "Good morning"}};
    // The index picks the wording, repeating after four cards, while the dice only pick the
    // colour.
    const auto& line = kLines[index % 4];
    const Rgb base = mix({0.95, 0.45, 0.35}, {0.25, 0.55, 0.85}, dice.between(0, 1));
    verticalGradient(cr, 0, h, base, mix(base, {1, 1, 1}, 0.4), w);
    roundedRect(cr, w * 0.12, h * 0.2, w * 0.76, h * 0.6, 28);
    fill(cr, {1, 1, 1}, 0.92);
    // A darker shade of the card's own background, so the heading suits whatever colour was drawn.
    cairo_set_source_rgb(cr, base.r * 0.7, base.g * 0.7, base.b * 0.7);
    centredText(cr, line[0], h * 0.14, w / 2, h * 0.5);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    centredText(cr, line[1], h * 0.05, w / 2, h * 0.64);
}

// A phone screen of 320 x 568 points at 2x: a status bar, a title bar and rows.
void drawScreenshot(cairo_t* cr, Dice& dice, int index) {
    // Must equal the size of the surface that seedDemoPhotos makes for a screenshot.
    const double w = 640, h = 1136;
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, {0.95, 0.95, 0.96});
    cairo_rectangle(cr, 0, 0, w, 128);
    fill(cr, {0.0, 0.48, 0.9});
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "9:41", 24, w / 2, 30);
    static const char* const kTitles[] = {"设置", "天气", "备忘录"};
    centredText(cr, kTitles[index % 3], 34, w / 2, 100);
    for (int row = 0; row < 9; ++row) {
        // Rows are 100 high at intervals of 104, so a thin strip of background separates them. The
        // ninth runs from 982 to 1082, inside the 1136.
        const double y = 150 + row * 104;
        cairo_rectangle(cr, 0, y, w, 100);
        fill(cr, {1, 1, 1});
        roundedRect(cr, 28, y + 22, 56, 56, 12);
        fill(cr, mix({0.95, 0.6, 0.2}, {0.3, 0.7, 0.45}, dice.between(0, 1)));
        cairo_rectangle(cr, 110, y + 32, dice.between(180, 380), 16);
        fill(cr, {0.2, 0.2, 0.22});
        cairo_rectangle(cr, 110, y + 60, dice.between(120, 300), 12);
        fill(cr, {0.65, 0.65, 0.68});
    }
}

// The write callback for both PNG and PDF output. Cairo may call it many times, so it appends, and
// the closure must be a std::string that outlives the writing.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The surface stays the caller's, whether this returns or throws.
std::string pngOf(cairo_surface_t* surface) {
    std::string out;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode a demo picture as PNG");
    return out;
}

// High byte first, as the "MM" at the start of exifOf's block announces: 0x0132 is written as 01
// 32.
void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xff);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xffff);
}

// The EXIF block (after "Exif\0\0") of a photo taken at a local date and time, "YYYY:MM:DD HH:MM:SS":
// IFD0 with the maker, model, date and the pointer to the EXIF IFD, which holds the original date.
std::string exifOf(const std::string& taken) {
    const std::string make = "CloudVelto", model = "Demo Camera";
    // Offsets in the block count from this "MM", not from the "Exif" prefix that is added on
    // return.
    std::string tiff = "MM";
    put16(tiff, 42);
    put32(tiff, 8);
    // IFD0 at 8: four entries (12 bytes each), then the next-IFD link; its values follow.
    const std::uint32_t ifd0Values = 8 + 2 + 4 * 12 + 4;
    // The values lie one after another, each with its closing NUL. With IFD0 ending at 62, an
    // eleven-byte maker puts the model at 73, its twelve bytes put the date at 85, and the date's
    // twenty put the EXIF IFD at 105.
    const std::uint32_t makeAt = ifd0Values, modelAt = makeAt + make.size() + 1,
                        dateAt = modelAt + model.size() + 1, exifAt = dateAt + taken.size() + 1;
    // Writes one 12-byte entry. Type 2 is text, its count includes the NUL, and the value is an
    // offset as the text exceeds four bytes. Type 4 is a 32-bit number held in the entry itself.
    const auto entry = [&tiff](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
        put16(tiff, tag);
        put16(tiff, type);
        put32(tiff, count);
        put32(tiff, value);
    };
    put16(tiff, 4);
    // TIFF wants the entries of a directory in ascending order of tag.
    entry(0x010f, 2, make.size() + 1, makeAt);
    entry(0x0110, 2, model.size() + 1, modelAt);
    entry(0x0132, 2, taken.size() + 1, dateAt);
    entry(0x8769, 4, 1, exifAt);
    put32(tiff, 0);
    // The order must be the one the offsets were computed in, or the entries point at the wrong
    // text.
    for (const auto* text : {&make, &model, &taken}) tiff.append(*text).push_back('\0');
    // The EXIF IFD: the original date.
    put16(tiff, 1);
    // The date follows this directory directly: 2 bytes of count, 12 of entry and 4 of link put it
    // at 105 + 18 = 123.
    entry(0x9003, 2, taken.size() + 1, exifAt + 2 + 12 + 4);
    put32(tiff, 0);
    tiff.append(taken).push_back('\0');
    // The explicit length keeps the two NULs; without it the string would end after "Exif".
    return std::string("Exif\0\0", 6) + tiff;
}

// The manager has to be the first member, because jpegFailed casts libjpeg's pointer to it back to
// the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Libjpeg requires that error_exit not return, so this jumps back to the setjmp in jpegOf, which
// cleans up and throws.
[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

std::string jpegOf(cairo_surface_t* surface, const std::string& exif) {
    // Drawing still pending in cairo has to reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Made before setjmp: longjmp skips destructors, so objects that need one must not be created
    // between setjmp and the last libjpeg call.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    // Zeroed so that the error branch can destroy it even when jpeg_create_compress itself fails.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error("cannot encode a demo picture as JPEG");
    }
    jpeg_create_compress(&info);
    // Libjpeg allocates the output with malloc and sets buffer and size when it finishes, so it is
    // released with std::free, not delete.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set above; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 82, TRUE);
    info.write_JFIF_header = FALSE;   // the EXIF block is the first
    jpeg_start_compress(&info, TRUE);
    // A marker may be written only after the start and before the first row of pixels.
    jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()), static_cast<unsigned>(exif.size()));
    while (info.next_scanline < info.image_height) {
        // Cairo's ARGB32 is native-endian, opaque here: blue, green, red, alpha in memory.
        const auto* source = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            // Shifting the whole 32-bit value gives red, green and blue on machines of either byte
            // order.
            row[x * 3] = static_cast<unsigned char>(source[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(source[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(source[x]);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Flushes the rest of the data; only from here on do buffer and size describe the whole
    // picture.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Formats local time as the 19 characters that exifOf expects.
std::string exifDate(std::int64_t when) {
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

using Scene = void (*)(cairo_t*, Dice&, double, double);
// The scene numbers in kDemoPhotos and the indexes in seedDemoMedia refer to this order, so new
// scenes belong at the end.
constexpr Scene kScenes[] = {drawSky, drawSea, drawStreet, drawMountains, drawNight, drawField};

// One row of the table below. For today's rows minutes must stay under 61, and for earlier days
// under about 720, or the time slips onto the day before.
struct DemoPhoto {
    int daysAgo;
    int minutes;   // before now (today's) or before that day's noon
    int scene;     // index into kScenes, or -1 for a text card
    bool portrait;
};

// Thirty photos over about three months, newest first; a few days hold several.
constexpr DemoPhoto kDemoPhotos[] = {
    {0, 20, 1, false},   {0, 35, 0, false},  {0, 50, -1, true},  {1, 180, 2, false}, {1, 200, 4, false},
    {3, 90, 5, false},   {3, 95, 5, true},   {3, 130, 0, false}, {6, 300, 3, false}, {9, 60, 1, false},
    {9, 75, 1, true},    {14, 400, -1, false}, {14, 420, 2, true}, {14, 440, 4, false}, {20, 100, 0, false},
    {27, 240, 3, false}, {27, 260, 3, true}, {33, 30, -1, false}, {41, 500, 1, false}, {41, 510, 5, false},
    {48, 150, 2, false}, {55, 200, 0, true}, {62, 80, 1, false}, {62, 90, 1, false}, {62, 100, 4, false},
    {70, 330, 5, true},  {78, 45, -1, true}, {85, 600, 3, false}, {93, 120, 2, false}, {101, 240, 0, false},
};
// Shared by the album's list and the seeding, so that the album names only screenshots that are
// made.
constexpr int kScreenshots = 3;

// Numbers run down from the table's size: index 0 is IMG_0030.jpg and index 29 is IMG_0001.jpg, so
// newer photos have higher numbers. Adding a row renames the existing ones.
std::string photoName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", static_cast<int>(std::size(kDemoPhotos)) - index);
    return name;
}

// Local midnight of the day `t` falls on.
std::int64_t dayStart(std::int64_t t) {
    const std::time_t when = t;
    std::tm local{};
    localtime_r(&when, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Midnight may lie on the other side of a clock change from t, so mktime is left to work out
    // whether summer time applied.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// When a demo photo was shot. Today's are `minutes` before now, drawn closer together (in the same
// order) when the day began at most an hour ago; an earlier day's are `minutes` before that day's
// noon. So the photos of one day stay on that day whatever the time now.
std::int64_t shootTime(std::int64_t now, const DemoPhoto& photo) {
    if (photo.daysAgo == 0) {
        const std::int64_t sinceMidnight = now - dayStart(now);
        // At ten past midnight, 600 seconds in, the photos of 20, 35 and 50 minutes land 196, 344
        // and 491 seconds ago. Dividing by 61 keeps them after midnight.
        return now - (sinceMidnight > 3600 ? photo.minutes * 60 : sinceMidnight * photo.minutes / 61);
    }
    // Stepping back whole days from noon leaves room for clock changes: an hour either way is
    // still the same day, and dayStart then finds its midnight. On an ordinary day, {3, 90} means
    // 10:30 three days ago.
    const std::int64_t noon = dayStart(dayStart(now) + 12 * 3600 - photo.daysAgo * kDay) + 12 * 3600;
    return noon - photo.minutes * 60;
}

std::string screenshotName(int index) { return "Screenshot_" + std::to_string(index + 1) + ".png"; }

std::string pdfDocument() {
    std::string out;
    // The page is A4 in points. The output goes to the local string, which must live until the
    // surface is finished.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, 595, 842);
    cairo_t* cr = cairo_create(surface);
    static const char* const kPages[][4] = {
        {"CloudVelto 使用指南", "1. 登录后，云盘里的文件按文件夹排列。", "2. 照片会按拍摄日期出现在时间轴上。",
         "3. 在传输列表里查看上传和下载。"},
        {"Quarterly summary", "Uploads grew by 18% over the quarter.", "Storage in use: 3.2 GB of 10 GB.",
         "Next review: the first Monday of the month."},
    };
    for (const auto& page : kPages) {
        cairo_rectangle(cr, 0, 0, 595, 80);
        cairo_set_source_rgb(cr, 0.0, 0.48, 0.9);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The source set just before is what colours the text.
        text(cr, page[0], 26, 40, 52, true, false);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
        for (int line = 1; line < 4; ++line) text(cr, page[line], 16, 40, 120 + line * 34, false, false);
        // A small bar chart.
        for (int bar = 0; bar < 6; ++bar) {
            // Gives heights of 60, 110, 160, 85, 135 and 60; subtracting the height from 600
            // stands the bars on a common line.
            const double height = 60 + 25 * ((bar * 7) % 5);
            cairo_rectangle(cr, 60 + bar * 80, 600 - height, 50, height);
            cairo_set_source_rgb(cr, 0.2 + bar * 0.1, 0.55, 0.85 - bar * 0.08);
            cairo_fill(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Writes the end of the PDF through appendBytes, so it must come before both the status check
    // and the return.
    cairo_surface_finish(surface);
    // Read before the surface is destroyed, and thrown on only after, so that a failure doesn't
    // leak it.
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) throw std::runtime_error("cannot write the demo PDF");
    return out;
}

// Comma-separated rows in which the last column is income less spending: 8200 - 6150 = 2050.
constexpr const char* kSpreadsheet =
    "月份,收入,支出,结余\n1月,8200,6150,2050\n2月,8200,5830,2370\n3月,8600,7020,1580\n4月,8600,6400,2200\n";
constexpr const char* kMeetingNotes =
    "Team meeting, Monday\n\n"
    "- Photo timeline: ready for review\n"
    "- Transfers: resume after a network change\n"
    "- Next meeting: Thursday 10:30, room 4B\n";

}  // namespace demo_art
}  // namespace

using namespace demo_art;

std::vector<std::string> demoAlbumPhotoNames() {
    // The screenshots, and four photos of two days (three days ago and nine days ago).
    std::vector<std::string> names;
    for (int i = 0; i < kScreenshots; ++i) names.push_back(screenshotName(i));
    // Positions in kDemoPhotos, giving IMG_0025, IMG_0024, IMG_0021 and IMG_0020; they need
    // updating when rows are inserted above them.
    for (int index : {5, 6, 9, 10}) names.push_back(photoName(index));
    return names;
}

// Uses the same names and formula as seedDemoPhotos, so the times agree with the seeded ones when
// now is the same.
std::vector<std::pair<std::string, std::int64_t>> demoPhotoShootTimes(std::int64_t now) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (int i = 0; i < static_cast<int>(std::size(kDemoPhotos)); ++i)
        out.emplace_back(photoName(i), shootTime(now, kDemoPhotos[i]));
    return out;
}

// Draws and encodes everything first and changes the store only at the end, so a drawing or
// encoding error leaves the store as it was. Returns the number of files added, or 0 when there is
// nothing to do.
int seedDemoPhotos(Store& store, std::int64_t now) {
    const auto user = store.userByLogin("demo");
    const auto photos = user ? store.child(user->id, kRootFolder, "Photos") : std::nullopt;
    const auto documents = user ? store.child(user->id, kRootFolder, "Documents") : std::nullopt;
    // The newest photo marks an account already seeded. A missing user leaves photos empty, so the
    // test ends before user->id is read.
    if (!photos || !documents || store.child(user->id, photos->id, photoName(0))) return 0;

    struct File {
        Id folder;
        std::string name, content;
        std::int64_t created;
        std::int64_t shot;   // 0: none
    };
    std::vector<File> files;
    // One sequence feeds the photos and then the screenshots, so changing how much one picture
    // draws alters the later ones.
    Dice dice(0x5eed2026c10d7e1full);
    // One surface for each orientation is reused from photo to photo; jpegOf has copied the result
    // out before the next scene is painted.
    cairo_surface_t* landscape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPhotoWidth, kPhotoHeight);
    cairo_surface_t* portrait = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPhotoHeight, kPhotoWidth);
    // Counts the cards alone, so consecutive cards get different wording wherever they stand in
    // the table.
    int cards = 0;
    for (int i = 0; i < static_cast<int>(std::size(kDemoPhotos)); ++i) {
        const auto& photo = kDemoPhotos[i];
        cairo_surface_t* surface = photo.portrait ? portrait : landscape;
        cairo_t* cr = cairo_create(surface);
        const double w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        if (photo.scene < 0)
            drawCard(cr, dice, w, h, cards++);
        else
            kScenes[photo.scene](cr, dice, w, h);
        cairo_destroy(cr);
        const std::int64_t shot = shootTime(now, photo);
        // Uploaded an hour after it was taken, but not after now.
        files.push_back({photos->id, photoName(i), jpegOf(surface, exifOf(exifDate(shot))), std::min(now, shot + 3600), shot});
    }
    cairo_surface_destroy(landscape);
    cairo_surface_destroy(portrait);
    // Drawn in turn (they share the dice); each is encoded on a thread of its own meanwhile, as
    // PNG encoding takes longer than the drawing.
    std::vector<std::future<std::string>> screenshots;
    for (int i = 0; i < kScreenshots; ++i) {
        // Each screenshot needs its own surface, because the encoding of one overlaps the drawing
        // of the next.
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
        cairo_t* cr = cairo_create(screen);
        drawScreenshot(cr, dice, i);
        cairo_destroy(cr);
        screenshots.push_back(std::async(std::launch::async, [screen] {
            // The thread owns the surface from here and frees it even when pngOf throws; the
            // exception waits in the future until get().
            const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> owned(screen, cairo_surface_destroy);
            return pngOf(screen);
        }));
    }
    std::string pdf = pdfDocument();
    // get() waits for the encoder and rethrows its error. The screenshots are dated two, three and
    // four days ago and carry no shooting time.
    for (int i = 0; i < kScreenshots; ++i)
        files.push_back({photos->id, screenshotName(i), screenshots[i].get(), now - (i + 2) * kDay, 0});
    files.push_back({documents->id, "guide.pdf", std::move(pdf), now - 5 * kDay, 0});
    files.push_back({documents->id, "budget-2026.xls", kSpreadsheet, now - 12 * kDay, 0});
    files.push_back({documents->id, "meeting-notes.txt", kMeetingNotes, now - 2 * kDay, 0});

    store.transaction([&] {
        // The stand-in one-pixel picture of the account document gives way to the photos.
        if (const auto pixel = store.child(user->id, photos->id, "pixel.png")) {
            store.recycle(user->id, pixel->id, now);
            store.purge(user->id, pixel->id);
        }
        for (const auto& file : files) {
            const Id id = store.addFile(user->id, file.folder, file.name, file.content, false, file.created);
            // Needs the id that addFile returned; the zero of screenshots and documents means
            // there is no time to record.
            if (file.shot) seedShootTime(store, user->id, id, file.shot);
        }
    });
    return static_cast<int>(files.size());
}

namespace {

// A mono 16-bit PCM WAV (little-endian fields) of a tone that swells and fades once a second.
std::string toneWav(double seconds, double frequency) {
    constexpr int kRate = 8000;
    // Twenty seconds make 160000 samples.
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::string out = "RIFF";
    // 44 bytes of header and two for each sample.
    out.reserve(44 + std::size_t(samples) * 2);
    const auto le16 = [&out](unsigned v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    };
    const auto le32 = [&le16](std::uint32_t v) {
        le16(v & 0xffff);
        le16(v >> 16);
    };
    // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 bytes of header,
    // plus the samples.
    le32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk in its fixed order: its size of 16, PCM, one channel, the sample rate,
    // bytes per second, bytes per sample and bits per sample.
    le32(16);
    le16(1);
    le16(1);
    le32(kRate);
    le32(kRate * 2);
    le16(2);
    le16(16);
    out += "data";
    le32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Zero at whole seconds and one halfway between, so a tone of whole seconds begins and
        // ends in silence without a click.
        const double envelope = 0.5 - 0.5 * std::cos(2 * M_PI * t);
        // The peak of 9000 fits 16 bits. Negative samples pass through the signed type first,
        // which keeps their two's complement bits.
        le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(9000 * envelope * std::sin(2 * M_PI * frequency * t))));
    }
    return out;
}

// JPEG frames of a drawn scene with a moving sun and a frame counter, muxed as Motion JPEG in AVI
// (no encoder needed: each frame is already a JPEG).
std::string motionJpegAvi(Scene scene, int seconds, int fps, std::uint64_t seed) {
    constexpr int kWidth = 320, kHeight = 180;
    // A writable array, because mkstemp replaces the X's with the name it chose. The descriptor is
    // closed at once, as the muxer opens the file by its path.
    char path[] = "/tmp/cloudvelto-demo-video-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("cannot make a file for the demo video");
    ::close(fd);
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", path) < 0 || !out) throw std::runtime_error("no AVI muxer");
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    stream->codecpar->width = kWidth;
    stream->codecpar->height = kHeight;
    // Only a request: the muxer may choose another time base when the header is written, hence the
    // rescaling of each packet.
    stream->time_base = AVRational{1, fps};
    // The stream's parameters have to be complete before the header is written. From here ok
    // carries the first failure past the later steps to the common clean-up.
    bool ok = avio_open(&out->pb, path, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (int i = 0; ok && i < seconds * fps; ++i) {
        Dice dice(seed);   // the same landscape in every frame
        cairo_t* cr = cairo_create(surface);
        scene(cr, dice, kWidth, kHeight);
        // The sun crosses from a tenth of the width towards nine tenths: of 48 frames, the first
        // has it at 32 and the twenty-fifth at 160.
        sun(cr, kWidth * (0.1 + 0.8 * i / (seconds * fps)), kHeight * 0.25, 14, {1.0, 0.85, 0.3});
        char counter[16];
        // Whole seconds of playing time: at 8 frames a second, frame 17 shows 00:02.
        std::snprintf(counter, sizeof counter, "%02d:%02d", i / fps / 60, (i / fps) % 60);
        text(cr, counter, 14, 10, kHeight - 24, true, false);
        cairo_destroy(cr);
        // A constant time, so the frames don't depend on when the seeding runs.
        const std::string frame = jpegOf(surface, exifOf(exifDate(0)));
        AVPacket* packet = av_packet_alloc();
        ok = packet && av_new_packet(packet, static_cast<int>(frame.size())) >= 0;
        if (ok) {
            std::copy(frame.begin(), frame.end(), packet->data);
            // Timestamps count frames here, and the decoding order is the same as the display
            // order.
            packet->pts = packet->dts = i;
            packet->duration = 1;
            // Each frame is a complete JPEG, so playback can start at any of them.
            packet->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(packet, AVRational{1, fps}, stream->time_base);
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
        // Writing takes over the packet's data but not the packet itself, which is freed here on
        // success and failure alike; a null packet is accepted.
        av_packet_free(&packet);
    }
    cairo_surface_destroy(surface);
    if (ok) ok = av_write_trailer(out) >= 0;
    // Closing flushes the file, so this must come before it is read back.
    avio_closep(&out->pb);
    avformat_free_context(out);
    std::FILE* file = std::fopen(path, "rb");
    std::string bytes;
    if (file) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
    }
    // Removed before the check below, so a failed write leaves no temporary file either.
    std::remove(path);
    if (!ok || bytes.empty()) throw std::runtime_error("cannot write the demo video");
    return bytes;
}

}  // namespace

int seedDemoMedia(Store& store, std::int64_t now) {
    const auto user = store.userByLogin("demo");
    const auto music = user ? store.child(user->id, kRootFolder, "Music") : std::nullopt;
    // The first tune serves as the mark of an account already seeded, and a missing user or folder
    // also ends here with 0.
    if (!music || store.child(user->id, music->id, "晨光.wav")) return 0;
    struct File {
        bool video;
        std::string name, content;
    };
    // The tunes and films are finished before the transaction opens. At 8 frames a second the
    // films have 48 and 32 frames.
    const std::vector<File> files = {
        {false, "晨光.wav", toneWav(20, 440)},
        {false, "海浪.wav", toneWav(30, 330)},
        {false, "夜曲.wav", toneWav(12, 262)},
        {true, "海边.avi", motionJpegAvi(kScenes[1], 6, 8, 0x5eed2026a1)},
        {true, "山间.avi", motionJpegAvi(kScenes[3], 4, 8, 0x5eed2026a2)},
    };
    store.transaction([&] {
        // Inside "Music", so that the root folder's entries stay those the walks through it know.
        const auto existing = store.child(user->id, music->id, "Videos");
        // An existing folder of that name is reused rather than created a second time.
        const Id videos = existing ? existing->id : store.addFolder(user->id, music->id, "Videos", now);
        for (const auto& file : files) store.addFile(user->id, file.video ? videos : music->id, file.name, file.content, false, now);
    });
    return static_cast<int>(files.size());
}

}  // namespace emu
