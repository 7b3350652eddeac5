/*
 * Adds a second, smaller text to the progress overlay and runs a counted series of steps behind
 * it. Layout builds on the base class: its pass comes first, then the panel is enlarged to take
 * the detail label and its other subviews are moved to match. A count keeps its state in members;
 * tick() advances it, called once directly and then by a repeating timer until the steps run out.
 */
#include "platform/ui/detail_progress_hud.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

DetailProgressHUD::DetailProgressHUD(const std::shared_ptr<View>& view) : ProgressHUD(view) {
    details_ = std::make_shared<Label>(Rect{});
    details_->setTextColor(Color::white());
    details_->setFont(Font::boldSystem(12));
    details_->setTextAlignment(TextAlignment::Center);
    details_->setHidden(true);
    panel()->addSubview(details_);
}

DetailProgressHUD::~DetailProgressHUD() {
    if (countTimer_) countTimer_->invalidate();
}

const std::string& DetailProgressHUD::detailsLabelText() const { return details_->text(); }

void DetailProgressHUD::setDetailsLabelText(std::string text) {
    details_->setText(std::move(text));
    setNeedsLayout();
}

void DetailProgressHUD::layoutSubviews() {
    ProgressHUD::layoutSubviews();
    const bool hasDetail = !details_->text().empty();
    details_->setHidden(!hasDetail);
    if (!hasDetail) return;
    const Size size = details_->sizeThatFits({bounds().width() - 4 * kMargin, 1e6});
    Rect panelFrame = panel()->frame();
    const double width = std::max(panelFrame.width(), size.width + 2 * kMargin);
    // The label starts just inside the old bottom margin, and that margin is given back below it.
    // Were the panel 100 high and kMargin 20, the text would start at 84; a text 15 high then
    // makes the panel 119 high, with 20 left under it.
    const double top = panelFrame.height() - kMargin + 4;
    panelFrame.size.height += size.height + 4;
    panelFrame.origin.y = (bounds().height() - panelFrame.height()) / 2;
    panelFrame.origin.x += (panelFrame.width() - width) / 2;
    const double grow = width - panelFrame.width();
    panelFrame.size.width = width;
    panel()->setFrame(panelFrame);
    for (const auto& sub : panel()->subviews()) {
        if (sub == details_) continue;
        Rect f = sub->frame();
        f.origin.x += grow / 2;
        sub->setFrame(f);
    }
    details_->setFrame({(width - size.width) / 2, top, size.width, size.height});
}

void DetailProgressHUD::showWhileCounting(std::int64_t steps, std::function<void(std::int64_t)> step, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (countTimer_) countTimer_->invalidate();
    step_ = std::move(step);
    steps_ = steps;
    next_ = 0;
    animated_ = animated;
    show(animated);
    tick();
    // A weak pointer keeps the timer from holding the overlay alive. shared_from_this() needs the
    // overlay to be owned by a shared_ptr already.
    const std::weak_ptr<DetailProgressHUD> weak = std::static_pointer_cast<DetailProgressHUD>(shared_from_this());
    countTimer_ = RunLoop::main().scheduleTimer(1.0, true, [weak](Timer&) {
        if (const auto self = weak.lock()) self->tick();
    });
}

void DetailProgressHUD::tick() {
    if (next_ < steps_) {
        if (step_) step_(next_);
        ++next_;
        return;
    }
    if (countTimer_) countTimer_->invalidate();
    countTimer_.reset();
    hide(animated_);
}

}  // namespace platform::ui
