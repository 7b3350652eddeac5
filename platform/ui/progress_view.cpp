/*
 * Draws a flat bar: the track over the whole bounds, then the filled share on top of it from the
 * left. Each setter stores its value and asks for a redraw, and draw() reads them all afresh. An
 * image takes precedence over the tint of its part.
 */
#include "platform/ui/progress_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(ProgressView, "UIProgressView", "UIView");

ProgressView::ProgressView(ProgressViewStyle style)
    : View(Rect{0, 0, 0, kHeight}),
      style_(style),
      trackTint_(style == ProgressViewStyle::Bar ? Color::clear() : Color::rgb(183, 183, 183)) {}

ProgressView::~ProgressView() = default;

void ProgressView::setProgress(double progress, bool) {
    CV_ASSERT_MAIN_THREAD();
    // NaN is caught first because clamp would let it through, and the width and the percentage
    // rely on a number from 0 to 1.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(Color color) {
    progressTint_ = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(Color color) {
    trackTint_ = color;
    setNeedsDisplay();
}

void ProgressView::setProgressImage(Image image) {
    progressImage_ = std::move(image);
    setNeedsDisplay();
}

void ProgressView::setTrackImage(Image image) {
    trackImage_ = std::move(image);
    setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    // At progress 0.25, bounds 200 wide give a filled part of 50.
    const Rect filled(b.x(), b.y(), b.width() * progress_, b.height());
    if (trackImage_) {
        context.drawImage(trackImage_, b);
    } else if (!trackTint_.isClear()) {
        context.setFillColor(trackTint_);
        context.fillRect(b);
    }
    if (filled.width() <= 0) return;
    if (progressImage_) {
        context.drawImage(progressImage_, filled);
    } else {
        context.setFillColor(progressTint_);
        context.fillRect(filled);
    }
}

std::string ProgressView::displayedState() const {
    // Rounds halves up: 0.125 reads "13%".
    return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

}   // namespace platform::ui
