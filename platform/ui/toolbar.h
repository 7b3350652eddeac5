// Toolbars: a bar of bar button items across the bottom of a screen, laid out from the left with
// fixed spaces at their width and flexible spaces sharing what is left. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace detail {
class BarItemRow;
}

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;

    Toolbar();
    explicit Toolbar(const Rect& frame);
    ~Toolbar() override;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // The colour of the buttons (the platform's blue at first) and of the bar (none: a white bar,
    // slightly see-through while translucent).
    Color tintColor() const { return tintColor_; }
    void setTintColor(Color color);
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // One for any position and the default metrics is drawn over the bar.
    Image backgroundImage(BarPosition position, BarMetrics metrics) const;
    void setBackgroundImage(Image image, BarPosition position, BarMetrics metrics);
    // Drawn along the top edge; none: a thin grey line (left out when a background image is set).
    Image shadowImage(BarPosition position) const;
    void setShadowImage(Image image, BarPosition position);

    // The view showing an item, or null.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : bounds().width(), kHeight}; }
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    Color tintColor_;
    std::optional<Color> barTintColor_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::map<std::pair<BarPosition, BarMetrics>, Image> backgroundImages_;
    std::map<BarPosition, Image> shadowImages_;
    std::unique_ptr<detail::BarItemRow> row_;
};

}   // namespace platform::ui
