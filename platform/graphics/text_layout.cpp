/*
 * Lays text out with pango, keeps the results in a cache and paints them line by line with cairo.
 * Measuring and drawing both take the font lock and ask the cache for a block, which is laid out
 * on a miss; measuring returns its size, drawing places its shown lines in the rectangle. The
 * text's base colour is applied only while drawing, so it plays no part in the layout. Cached
 * blocks are handed out by reference and must be used while the lock is held.
 */
#include "platform/graphics/text_layout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/graphics/context.h"
#include "platform/graphics/font_face.h"

namespace platform {
namespace {

using graphics_internal::fontLock;
using graphics_internal::pangoContext;

constexpr std::size_t kCachedLayouts = 256;

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// A laid-out text: the pango layout and what of it is shown.
struct TextBlock {
    // Null for empty text, which draw() takes as nothing to paint.
    std::unique_ptr<PangoLayout, LayoutDeleter> layout;
    int lines = 0;           // lines shown, from the first
    Size size;               // of the shown lines
    double left = 0;         // left edge of the shown lines in the layout
    bool unwrapped = false;  // laid out without a width: aligned and clipped by the drawing box
};

// Zero, negative, infinite and NaN sides all count as no limit.
bool bounded(double side) { return side > 0 && std::isfinite(side); }

// Pango measures in 1/1024 of a point, so 12.5 points become 12800 units.
int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }
double points(int units) { return units / double(PANGO_SCALE); }

bool isTruncating(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

// Justified text also starts at the left; the stretching is switched on separately in layOut().
PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return PANGO_ALIGN_CENTER;
        case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

// The byte offset of a UTF-16 offset in UTF-8 text (the end when beyond it; a split pair counts whole).
std::size_t byteOffset(std::string_view text, std::size_t utf16) {
    // In "a😀b" the emoji takes two UTF-16 units and four bytes, so offsets 2 and 3 both give byte
    // 5.
    std::size_t units = 0, i = 0;
    while (i < text.size() && units < utf16) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, which relies on valid UTF-8; layOut() passes the
        // text after pango has received a validated or repaired copy.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i = std::min(text.size(), i + length);
    }
    return i;
}

// The list takes ownership of the attribute, so callers must not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

PangoAttrList* attributes(std::string_view text, const std::vector<AttributedText::Run>& runs) {
    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : runs) {
        const std::size_t start = byteOffset(text, run.location);
        const std::size_t end = byteOffset(text, run.location + run.length);
        // Drops runs that are empty or start at or past the end of the text.
        if (start >= end) continue;
        if (run.font) insert(list, pango_attr_font_desc_new(run.font->face().description), start, end);
        if (run.color) {
            insert(list, pango_attr_foreground_new(channel(run.color->red), channel(run.color->green),
                                                   channel(run.color->blue)),
                   start, end);
            // Pango's renderer takes alpha 0 as unset, which would show a fully transparent run; 1
            // is the nearest value that still counts.
            insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color->alpha))), start, end);
        }
        if (run.underline) insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    }
    return list;
}

// Extents of line `index` in layout units.
PangoRectangle lineExtents(PangoLayout* layout, int index) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // Stops at the last line if the index is beyond it.
    for (int i = 0; i < index && pango_layout_iter_next_line(iter);) ++i;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    pango_layout_iter_free(iter);
    return logical;
}

// How many lines to show: at most `maxLines` (0: all) and those within `height`, at least one.
int shownLines(PangoLayout* layout, int maxLines, double height) {
    int lines = pango_layout_get_line_count(layout);
    if (maxLines > 0) lines = std::min(lines, maxLines);
    if (!bounded(height)) return lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int fitting = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (logical.y + logical.height > pangoUnits(height)) break;
        ++fitting;
    } while (fitting < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return std::clamp(fitting, 1, lines);
}

