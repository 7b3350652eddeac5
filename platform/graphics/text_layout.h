// Text measurement and drawing on pango. measureText() and drawText() build the same layout for
// the same text, style and box (the layout is cached), so a measured size is what gets drawn.
// Thread-safe: pango work is serialised inside.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

namespace platform {

class GraphicsContext;

// In the platform's order and numbering.
enum class LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

struct TextStyle {
    Font font;
    Color color = Color::black();
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Natural;
    // Lines shown at most; 0 means as many as the box holds. With one line the text does not
    // wrap: it is clipped or truncated. With several, the text wraps at words and the last line
    // shown is clipped or truncated by the mode.
    int numberOfLines = 0;
    double lineSpacing = 0;   // extra space between lines, in points
};

// Text with attributes over ranges counted in UTF-16 units, as the platform counts them. Later
// ranges win where they overlap.
struct AttributedText {
    struct Run {
        std::size_t location = 0, length = 0;
        std::optional<Font> font;
        std::optional<Color> color;
        bool underline = false;
    };
    std::string text;
    std::vector<Run> runs;
};

// An unbounded extent for either side of a measuring box.
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The size of the text's lines within `box` (a side of 0 or kUnbounded does not limit): the width
// of the widest line and the height of the lines that fit, not rounded. Lines that would start
// below the box's height are dropped, but at least one line is kept.
Size measureText(std::string_view text, const TextStyle& style, Size box = {kUnbounded, kUnbounded});
Size measureText(const AttributedText& text, const TextStyle& style, Size box = {kUnbounded, kUnbounded});

// Draws the text as measureText(text, style, rect.size) lays it out, its first line at the top of
// `rect`, aligned within the rect's width.
void drawText(GraphicsContext& context, std::string_view text, const TextStyle& style, const Rect& rect);
void drawText(GraphicsContext& context, const AttributedText& text, const TextStyle& style, const Rect& rect);

}  // namespace platform
