/*
 * Shows a turning ring with a line of text and an optional line of advice, for loading, buffering
 * and errors. The registered nib builds the subviews, stores weak pointers to them and starts the
 * ring. Every later change of text goes through showTips, which also decides whether the ring
 * turns. The animating_ flag keeps start and stop from acting twice, and hiding or detaching the
 * view stops the ring.
 */
#include "media/screens/VideoLoadingView.h"

#include <cmath>
#include <cstdio>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(VideoLoadingView, "VideoLoadingView", "UIView");

namespace {

using platform::Rect;

CV_REGISTER_NIB("VideoLoadingView", [](const std::shared_ptr<platform::Object>&) {
    auto view = std::make_shared<VideoLoadingView>();
    view->setFrame(Rect(0, 0, VideoLoadingView::kWidth, VideoLoadingView::kHeight));
    view->setBackgroundColor(platform::Color::clear());
    // Touches pass through to whatever lies beneath the panel.
    view->setUserInteractionEnabled(false);
    // The ring is centred across the width and covers y 4 to 44; the tips follow at 52 to 74 and
    // the advice at 76 to 96, so the rows do not overlap.
    auto cycle = std::make_shared<platform::ui::ImageView>(Rect((VideoLoadingView::kWidth - 40) / 2, 4, 40, 40));
    cycle->setImage(platform::Image::named("video_loading_cycle"));
    view->addSubview(cycle);
    auto tips = std::make_shared<platform::ui::Label>(Rect(0, 52, VideoLoadingView::kWidth, 22));
    tips->setTextColor(platform::Color::white());
    tips->setFont(platform::Font::system(14));
    tips->setTextAlignment(platform::TextAlignment::Center);
    tips->setText("正在加载...");
    view->addSubview(tips);
    auto advice = std::make_shared<platform::ui::Label>(Rect(0, 76, VideoLoadingView::kWidth, 20));
    advice->setTextColor(platform::Color::white(0.8));
    advice->setFont(platform::Font::system(12));
    advice->setTextAlignment(platform::TextAlignment::Center);
    advice->setHidden(true);
    view->addSubview(advice);
    // These pointers must be set before awakeFromNib, because startProgressAnimation returns
    // without animating when it finds no ring.
    view->loadingCycleView = cycle;
    view->tipsLabel = tips;
    view->adviceLabel = advice;
    view->awakeFromNib();
    return platform::ui::Nib::Objects{view};
});

}  // namespace

VideoLoadingView::VideoLoadingView() = default;

std::shared_ptr<VideoLoadingView> VideoLoadingView::create() {
    return platform::ui::Nib::instantiate<VideoLoadingView>("VideoLoadingView");
}

void VideoLoadingView::awakeFromNib() { startProgressAnimation(); }

std::string VideoLoadingView::tipsText() const {
    auto label = tipsLabel.lock();
    return label ? label->text() : std::string();
}

// A hidden advice label counts as no advice, whatever text it still holds.
std::string VideoLoadingView::adviceText() const {
    auto label = adviceLabel.lock();
    return label && !label->isHidden() ? label->text() : std::string();
}

void VideoLoadingView::showTips(const std::string& text, bool turning, const std::string& advice) {
    // Unhiding does not start the ring, so the turning state is set separately right after.
    setHidden(false);
    if (turning) startProgressAnimation();
    else stopProgressAnimation();
    // A standing ring would read as work still going on: an error shows without it.
    if (auto cycle = loadingCycleView.lock()) cycle->setHidden(!turning);
    if (auto label = tipsLabel.lock()) label->setText(text);
    if (auto label = adviceLabel.lock()) {
        label->setText(advice);
        label->setHidden(advice.empty());
    }
}

void VideoLoadingView::startProgressAnimation() {
    if (animating_) return;
    auto cycle = loadingCycleView.lock();
    if (!cycle) return;
    // Built on the first start and reused for later ones.
    if (!progCirAnim_) {
        progCirAnim_ = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
        progCirAnim_->fromValue = 0.0;
        // A full circle in radians, so with a duration of 1.0 the ring makes one turn a second.
        progCirAnim_->toValue = static_cast<double>(6.2831855f);
        progCirAnim_->duration = 1.0;
        progCirAnim_->repeatCount = std::numeric_limits<float>::max();
        progCirAnim_->removedOnCompletion = false;
    }
    cycle->layer()->addAnimation(progCirAnim_, kAnimationKey);
    cycle->setHidden(false);
    animating_ = true;
}

void VideoLoadingView::stopProgressAnimation() {
    if (!animating_) return;
    // The key must match the one used when adding. The flag is cleared even if the ring is already
    // gone.
    if (auto cycle = loadingCycleView.lock()) cycle->layer()->removeAnimationForKey(kAnimationKey);
    animating_ = false;
}

void VideoLoadingView::setLoadingProgress(double progress) {
    std::string text = "正在加载...";
    // Exactly 0 keeps the plain loading text. Other values are cut to a whole percent: 0.5 gives
    // 50%, and 0.004 gives 0%.
    if (progress != 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "缓冲中 %d%%", static_cast<int>(progress * 100));
        text = buffer;
    }
    showTips(text, true);
}

void VideoLoadingView::showLoadingText(const std::string& text) { showTips(text, true); }

void VideoLoadingView::showLoadingError(const std::string& text, const std::string& advice) {
    showTips(text, false, advice);
}

// Only hiding touches the animation: after setHidden(false) alone the ring stands still until
// showTips or startProgressAnimation runs.
void VideoLoadingView::setHidden(bool hidden) {
    if (hidden) stopProgressAnimation();
    platform::ui::View::setHidden(hidden);
}

void VideoLoadingView::willMoveToSuperview(platform::ui::View* newSuperview) {
    // A null superview means the view is being removed. Adding it again does not restart the ring.
    if (!newSuperview) stopProgressAnimation();
    platform::ui::View::willMoveToSuperview(newSuperview);
}
