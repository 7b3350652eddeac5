/*
 * Holds the drawing and timing of several progress displays: a plain bar, a bar of coloured parts,
 * a rounded tinted bar, a circular mask, a button with a moving percentage, and an image view with
 * a spinner. Animated changes store a target, and a repeating timer on the main run loop moves the
 * shown value towards it and stops once they are equal. The tinted bar's timer holds its view
 * strongly, while the button's timers hold theirs weakly and are stopped by its destructor.
 */
#include "UI/CommonUI/widgets/ProgressViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "CmnLib/GraphicsHelpers.h"
#include "CmnLib/UIUtil.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/layer_types.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kPi = std::numbers::pi;

// The timer repeats until it is invalidated, and the step is not handed the timer, so the caller
// must keep the returned pointer to stop it.
std::shared_ptr<platform::Timer> repeating(double interval, std::function<void()> step) {
    return platform::RunLoop::main().scheduleTimer(interval, true, [step = std::move(step)](platform::Timer&) { step(); });
}

}  // namespace

// --- FBProgressView ---

FBProgressView::FBProgressView(const Rect& frame) : View(frame) {}

void FBProgressView::setProgress(float progress) {
    // NaN is caught first because clamp() would let it through: its comparisons with both limits
    // are false.
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    // Set even for progress 0, so a view with hidesUntilStart begins to draw its outline.
    started_ = true;
    setNeedsDisplay();
}

// Styles 1 to 3 replace the colour. Other values only fill in a missing one, so going from style 3
// to 0 keeps the red.
void FBProgressView::setProgressViewStyle(int style) {
    style_ = style;
    switch (style) {
    case 3: color = Color{1, 0, 0, 1}; break;
    case 2: color = Color::white(); break;
    case 1: color = Color::white(2.0 / 3); break;
    default:
        if (!color) color = Color{0.3, 0.5, 0.6, 0.5};
        break;
    }
}

void FBProgressView::_createOutlinePath() {
    const double w = bounds().width(), h = bounds().height(), l = lineWidth;
    // The radius is reduced by the line width so the stroke stays inside the bounds: with height
    // 20 and line width 2, r is 8 and c is 10. The path is fixed at these bounds, and draw()
    // strokes it as stored.
    const double r = h / 2 - l, c = r + l;
    platform::Path path;
    path.addArc({c, c}, r, 3 * kPi / 2, kPi / 2, false);
    path.lineTo({w - c, h - l});
    path.addArc({w - r - l, c}, r, kPi / 2, -kPi / 2, false);
    path.lineTo({c, l});
    outlinePath = path;
}

void FBProgressView::draw(platform::GraphicsContext& context, const Rect&) {
    if (hidesUntilStart && !started_) return;
    const Color current = color.value_or(Color::black());
    // _drawProgressBar() relies on this fill colour; the base version sets none itself.
    context.setFillColor(current);
    context.setStrokeColor(current);
    if (outlinePath) {
        context.setLineWidth(lineWidth);
        context.addPath(*outlinePath);
        context.strokePath();
    }
    if (progress_ != 0) _drawProgressBar(context);
}

void FBProgressView::_drawProgressBar(platform::GraphicsContext& context) {
    const Rect b = bounds();
    context.fillRect({0, 0, b.width() * progress_, b.height()});
}

// --- SubFBProgressView ---

void SubFBProgressView::setProgress() {
    markStarted();
    // draw() skips the bar at progress 0, so the value is set to 1 just to have the parts drawn;
    // their lengths come from componetPercents.
    setRawProgress(1);
    setNeedsDisplay();
}

// Lays the parts end to end, as fractions of the width: 0.25 and 0.5 on a width of 200 fill 0 to
// 50 and 50 to 150. A colour without a percentage gets no width, and without colours the plain bar
// is drawn.
void SubFBProgressView::_drawProgressBar(platform::GraphicsContext& context) {
    if (componetColors.empty()) return FBProgressView::_drawProgressBar(context);
    const double w = bounds().width(), h = bounds().height();
    double start = 0;
    for (std::size_t i = 0; i < componetColors.size(); ++i) {
        const double part = i < componetPercents.size() ? componetPercents[i] : 0;
        color = componetColors[i];
        context.setFillColor(componetColors[i]);
        context.fillRect({w * start, 0, w * part, h});
        start += part;
    }
}

