/*
 * Draws and flips an on/off control whose state is one flag and two colors. A touch lifted inside
 * goes through the same setter that code uses and then reports the change. The setters only mark
 * the control for redrawing, and draw works out the track and thumb anew from the current bounds.
 */
#include "platform/ui/switch.h"

#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Switch, "UISwitch", "UIControl");

namespace {

const Color kOffBorderColor = Color::white(0.9);
constexpr double kThumbInset = 2;

}   // namespace

Switch::Switch() : Switch(Rect{}) {}

Switch::Switch(const Rect& frame) : Control({frame.origin, kSize}) {}

Switch::~Switch() = default;

// Takes only the origin, as the constructor does, so a layout that passes another size still gets
// 51 × 31.
void Switch::setFrame(const Rect& frame) { Control::setFrame({frame.origin, kSize}); }

void Switch::setOn(bool on, bool) {
    CV_ASSERT_MAIN_THREAD();
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(Color color) {
    onTintColor_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(Color color) {
    thumbTintColor_ = color;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch*, const Event*) {
    if (!isTouchInside()) return;
    // The flag flips before the event goes out, so a handler that reads isOn() sees the new value.
    setOn(!on_);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::draw(GraphicsContext& context, const Rect&) {
    const Rect track = bounds().insetBy(0.5, 0.5);
    const double radius = track.height() / 2;
    context.beginPath();
    context.addRoundedRect(track, radius);
    if (on_) {
        context.setFillColor(isEnabled() ? onTintColor_ : onTintColor_.withAlpha(0.5));
        context.fillPath();
    } else {
        context.setStrokeColor(kOffBorderColor);
        context.setLineWidth(1.5);
        context.strokePath();
    }
    // Bounds of 51 × 31 give a 50 × 30 track and a 26 point thumb, at x 22.5 when on and 2.5 when
    // off.
    const double size = track.height() - 2 * kThumbInset;
    const double x = on_ ? track.maxX() - kThumbInset - size : track.minX() + kThumbInset;
    const Rect thumb(x, track.minY() + kThumbInset, size, size);
    context.setFillColor(thumbTintColor_);
    context.fillEllipse(thumb);
    context.setStrokeColor(Color::white(0, 0.15));
    context.setLineWidth(0.5);
    context.strokeEllipse(thumb);
}

std::string Switch::displayedState() const {
    const std::string state = Control::displayedState();
    return (state.empty() ? "" : state + ", ") + (on_ ? "on" : "off");
}

}   // namespace platform::ui
