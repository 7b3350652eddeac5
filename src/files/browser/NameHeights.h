// Heights of file names laid out within a box in a font, as the file rows need them: a table asks
// every row's height at each reload, so each name is laid out once for its font and box. A name
// whose characters add up to well inside the width is one line high without a layout of its own.
// Main thread only (the width table behind the one-line test is shared and locked).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class NameHeights {
public:
    // The height sizeForIOS7WithFont gives the name in the font within the box. A new font or box
    // forgets the heights found before.
    double height(const std::string& name, const platform::Font& font, platform::Size box);
    // How many names were laid out or measured (each once for its font and box).
    std::size_t measuredCount() const { return measured_; }

    // The height of the name on one line no wider than `width` in the font, from its characters'
    // widths alone; nothing when it may not fit (then only a layout tells).
    static std::optional<double> oneLineHeight(std::string_view name, const platform::Font& font, double width);

private:
    std::optional<platform::Font> font_;
    platform::Size box_{};
    std::unordered_map<std::string, double> heights_;
    std::size_t measured_ = 0;
};