// --- TintedProgressView ---

TintedProgressView::TintedProgressView(platform::ui::ProgressViewStyle style, std::optional<Color> backgroundColor)
    : ProgressView(style), track_(backgroundColor.value_or(this->backgroundColor())) {
    // track_ took the old background in the initialiser list, before it is cleared here, so the
    // area outside the rounded bar stays see-through.
    setBackgroundColor(Color::clear());
}

TintedProgressView::~TintedProgressView() {
    if (timer_) timer_->invalidate();
}

void TintedProgressView::setProgress(double progress, bool animated) {
    if (!animated) {
        ProgressView::setProgress(progress);
        return;
    }
    target_ = progress;
    // A running timer reads the new target on its next tick; a second timer would double the
    // speed.
    if (timer_) return;
    // The timer keeps the view until the progress reaches the target.
    const auto strong = std::static_pointer_cast<TintedProgressView>(shared_from_this());
    // kStep is both the seconds between ticks and the progress per tick, so a full bar takes about
    // one second.
    timer_ = repeating(kStep, [strong] { strong->moveProgress(); });
}

void TintedProgressView::moveProgress() {
    // The progress and the target as 32-bit floats; the step is added in double precision.
    const double p = static_cast<float>(progress());
    // Both sides are narrowed alike so that they can compare equal; a target such as 0.1 kept in
    // double precision would differ from its float copy and the timer would not stop.
    const double t = static_cast<float>(target_);
    if (p < t) {
        // Less than a step away, the value lands on the target itself instead of swinging around
        // it. The tick after that finds them equal and ends the timer.
        ProgressView::setProgress(p + kStep < t ? static_cast<float>(p + kStep) : t);
    } else if (p > t) {
        ProgressView::setProgress(p - kStep > t ? static_cast<float>(p - kStep) : t);
    } else if (timer_) {
        const auto timer = std::move(timer_);   // the timer's block may hold the last reference
        timer->invalidate();
    }
}

void TintedProgressView::draw(platform::GraphicsContext& context, const Rect& rect) {
    if (progressViewStyle() != platform::ui::ProgressViewStyle::Default) {
        ProgressView::draw(context, rect);
        return;
    }
    Rect r = bounds();
    if (bInset) r = r.insetBy(1, 1);
    // The clip is not undone between calls, so each shape is also cut to the ones drawn before it.
    const auto fillRounded = [&](const Rect& area, double radius, Color colour) {
        AddRoundedRectToContext(context, area, float(radius), float(radius));
        context.clip();
        context.setFillColor(colour);
        context.fillRect(area);
    };
    if (borderColor) {
        fillRounded(r, cornerRadius, *borderColor);
        // The track drawn next is smaller by 0.625 on each side, which leaves the border colour
        // showing as a thin ring.
        if (bBorder) r = {r.x() + 0.625, r.y() + 0.625, r.width() - 1.25, r.height() - 1.25};
    }
    fillRounded(r, cornerRadius, track_);
    // The width is scaled before the inset: 200 wide at progress 0.5 with progInset 2 gives a fill
    // from 2 to 98.
    const Rect filled = Rect(r.x(), r.y(), r.width() * progress(), r.height()).insetBy(progInset, progInset);
    fillRounded(filled, progRadius, tint_);
    if (bAroundRect) {
        const Rect outline{filled.x() + 0.625, filled.y() + 0.625, filled.width() - 1.25, filled.height() - 1.25};
        AddRoundedRectToContext(context, outline, float(progRadius), float(progRadius));
        context.clip();
        context.setStrokeColor(Color::rgb(20, 20, 20, 0.6));
        context.setLineWidth(1);
        context.strokeRect(outline);
    }
    if (bLinearGradient) {
        // Two white stops, at 0.45 and 0.75 opacity, over the upper part of the bar: 8 of 14
        // points. The clips above confine it to the filled part.
        const float components[] = {1, 1, 1, 0.45f, 1, 1, 1, 0.75f};
        FillRectWithLinearGradient(context, components, 2, nullptr, {r.x(), 0, r.width(), r.height() / 1.75});
    }
}

