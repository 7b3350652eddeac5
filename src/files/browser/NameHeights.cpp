#include "files/browser/NameHeights.h"

#include <array>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "CmnLib/UIUtil.h"

namespace {

// One-line widths of a font's characters, each measured once: a name whose characters add up to
// well inside the width fits on one line and needs no layout of its own. Only characters drawn in
// the font's own line height count; any other sends the name to a full layout.
class CharWidths {
public:
    explicit CharWidths(platform::Font font) : font_(std::move(font)), lineHeight_(measure("A").height) {}

    const platform::Font& font() const { return font_; }

    std::optional<double> oneLineHeight(std::string_view name, double width) {
        if (name.empty()) return std::nullopt;
        double total = 0;
        for (std::size_t i = 0; i < name.size();) {
            const std::size_t start = i;
            const auto point = nextCodePoint(name, i);
            if (!point || !eligible(*point)) return std::nullopt;
            double& slot = *point < ascii_.size() ? ascii_[*point] : widths_.try_emplace(*point, kUnmeasured).first->second;
            if (slot == kUnmeasured) {
                const platform::Size size = measure(name.substr(start, i - start));
                slot = size.height == lineHeight_ ? size.width : -1.0;
            }
            if (slot < 0) return std::nullopt;
            total += slot;
            if (total + kKerningRoom > width) return std::nullopt;
        }
        return lineHeight_;
    }

private:
    // Room left for kerning and rounding, which shaping may add to the sum of single widths.
    static constexpr double kKerningRoom = 4;
    static constexpr double kUnmeasured = -2;

    platform::Size measure(std::string_view text) const { return sizeForIOS7WithFont(text, font_, {0, 0}); }
    // Printable ASCII and the common CJK ideographs: no joining, marks or direction changes.
    static bool eligible(char32_t point) {
        return (point >= 0x20 && point < 0x7F) || (point >= 0x4E00 && point <= 0x9FFF);
    }
    static std::size_t codePointLength(char32_t point) {
        return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
    }
    // Decodes the code point at `i` and moves past it; nothing for a malformed sequence.
    static std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        if (codePointLength(point) != length) return std::nullopt;   // overlong
        i += length;
        return point;
    }

    platform::Font font_;
    double lineHeight_;
    // Widths by code point, ASCII in place; -1: not drawn in the line height.
    std::array<double, 128> ascii_ = filled(kUnmeasured);
    std::unordered_map<char32_t, double> widths_;

    static std::array<double, 128> filled(double value) {
        std::array<double, 128> widths;
        widths.fill(value);
        return widths;
    }
};

}  // namespace

std::optional<double> NameHeights::oneLineHeight(std::string_view name, const platform::Font& font, double width) {
    static std::mutex mutex;
    static auto* tables = new std::vector<CharWidths>;   // one a font; the rows use two or three
    std::lock_guard lock(mutex);
    for (auto& table : *tables)
        if (table.font() == font) return table.oneLineHeight(name, width);
    return tables->emplace_back(font).oneLineHeight(name, width);
}

std::size_t NameHeights::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string_view>()(key.name);
    for (const std::size_t part : {std::hash<const void*>()(key.face), std::hash<double>()(key.width),
                                   std::hash<double>()(key.height)})
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

double NameHeights::height(const std::string& name, const platform::Font& font, platform::Size box) {
    const Key key{name, &font.face(), box.width, box.height};
    if (const auto found = heights_.find(key); found != heights_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        return found->second->height;
    }
    ++measured_;
    // A folder's rows come in a run: the table takes all it may keep at once instead of growing.
    if (heights_.empty()) heights_.reserve(kCapacity);
    const auto oneLine = oneLineHeight(name, font, box.width);
    const double height = oneLine ? *oneLine : sizeForIOS7WithFont(name, font, box).height;
    Entry& entry = order_.emplace_front(Entry{name, key, height});
    entry.key.name = entry.name;
    heights_.emplace(entry.key, order_.begin());
    if (order_.size() > kCapacity) {
        heights_.erase(order_.back().key);
        order_.pop_back();
    }
    return height;
}