// Width, wrapping and attributes must be set before the lines are counted, since each can change
// where lines break. The extents are read last because truncation may lay the text out again.
TextBlock layOut(std::string_view text, const std::vector<AttributedText::Run>* runs, const TextStyle& style, Size box) {
    TextBlock block;
    if (text.empty()) return block;
    PangoLayout* layout = pango_layout_new(pangoContext());
    block.layout.reset(layout);
    pango_layout_set_font_description(layout, style.font.face().description);
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        // Invalid bytes become replacement characters, which can shift byte offsets; that is why
        // the runs are resolved against the layout's own text below.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    // A word broken over lines is broken as it is: no hyphen that is not in the text.
    PangoAttrList* list = runs && !runs->empty() ? attributes(pango_layout_get_text(layout), *runs) : pango_attr_list_new();
    // A new attribute spans the whole text by default, so this one needs no start or end.
    pango_attr_list_insert_before(list, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(list);
    pango_layout_set_spacing(layout, pangoUnits(style.lineSpacing));
    pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
    pango_layout_set_justify(layout, style.alignment == TextAlignment::Justified);

    const LineBreakMode mode = style.lineBreakMode;
    const bool truncating = isTruncating(mode);
    // Only clipping and truncating modes keep a single line unwrapped; a limit of one line with
    // word or character wrap still wraps and then shows the first line.
    const bool oneUnwrappedLine = style.numberOfLines == 1 && (mode == LineBreakMode::Clip || truncating);
    if (oneUnwrappedLine && truncating && bounded(box.width)) {
        pango_layout_set_width(layout, pangoUnits(box.width));
        pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
    } else if (oneUnwrappedLine || !bounded(box.width)) {
        // Without a width pango breaks lines only at paragraph ends, so draw() has to align and
        // clip the text.
        block.unwrapped = true;
    } else {
        pango_layout_set_width(layout, pangoUnits(box.width));
        pango_layout_set_wrap(layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }

    block.lines = shownLines(layout, style.numberOfLines, box.height);
    // Wrapped text is ellipsized only if lines were left out, as text that fits needs no mark.
    if (truncating && !block.unwrapped && block.lines < pango_layout_get_line_count(layout)) {
        // Truncate the last line shown: limit the layout to the height of the lines shown.
        const PangoRectangle last = lineExtents(layout, block.lines - 1);
        pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        // A positive pango height limits the layout in units: two shown lines of 20 points give
        // 40960. The line count is read again because the new layout may have fewer lines.
        pango_layout_set_height(layout, last.y + last.height);
        block.lines = std::min(block.lines, pango_layout_get_line_count(layout));
    }

    int left = 0, right = 0, bottom = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // The width spans from the leftmost to the rightmost edge of the shown lines, while the height
    // runs from the layout's top to the last shown line's bottom, spacing between lines included.
    for (int i = 0; i < block.lines; ++i, pango_layout_iter_next_line(iter)) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (i == 0 || logical.x < left) left = logical.x;
        if (i == 0 || logical.x + logical.width > right) right = logical.x + logical.width;
        bottom = logical.y + logical.height;
    }
    pango_layout_iter_free(iter);
    block.left = points(left);
    block.size = {points(right - left), points(bottom)};
    // An unwrapped line may be wider than its box; the reported width stops at the box, where
    // drawing clips it.
    if (block.unwrapped && bounded(box.width)) block.size.width = std::min(block.size.width, box.width);
    return block;
}

// Laid-out texts by everything that shapes them, least recently used dropped first. Used under
// the font lock.
class LayoutCache {
public:
    // Created on first use and never deleted, so it outlives the destructors of other statics.
    static LayoutCache& instance() {
        static auto* cache = new LayoutCache;
        return *cache;
    }

    const TextBlock& get(std::string_view text, const std::vector<AttributedText::Run>* runs, const TextStyle& style,
                         Size box) {
        // Gives all unlimited sides the same key; layOut() treats them alike too.
        if (!bounded(box.width)) box.width = 0;
        if (!bounded(box.height)) box.height = 0;
        key_.clear();
        // The face is keyed by address, so an entry holds only while that address means the same
        // face. The style's colour is left out on purpose: the same text in another colour reuses
        // the layout.
        put(&style.font.face());
        put(style.lineBreakMode), put(style.alignment), put(style.numberOfLines), put(style.lineSpacing);
        put(box.width), put(box.height);
        if (runs) {
            for (const auto& run : *runs) {
                put(run.location), put(run.length), put(run.font ? &run.font->face() : nullptr);
                // The flag goes in before the optional colour, so a run without one still records
                // that fact.
                put(run.color.has_value()), put(run.underline);
                if (run.color) put(*run.color);
            }
        }
        key_.push_back('\0');
        key_.append(text);

        if (auto it = index_.find(key_); it != index_.end()) {
            // Splicing moves the list node without copying it, so the iterator and the key view in
            // the index stay valid.
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->block;
        }
        entries_.push_front({key_, layOut(text, runs, style, box)});
        // The index must view the key inside the entry, not key_, which the next call overwrites.
        index_.emplace(entries_.front().key, entries_.begin());
        if (entries_.size() > kCachedLayouts) {
            // The index goes first, because its key points into the entry about to be destroyed.
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        // The reference lasts until the entry is evicted by a later call.
        return entries_.front().block;
    }

private:
    // Appends raw bytes, so T must hold its whole value in itself and have no padding, or equal
    // values could give different keys.
    template <typename T>
    void put(const T& value) {
        key_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    struct Entry {
        std::string key;
        TextBlock block;
    };
    std::list<Entry> entries_;   // most recent first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    // A scratch buffer kept between calls to reuse its capacity.
    std::string key_;
};

void draw(GraphicsContext& context, std::string_view text, const std::vector<AttributedText::Run>* runs,
          const TextStyle& style, const Rect& rect) {
    // Held until painting ends, as another thread's lookup could evict the block.
    auto lock = fontLock();
    const TextBlock& block = LayoutCache::instance().get(text, runs, style, rect.size);
    if (!block.layout) return;
    double x = rect.x();
    bool clip = false;
    if (block.unwrapped && bounded(rect.width())) {
        // Aligned by hand: pango aligns only within a width.
        const double room = rect.width() - block.size.width;
        // In a 100 point box, text 40 wide moves by 30 when centred and by 60 when right-aligned.
        if (style.alignment == TextAlignment::Center) x += std::max(0.0, room / 2);
        if (style.alignment == TextAlignment::Right) x += std::max(0.0, room);
        // Each line's own x is added when it is drawn, so taking off the common left edge puts the
        // leftmost line at x.
        x -= block.left;
        int width, height;
        pango_layout_get_size(block.layout.get(), &width, &height);
        // Compares the layout's full width, since the block's width is already capped to the box.
        clip = points(width) > rect.width();
    }
    context.paint([&](cairo_t* cr) {
        cairo_set_source_rgba(cr, style.color.red, style.color.green, style.color.blue, style.color.alpha);
        if (clip) {
            cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), block.size.height);
            cairo_clip(cr);
        }
        PangoLayoutIter* iter = pango_layout_get_iter(block.layout.get());
        for (int i = 0; i < block.lines; ++i, pango_layout_iter_next_line(iter)) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            // Pango draws a line from its baseline, not its top, so the pen goes to the baseline's
            // left end.
            cairo_move_to(cr, x + points(logical.x), rect.y() + points(pango_layout_iter_get_baseline(iter)));
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        }
        pango_layout_iter_free(iter);
    });
}

}  // namespace

Size measureText(std::string_view text, const TextStyle& style, Size box) {
    auto lock = fontLock();
    // The size is copied out before the lock is released.
    return LayoutCache::instance().get(text, nullptr, style, box).size;
}

Size measureText(const AttributedText& text, const TextStyle& style, Size box) {
    auto lock = fontLock();
    // With no runs the key equals that of plain text, so both overloads share the entry.
    return LayoutCache::instance().get(text.text, &text.runs, style, box).size;
}

void drawText(GraphicsContext& context, std::string_view text, const TextStyle& style, const Rect& rect) {
    draw(context, text, nullptr, style, rect);
}

void drawText(GraphicsContext& context, const AttributedText& text, const TextStyle& style, const Rect& rect) {
    draw(context, text.text, &text.runs, style, rect);
}

}  // namespace platform
