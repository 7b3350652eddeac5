// A popover shown as a coloured panel: the box is painted in one plain base colour (no gradient),
// with its own corner radius, and a small arrow of the same colour stands between the box and the
// anchor, moved along the box's edge by the arrow position (0: the arrow points at the anchor's
// centre). Everything else (placement, outside taps, delegate, dismissal) is PopoverController's.
// Main thread only.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/popover_controller.h"

namespace platform::ui {

class PopoverPanelController : public PopoverController {
public:
    static constexpr double kArrowBase = 18;

    explicit PopoverPanelController(std::shared_ptr<ViewController> contentViewController);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    const Color& baseColor() const { return baseColor_; }
    // The panel is opaque: the colour's alpha is taken as 1.
    void setBaseColor(const Color& color);
    double arrowPosition() const { return arrowPosition_; }
    void setArrowPosition(double position) { arrowPosition_ = position; }
    // The arrow's view while the panel is shown with an arrow; null otherwise.
    std::shared_ptr<View> arrowView() const;

protected:
    void styleBox(View& box) override;
    std::shared_ptr<View> makeArrowView(const Rect& box, const Rect& anchor, PopoverArrowDirection direction) override;

private:
    double cornerRadius_ = 8;
    Color baseColor_ = Color::white();
    double arrowPosition_ = 0;
    std::weak_ptr<View> arrow_;
};

}  // namespace platform::ui
