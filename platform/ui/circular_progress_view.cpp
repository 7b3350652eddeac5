/*
 * Paints a ring as up to two stroked arcs, the track's full circle and over it the share done. The
 * setters store a value and ask for a redraw, and draw works out the geometry from the bounds.
 */
#include "platform/ui/circular_progress_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(CircularProgressView, "CircularProgressView", "UIView");

CircularProgressView::CircularProgressView(const Rect& frame) : View(frame) { setBackgroundColor(Color::clear()); }

CircularProgressView::~CircularProgressView() = default;

void CircularProgressView::setProgress(double progress) {
    CV_ASSERT_MAIN_THREAD();
    // Not a number is tested first because clamp would let it through, its comparisons all being
    // false.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void CircularProgressView::setProgressTintColor(Color color) {
    progressTint_ = color;
    setNeedsDisplay();
}

void CircularProgressView::setTrackTintColor(Color color) {
    trackTint_ = color;
    setNeedsDisplay();
}

void CircularProgressView::setLineWidth(double width) {
    lineWidth_ = std::max(0.0, width);
    setNeedsDisplay();
}

void CircularProgressView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    // A stroke lies half on each side of its path: a view of 40 by 30 with a line of 2 gets a
    // radius of 14, and the ring's outer edge at 15.
    const double radius = std::min(b.width(), b.height()) / 2 - lineWidth_ / 2;
    if (radius <= 0) return;
    const Point centre{b.x() + b.width() / 2, b.y() + b.height() / 2};
    context.setLineWidth(lineWidth_);
    context.setLineCap(LineCap::Round);
    if (!trackTint_.isClear()) {
        context.beginPath();
        context.addArc(centre, radius, 0, 2 * std::numbers::pi, false);
        context.setStrokeColor(trackTint_);
        context.strokePath();
    }
    // Stops at 0, where the round caps could still leave a dot at the top.
    if (progress_ <= 0) return;
    const double start = -std::numbers::pi / 2;
    context.beginPath();
    // A progress of 0.25 runs from -pi/2 to 0, from the top to the right.
    context.addArc(centre, radius, start, start + progress_ * 2 * std::numbers::pi, false);
    context.setStrokeColor(progressTint_);
    context.strokePath();
}

std::string CircularProgressView::displayedState() const {
    return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

}  // namespace platform::ui
