/*
 * Paints the panel's box and builds the arrow beside it, as the two hooks PopoverController leaves
 * to its subclasses. Both read the base colour when they run, so a colour or radius set later does
 * not repaint a panel already on screen. The arrow is a view of its own, placed in window
 * coordinates, that fills a triangle across its bounds. It is remembered only weakly.
 */
#include "platform/ui/popover_panel.h"

#include <algorithm>

#include "platform/graphics/context.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

// A triangle of the panel's colour whose tip points the way the arrow points.
class PopoverPanelArrowView final : public View {
public:
    PopoverPanelArrowView(const Rect& frame, PopoverArrowDirection direction, Color color)
        : View(frame), direction_(direction), color_(color) {
        // Clear, so that what lies behind shows beside the slanted edges of the triangle.
        setBackgroundColor(Color::clear());
    }

    void draw(GraphicsContext& context, const Rect&) override {
        const Rect b = bounds();
        context.beginPath();
        switch (direction_) {
        case PopoverArrowDirectionUp:   // the tip at the top, the base on the box below
            context.moveTo({b.midX(), b.minY()});
            context.lineTo({b.maxX(), b.maxY()});
            context.lineTo({b.minX(), b.maxY()});
            break;
        case PopoverArrowDirectionDown:
            context.moveTo({b.midX(), b.maxY()});
            context.lineTo({b.minX(), b.minY()});
            context.lineTo({b.maxX(), b.minY()});
            break;
        case PopoverArrowDirectionLeft:
            context.moveTo({b.minX(), b.midY()});
            context.lineTo({b.maxX(), b.minY()});
            context.lineTo({b.maxX(), b.maxY()});
            break;
        // Stands for the right arrow: makeArrowView() builds no arrow for the directions without a
        // side.
        default:
            context.moveTo({b.maxX(), b.midY()});
            context.lineTo({b.minX(), b.maxY()});
            context.lineTo({b.minX(), b.minY()});
            break;
        }
        context.closePath();
        context.setFillColor(color_);
        context.fillPath();
    }

private:
    PopoverArrowDirection direction_;
    Color color_;
};

}  // namespace

CV_REGISTER_CLASS(PopoverPanelController, "PopoverPanelController", "UIPopoverController");
CV_REGISTER_CLASS(PopoverPanelArrowView, "PopoverPanelArrowView", "UIView");

PopoverPanelController::PopoverPanelController(std::shared_ptr<ViewController> contentViewController)
    : PopoverController(std::move(contentViewController)) {}

void PopoverPanelController::setBaseColor(const Color& color) {
    baseColor_ = color;
    baseColor_.alpha = 1;
}

std::shared_ptr<View> PopoverPanelController::arrowView() const {
    auto arrow = arrow_.lock();
    // The view may outlive its time on screen while something still holds it, so only one with a
    // superview counts.
    return arrow && arrow->superview() ? arrow : nullptr;
}

void PopoverPanelController::styleBox(View& box) {
    box.setBackgroundColor(baseColor_);
    box.layer()->setCornerRadius(cornerRadius_);
}

std::shared_ptr<View> PopoverPanelController::makeArrowView(const Rect& box, const Rect& anchor,
                                                            PopoverArrowDirection direction) {
    const double length = kArrowLength;
    const double half = kArrowBase / 2;
    Rect frame;
    switch (direction) {
    case PopoverArrowDirectionUp:
    case PopoverArrowDirectionDown: {
        // Centred on the anchor, moved by the arrow position, kept on the box's edge.
        const double x = std::clamp(anchor.midX() + arrowPosition_, box.minX() + half, box.maxX() - half);
        // An up arrow stands on top of the box, its base on the box's edge: for a box top at 200
        // it covers y 187 to 200.
        const double y = direction == PopoverArrowDirectionUp ? box.minY() - length : box.maxY();
        frame = {x - half, y, kArrowBase, length};
        break;
    }
    case PopoverArrowDirectionLeft:
    case PopoverArrowDirectionRight: {
        const double y = std::clamp(anchor.midY() + arrowPosition_, box.minY() + half, box.maxY() - half);
        const double x = direction == PopoverArrowDirectionLeft ? box.minX() - length : box.maxX();
        frame = {x, y - half, length, kArrowBase};
        break;
    }
    // No direction, no arrow; arrow_ keeps its former value, which arrowView() filters by
    // superview.
    default:
        return nullptr;
    }
    auto arrow = std::make_shared<PopoverPanelArrowView>(frame, direction, baseColor_);
    arrow_ = arrow;
    return arrow;
}

}  // namespace platform::ui
