/*
 * Turns a drag of the thumb into a value between two limits and draws the track and thumb for it.
 * thumbRectForValue() maps value to position and valueAt() maps back, both over the bounds less
 * one thumb width, so they must change together. beginTracking() records where the thumb was
 * grabbed, continueTracking() moves the value by it, and endTracking() reports once if the slider
 * isn't continuous. Every change of value goes through setValue(), which clamps it and asks for a
 * redraw.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(Slider, "UISlider", "UIControl");

Slider::Slider() : Slider(Rect{}) {}

Slider::Slider(const Rect& frame) : Control(frame) {}

Slider::~Slider() = default;

void Slider::setValue(double value, bool) {
    CV_ASSERT_MAIN_THREAD();
    if (!std::isfinite(value)) return;
    // The clamp needs minimum_ <= maximum_; both limit setters keep that true before they call
    // this.
    value_ = std::clamp(value, minimum_, maximum_);
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    if (!std::isfinite(value)) return;
    minimum_ = value;
    // Raising the minimum past the maximum takes the maximum along: with limits 0 and 1, a minimum
    // of 5 makes both limits, and then the value, 5.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Slider::setMaximumValue(double value) {
    if (!std::isfinite(value)) return;
    maximum_ = std::max(value, minimum_);
    setValue(value_);
}

void Slider::setMinimumTrackTintColor(Color color) {
    minimumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(Color color) {
    maximumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setThumbImage(Image image) {
    thumbImage_ = std::move(image);
    setNeedsDisplay();
}

Size Slider::thumbSize() const { return thumbImage_ ? thumbImage_.size() : Size{kThumbSize, kThumbSize}; }

Rect Slider::thumbRectForValue(double value) const {
    const Rect b = bounds();
    const Size thumb = thumbSize();
    const double span = maximum_ - minimum_;
    // Equal limits leave no span to divide by, so the thumb rests at the left end.
    const double fraction = span > 0 ? (std::clamp(value, minimum_, maximum_) - minimum_) / span : 0;
    // The thumb stays within the track's ends: in bounds 228 wide with a 28-point thumb, the
    // travel is 200, and a value of 0.25 between 0 and 1 puts its left edge at 50.
    const double x = b.minX() + fraction * std::max(0.0, b.width() - thumb.width);
    return {x, b.midY() - thumb.height / 2, thumb.width, thumb.height};
}

// Takes the x of the thumb's centre: in that same slider, 64 gives (64 - 14) / 200 = 0.25.
// Positions past either end give that limit.
double Slider::valueAt(double x) const {
    const Rect b = bounds();
    const double travel = b.width() - thumbSize().width;
    if (travel <= 0) return minimum_;
    const double fraction = std::clamp((x - b.minX() - thumbSize().width / 2) / travel, 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    const Point at = touch.locationInView(this);
    const Rect thumb = thumbRectForValue(value_);
    moved_ = false;
    // The negative inset grows the thumb's rectangle on all sides, so a 28-point thumb can be
    // caught in a 48-point square. A touch elsewhere on the track is declined.
    if (!thumb.insetBy(-kThumbSlop, -kThumbSlop).contains(at)) return false;
    // Without this offset the thumb would jump to centre itself under the finger. A touch at 70 on
    // a thumb centred at 64 keeps 6, which each move then subtracts.
    grab_ = at.x - thumb.midX();
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
    const double value = valueAt(touch.locationInView(this).x - grab_);
    // Dragging on past an end gives the same clamped value, so it sends no repeated actions.
    if (value != value_) {
        setValue(value);
        moved_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    return true;
}

void Slider::endTracking(const Touch*, const Event*) {
    // Neither argument is read, so null ones are fine. A touch that never changed the value sends
    // nothing.
    if (moved_ && !continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    moved_ = false;
}

void Slider::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const Rect thumb = thumbRectForValue(value_);
    constexpr double kTrackHeight = 2;
    const double y = b.midY() - kTrackHeight / 2;
    context.setFillColor(minimumTrackTintColor());
    // The two track colours meet under the thumb's centre, so the thumb must be drawn after them
    // to cover the join.
    context.fillRect({b.minX(), y, thumb.midX() - b.minX(), kTrackHeight});
    context.setFillColor(maximumTrackTint_);
    context.fillRect({thumb.midX(), y, b.maxX() - thumb.midX(), kTrackHeight});
    if (thumbImage_) {
        context.drawImage(thumbImage_, thumb);
        return;
    }
    context.setFillColor(Color::white());
    context.fillEllipse(thumb.insetBy(0.5, 0.5));
    context.setStrokeColor(Color::white(0, 0.2));
    context.setLineWidth(0.5);
    context.strokeEllipse(thumb.insetBy(0.5, 0.5));
}

std::string Slider::displayedState() const {
    char value[32];
    // %g gives up to six significant digits, so a third reads as 0.333333, and its longest output
    // fits the buffer well.
    std::snprintf(value, sizeof value, "%g", value_);
    const std::string state = Control::displayedState();
    return (state.empty() ? "" : state + ", ") + value;
}

}   // namespace platform::ui
