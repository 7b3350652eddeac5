// Heights of file names laid out within a box in a font, as the file rows need them: a table asks
// every row's height at each reload, so each name is laid out once for its font and box. The heights
// are kept by name, font and box, the most recently asked kCapacity of them: a folder of any length
// holds as many, and a name asked again in another font or box is measured for that one. A name
// whose characters add up to well inside the width is one line high without a layout of its own.
// Main thread only (the width table behind the one-line test is shared and locked).
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class NameHeights {
public:
    NameHeights() = default;
    // The keys view the entries' own names: never copied.
    NameHeights(const NameHeights&) = delete;
    NameHeights& operator=(const NameHeights&) = delete;
    // Heights kept at most.
    static constexpr std::size_t kCapacity = 4096;

    // The height sizeForIOS7WithFont gives the name in the font within the box.
    double height(const std::string& name, const platform::Font& font, platform::Size box);
    // How many names were laid out or measured (each once for its font and box while it is kept).
    std::size_t measuredCount() const { return measured_; }
    // How many heights are kept.
    std::size_t size() const { return heights_.size(); }

    // The height of the name on one line no wider than `width` in the font, from its characters'
    // widths alone; nothing when it may not fit (then only a layout tells).
    static std::optional<double> oneLineHeight(std::string_view name, const platform::Font& font, double width);

private:
    // A kept height's key; `name` views the entry's own copy (list nodes never move), so a name is
    // looked up without a copy and kept with one allocation at most.
    struct Key {
        std::string_view name;
        const platform::Font::Face* face;   // faces live as long as the process
        double width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::string name;
        Key key;
        double height;
    };
    std::list<Entry> order_;   // the most recently asked first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> heights_;
    std::size_t measured_ = 0;
};