// --- UICircleProgressView ---

void UICircleProgressView::setProgress(float progress) {
    progress_ = std::min(progress, 1.0f);
    setCircleMask(progress_);
}

void UICircleProgressView::setFrame(const Rect& frame) {
    ImageView::setFrame(frame);
    // The mask is built from the bounds, so a new size needs a new one.
    setCircleMask(progress_);
}

// Shows the image through a pie that starts at the top and stands for what is still to go. With a
// border, a full disc is added and the even-odd rule turns the smaller pie into a hole, leaving a
// ring of borderWidth and the finished part.
void UICircleProgressView::setCircleMask(float progress) {
    const double w = bounds().width(), h = bounds().height();
    double radius = std::min(w, h) / 2;
    const platform::Point centre{w / 2, h / 2};
    auto mask = std::make_shared<platform::ui::ShapeLayer>();
    mask->setFrame(bounds());
    mask->setFillColor(Color::white());
    platform::Path path;
    if (borderWidth != 0) {
        path.addArc(centre, radius, 0, 2 * kPi, false);
        path.close();
        mask->setFillRule(platform::FillRule::EvenOdd);
        radius -= borderWidth;
    }
    const int n = static_cast<int>(progress * 100);
    path.moveTo(centre);
    // Zero has its own branch because its end angle would equal the start, 270 degrees, and
    // describe no arc instead of a full turn.
    if (n == 0) {
        path.addArc(centre, radius, 3 * kPi / 2, 3 * kPi / 2 + 2 * kPi, false);
    } else {
        // Whole percents turned into degrees from the top: 25 gives 90 + 270 = 360, taken as 0,
        // and 50 gives 90.
        const int degrees = (n * 360 / 100 + 270) % 360;
        path.addArc(centre, radius, 3 * kPi / 2, degrees * kPi / 180, true);
    }
    path.close();
    mask->setPath(path);
    layer()->setMask(mask);
}

// --- UIProgressButtonView ---

UIProgressButtonView::UIProgressButtonView(const Rect& frame) : View(frame) {
    const Rect b = bounds();
    bgImageView = std::make_shared<platform::ui::ImageView>(b);
    bgImageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(bgImageView);
    progressButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, b);
    progressButton->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(progressButton);
    // Added last so it lies over the others; 20 high at -24, it floats 4 points above the view.
    tipButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, -24, 44, 20));
    tipButton->setEnabled(false);
    tipButton->setHidden(true);
    addSubview(tipButton);
}

UIProgressButtonView::~UIProgressButtonView() {
    if (progTimer_) progTimer_->invalidate();
    if (finishTimer_) finishTimer_->invalidate();
}

void UIProgressButtonView::setProgressColor(std::optional<Color> progress, std::optional<Color> background) {
    if (progress) clrProg = *progress;
    if (background) clrProgBg = *background;
}

void UIProgressButtonView::applyProgressImage() {
    if (!progressButton) return;
    // The picture is rendered for the button's exact size, so this runs again after each layout
    // and progress step, and is skipped while the button has no area.
    const platform::Size size = progressButton->frame().size;
    if (size.width > 0 && size.height > 0)
        progressButton->setBackgroundImage(UIUtil::progressImageWitchColor(clrProg, clrProgBg, size, prog));
}

void UIProgressButtonView::layoutSubviews() {
    View::layoutSubviews();
    if (tipButton) {
        tipButton->setEnabled(false);
        tipButton->setHidden(!bPending);
    }
    if (bgImageView) {
        const platform::Image background = platform::Image::named("prog_bg.png");
        if (background)
            bgImageView->setImage(background.resizable({0, background.size().width / 2 - 1, 0, background.size().width / 2}));
    }
    applyProgressImage();
    if (progressButton) {
        progressButton->layer()->setCornerRadius(10);
        progressButton->setClipsToBounds(true);
    }
}

