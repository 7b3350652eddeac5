/*
 * Lays out a panel with a spinner or custom view over a text, and runs its showing and hiding.
 * Each hide that takes effect ends in done(), at once or when the fade completes, and done() alone
 * clears the showing state and tells the delegate. A generation number, raised by each show and
 * each effective hide, lets a fade's completion see that it has been overtaken. A delayed hide
 * waits in one timer, which any later show or hide cancels.
 */
#include "platform/ui/progress_hud.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(ProgressHUD, "MBProgressHUD", "UIView");

ProgressHUD::ProgressHUD(const std::shared_ptr<View>& view) : View(view ? view->bounds() : Rect{}) { commonInit(); }

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) { commonInit(); }

ProgressHUD::~ProgressHUD() {
    if (hideTimer_) hideTimer_->invalidate();
}

void ProgressHUD::commonInit() {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(2 | 16);   // flexible width and height
    // Starts hidden and transparent; show() undoes both.
    setAlpha(0);
    setHidden(true);
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::rgb(0, 0, 0, 0.8));
    panel_->layer()->setCornerRadius(10);
    addSubview(panel_);
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    panel_->addSubview(indicator_);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystem(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setBackgroundColor(Color::clear());
    panel_->addSubview(label_);
}

void ProgressHUD::setMode(Mode mode) {
    mode_ = mode;
    // The switch itself happens in layoutSubviews(), which picks the view to show.
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    // The old view leaves the panel first, so at most one custom view sits there; null just
    // removes it.
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) panel_->addSubview(customView_);
    setNeedsLayout();
}

const std::string& ProgressHUD::labelText() const { return label_->text(); }

void ProgressHUD::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::layoutSubviews() {
    const bool custom = mode_ == Mode::CustomView;
    indicator_->setHidden(custom);
    if (custom)
        indicator_->stopAnimating();
    else if (showing_)
        indicator_->startAnimating();
    if (customView_) customView_->setHidden(!custom);
    const std::shared_ptr<View> shown = custom ? customView_ : std::static_pointer_cast<View>(indicator_);
    const Size indicatorSize = shown ? shown->frame().size : Size{};
    const bool hasText = !label_->text().empty();
    label_->setHidden(!hasText);
    // Leaves a margin inside and outside the panel on both sides: 320 wide bounds give the text
    // 240. The huge height lets it wrap freely.
    const Size textSize = hasText ? label_->sizeThatFits({bounds().width() - 4 * kMargin, 1e6}) : Size{};
    const double gap = indicatorSize.height > 0 && hasText ? 4 : 0;
    // With a 40 by 40 indicator and a 100 by 20 text, the panel is 140 wide and 104 high (40 + 4 +
    // 20 + 40), and the text starts at y 64.
    const double width = std::max({indicatorSize.width, textSize.width, 0.0}) + 2 * kMargin;
    const double height = indicatorSize.height + gap + textSize.height + 2 * kMargin;
    const Rect b = bounds();
    panel_->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
    if (shown) shown->setFrame({(width - indicatorSize.width) / 2, kMargin, indicatorSize.width, indicatorSize.height});
    label_->setFrame({(width - textSize.width) / 2, kMargin + indicatorSize.height + gap, textSize.width, textSize.height});
}

void ProgressHUD::show(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
    // Makes the completion of a fade-out still under way stale, so it cannot hide the overlay
    // shown again.
    ++generation_;
    showing_ = true;
    setHidden(false);
    if (mode_ == Mode::Indeterminate) indicator_->startAnimating();
    setNeedsLayout();
    if (animated)
        View::animate(kFadeDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
    // Already hidden: the delegate is not told twice. During a fade-out showing_ is still true, so
    // a second hide passes and takes over from the first.
    if (!showing_) return;
    const unsigned generation = ++generation_;
    const std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    if (!animated) return done();
    View::animate(kFadeDuration, [this] { setAlpha(0); }, [weak, generation](bool) {
        // After hide (2) and a new show (3), the completion holding 2 finds 3 and does nothing.
        // The weak pointer covers an overlay destroyed meanwhile.
        const auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
        if (self && self->generation_ == generation) self->done();
    });
}

void ProgressHUD::hide(bool animated, double delay) {
    CV_ASSERT_MAIN_THREAD();
    if (hideTimer_) hideTimer_->invalidate();
    const std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    hideTimer_ = RunLoop::main().postDelayed(delay, [weak, animated] {
        if (const auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) {
            // Dropped before hide(), which would otherwise invalidate the timer that is just
            // firing.
            self->hideTimer_.reset();
            self->hide(animated);
        }
    });
}

void ProgressHUD::done() {
    showing_ = false;
    setAlpha(0);
    setHidden(true);
    indicator_->stopAnimating();
    // Leaving the superview may release the last other owner; this keeps the overlay alive until
    // the delegate returns.
    const auto keep = shared_from_this();
    if (removeFromSuperViewOnHide_) removeFromSuperview();
    // Told last, so a show() from the callback is not undone by the steps above.
    if (const auto delegate = delegate_.lock()) delegate->hudWasHidden(*this);
}

}  // namespace platform::ui
