// The views of a row of bar button items, shared by toolbars and navigation bars: a button for
// each item with a title, image or system item (kept while the item stays in the row and brought
// in step with it at each layout), the custom view of a custom item, nothing for spaces.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace platform {
class GraphicsContext;
class Image;
}   // namespace platform

namespace platform::ui {

class BarButtonItem;
class Button;
class View;
enum class BarStyle;

namespace detail {

class BarItemRow {
public:
    // Between neighbouring items.
    static constexpr double kGap = 8;

    explicit BarItemRow(View& bar) : bar_(bar) {}
    ~BarItemRow();
    BarItemRow(const BarItemRow&) = delete;
    BarItemRow& operator=(const BarItemRow&) = delete;

    // Makes, updates or drops the views so that they show `items` in the bar, tinted by `tint`
    // where an item has no tint of its own. The items' changes lay the bar out again.
    void update(const std::vector<std::shared_ptr<BarButtonItem>>& items, Color tint);
    // The widths the items take, gaps between them included (flexible spaces take none).
    double width() const;
    // Places the items from `x` along the vertical middle of `height`; flexible spaces share what
    // `available` leaves over.
    void place(double x, double available, double height) const;
    // The view of an item in the row, or null.
    std::shared_ptr<View> viewFor(const BarButtonItem& item) const;

private:
    double widthOf(const BarButtonItem& item) const;

    View& bar_;
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::map<const BarButtonItem*, std::shared_ptr<View>> views_;
};

// A bar's background: its image over `rect`, else its tint (white, or near black for the black
// style), a little see-through while translucent; then its shadow image along `shadowEdge`, else a
// thin grey line there when no background image was drawn.
void drawBarBackground(GraphicsContext& context, const Rect& rect, const Image& background,
                       std::optional<Color> barTint, BarStyle style, bool translucent, const Image& shadow,
                       const Rect& shadowEdge);

}   // namespace detail
}   // namespace platform::ui