// Without animation both values become equal, so a timer still running ends itself on its next
// tick. With it, 0.01 every 0.02 seconds takes two seconds from 0 to 1.
void UIProgressButtonView::setProgress(double progress, bool animated) {
    targetProg = progress;
    if (!animated) {
        prog = progress;
        updateProgress();
        return;
    }
    if (progTimer_) return;
    const std::weak_ptr<UIProgressButtonView> weak = std::static_pointer_cast<UIProgressButtonView>(shared_from_this());
    progTimer_ = repeating(0.02, [weak] {
        if (const auto self = weak.lock()) self->gradeProgress();
    });
}

void UIProgressButtonView::endProgressImmediately(bool immediately) {
    // Replaces an earlier wait, so that only one timer polls finishProgress(). Even an immediate
    // end waits for one tick of 0.1 seconds.
    if (finishTimer_) finishTimer_->invalidate();
    const std::weak_ptr<UIProgressButtonView> weak = std::static_pointer_cast<UIProgressButtonView>(shared_from_this());
    finishTimer_ = repeating(immediately ? 0.1 : 0.5, [weak] {
        if (const auto self = weak.lock()) self->finishProgress();
    });
}

void UIProgressButtonView::gradeProgress() {
    if (prog < targetProg) {
        // The limit makes the last step land exactly on the target, which the equality that ends
        // the timer depends on.
        prog = std::min(prog + 0.01, targetProg);
    } else if (prog > targetProg) {
        prog = std::max(prog - 0.01, targetProg);
    } else if (progTimer_) {
        progTimer_->invalidate();
        // The empty pointer lets setProgress() start a new timer and finishProgress() go ahead.
        progTimer_.reset();
    }
    updateProgress();
}

void UIProgressButtonView::updateProgress() {
    if (!bPending) {
        // layoutSubviews() reads this flag and would hide the tip again without it.
        bPending = true;
        if (tipButton) tipButton->setHidden(false);
    }
    applyProgressImage();
    if (tipButton && progressButton) {
        const Rect tip = tipButton->frame();
        // Centres the tip on the edge of the fill: button width 200, progress 0.5 and tip width 44
        // give x = 78.
        tipButton->setFrame({progressButton->frame().width() * prog - tip.width() / 2, tip.y(), tip.width(), tip.height()});
        char text[16];
        std::snprintf(text, sizeof text, "%.00f%%", prog * 100);
        tipButton->setTitle(text);
    }
}

void UIProgressButtonView::finishProgress() {
    // While the progress is still moving, finishTimer_ is left running and tries again on its next
    // tick.
    if (progTimer_) return;
    if (finishTimer_) {
        finishTimer_->invalidate();
        finishTimer_.reset();
    }
    bPending = false;
    prog = targetProg = 0;
    applyProgressImage();
    if (tipButton) tipButton->setHidden(true);
}

// --- IndicatorImageView ---

void IndicatorImageView::setImage(platform::Image image) {
    ImageView::setImage(std::move(image));
    // Any new image, even an empty one, ends the wait; the spinner hides itself when stopped.
    if (aiView) aiView->stopAnimating();
}

// Takes effect only before the first showActivityIndicator(), which creates the spinner once and
// then reuses it.
void IndicatorImageView::setActivityIndictoryStyle(platform::ui::ActivityIndicatorViewStyle style) {
    indicatoryStyle = style;
    indicatoryNoDefaultStyle = true;
}

void IndicatorImageView::showActivityIndicator() {
    if (!aiView) {
        const auto style = indicatoryNoDefaultStyle ? indicatoryStyle : platform::ui::ActivityIndicatorViewStyle::Gray;
        aiView = std::make_shared<platform::ui::ActivityIndicatorView>(style);
        aiView->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
        addSubview(aiView);
        const auto holder = superview();
        // center() is in the superview's coordinates, while the spinner is placed in this view's
        // own, hence the conversion when there is a superview.
        aiView->setCenter(holder ? convertPointFromView(center(), holder.get()) : center());
        aiView->setHidesWhenStopped(true);
    }
    aiView->startAnimating();
}
