/*
 * Draws a ring of spokes whose brightest one advances on a repeating main-loop timer. The timer
 * pointer is the running state: starting creates it, while stopping or destruction invalidates it.
 * A tick moves the step and asks for a redraw, and draw() derives the fade of each spoke from that
 * step.
 */
#include "platform/ui/activity_indicator.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(ActivityIndicatorView, "UIActivityIndicatorView", "UIView");

namespace {

double sideOf(ActivityIndicatorViewStyle style) { return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20; }

}   // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : View(Rect{}), style_(style) {
    setStyle(style);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (timer_) timer_->invalidate();
}

// Replaces a colour given to setColor(), so a custom colour has to be set after the style.
void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    color_ = style == ActivityIndicatorViewStyle::Gray ? Color::white(0.5) : Color::white();
    const double side = sideOf(style);
    setBounds({0, 0, side, side});
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(Color color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While stopped, the new setting takes effect at once, so passing false makes a stopped
    // indicator visible.
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    CV_ASSERT_MAIN_THREAD();
    setHidden(false);
    // A second start keeps the running timer; another one would advance the step twice per
    // interval.
    if (timer_) return;
    // The destructor invalidates the timer, which fires on this (the main) thread.
    timer_ = RunLoop::main().scheduleTimer(
        kStepInterval, true,
        [this](Timer&) {
            step_ = (step_ + 1) % kSpokes;
            setNeedsDisplay();
        },
        RunLoop::Mode::Common);
}

// Leaves step_ as it is, so the next start goes on from the same spoke.
void ActivityIndicatorView::stopAnimating() {
    CV_ASSERT_MAIN_THREAD();
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    const double side = sideOf(style_);
    return {side, side};
}

void ActivityIndicatorView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    context.setLineWidth(radius / 5);
    context.setLineCap(LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        // The bright spoke leads; those behind it fade.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        // Opacity falls linearly from full at the bright spoke to a quarter at the one 11 behind.
        // With step_ 3, spoke 5 is (3 - 5 + 12) % 12 = 10 behind and gets about 0.32 of the
        // colour's alpha.
        context.setStrokeColor(color_.withAlpha(color_.alpha * (1 - 0.75 * behind / (kSpokes - 1))));
        const double angle = 2 * std::numbers::pi * i / kSpokes;
        // Negating the cosine puts spoke 0 at the top, as y grows downwards; spoke 3 then points
        // right.
        const double dx = std::sin(angle), dy = -std::cos(angle);
        context.beginPath();
        context.moveTo({b.midX() + dx * radius * 0.5, b.midY() + dy * radius * 0.5});
        // The round cap adds half the line width, a tenth of the radius, so the tip just reaches
        // the edge of the circle.
        context.lineTo({b.midX() + dx * radius * 0.9, b.midY() + dy * radius * 0.9});
        context.strokePath();
    }
}

}   // namespace platform::ui
