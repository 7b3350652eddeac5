#include "kesto/KestoProgressHud.h"

#include <algorithm>

#include "platform/foundation/dispatch.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Transform3D;
using platform::ui::View;

namespace {

constexpr double kHideAfterShown = 2.0;

}  // namespace

KestoProgressHud::KestoProgressHud(const platform::Rect& frame)
    : View(frame),
      containerView_(std::make_shared<View>()),
      containerBgView_(std::make_shared<View>()),
      titleLabel_(std::make_shared<platform::ui::Label>()),
      indicatorIcon_(std::make_shared<platform::ui::ImageView>()),
      indicatorView_(std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::WhiteLarge)) {
    setBackgroundColor(Color::clear());
    containerView_->setBackgroundColor(Color::clear());
    containerBgView_->setBackgroundColor(Color::black());
    containerBgView_->setAlpha(0.8);
    containerBgView_->layer()->setCornerRadius(5);
    titleLabel_->setFont(platform::Font::system(16));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setLineBreakMode(platform::LineBreakMode::Clip);
    addSubview(containerView_);
    containerView_->addSubview(containerBgView_);
    containerView_->addSubview(titleLabel_);
    containerView_->addSubview(indicatorView_);
    containerView_->addSubview(indicatorIcon_);
    indicatorView_->startAnimating();
}

KestoProgressHud::~KestoProgressHud() = default;

std::shared_ptr<platform::ui::AnimationDelegate> KestoProgressHud::asDelegate() {
    return std::static_pointer_cast<KestoProgressHud>(shared_from_this());
}

std::shared_ptr<KestoProgressHud> KestoProgressHud::showProgress(const std::string& text,
                                                                 const std::shared_ptr<View>& view) {
    isProgress_ = true;
    titleLabel_->setText(text);
    indicatorIcon_->setHidden(true);
    indicatorView_->setHidden(false);
    indicatorView_->startAnimating();
    setNeedsLayout();
    showInParentView(view);
    return std::static_pointer_cast<KestoProgressHud>(shared_from_this());
}

void KestoProgressHud::showToast(const std::string& text, const std::shared_ptr<View>& view, Completion completion) {
    showToastWithIcon(nullptr, text, view, std::move(completion));
}

void KestoProgressHud::showOKToast(const std::string& text, const std::shared_ptr<View>& view, Completion completion) {
    showToastWithIcon("KestoProgressHud_OK", text, view, std::move(completion));
}

void KestoProgressHud::showFailToast(const std::string& text, const std::shared_ptr<View>& view, Completion completion) {
    showToastWithIcon("KestoProgressHud_Error", text, view, std::move(completion));
}

void KestoProgressHud::showToastWithIcon(const char* icon, const std::string& text, const std::shared_ptr<View>& view,
                                         Completion completion) {
    completion_ = std::move(completion);
    titleLabel_->setText(text);
    indicatorIcon_->setHidden(icon == nullptr);
    if (icon) indicatorIcon_->setImage(platform::Image::named(icon));
    indicatorView_->setHidden(true);
    indicatorView_->stopAnimating();
    setNeedsLayout();
    showInParentView(view);
}

void KestoProgressHud::dismissWithCompletion(Completion completion) {
    completion_ = std::move(completion);
    hideInParentView();
}

void KestoProgressHud::layoutSubviews() {
    const platform::Size size = bounds().size;
    const double lw = titleLabel_->sizeThatFits({0, 0}).width;
    const bool textOnly = indicatorIcon_->isHidden() && indicatorView_->isHidden();
    const double w = textOnly ? std::clamp(lw, 49.0, 160.0) : std::clamp(lw, 106.0, 160.0);
    const double height = textOnly ? 49 : 106;
    const double boxWidth = w + 30;
    titleLabel_->setFrame(textOnly ? platform::Rect{15, 15, w, 19} : platform::Rect{15, 50, w, 76});
    containerView_->setFrame({(size.width - boxWidth) / 2, (size.height - height) / 2, boxWidth, height});
    containerBgView_->setFrame({0, 0, boxWidth, height});
    indicatorIcon_->setFrame({(boxWidth - 50) / 2, 15, 50, 50});
    indicatorView_->setFrame({(boxWidth - 50) / 2, 20, 50, 50});
}

void KestoProgressHud::showInParentView(const std::shared_ptr<View>& view) {
    auto show = KestoUEDProgressHud::showAnimationGroup();
    show->setDelegate(asDelegate());
    containerView_->layer()->addAnimation(show, kShowAnimationKey);
    if (showAnimation_.expired()) showAnimation_ = containerView_->layer()->animationForKey(kShowAnimationKey);
    if (view) view->addSubview(std::static_pointer_cast<View>(shared_from_this()));
}

void KestoProgressHud::hideInParentView() {
    auto hide = hideAnimationGroup();
    hide->setDelegate(asDelegate());
    layer()->addAnimation(hide, kHideAnimationKey);
    if (hideAnimation_.expired()) hideAnimation_ = layer()->animationForKey(kHideAnimationKey);
}

std::shared_ptr<platform::ui::Animation> KestoProgressHud::hideAnimationGroup() {
    auto scale = std::make_shared<platform::ui::KeyframeAnimation>("transform");
    scale->values = {Transform3D::scale(1, 1, 1), Transform3D::scale(0.5, 0.5, 1)};
    scale->keyTimes = {0, 0.1};
    auto opacity = std::make_shared<platform::ui::BasicAnimation>("opacity");
    opacity->fromValue = 0.8;
    opacity->toValue = 0.001;
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->animations = {scale, opacity};
    group->duration = 0.2;
    return group;
}

void KestoProgressHud::animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool) {
    const auto self = std::static_pointer_cast<KestoProgressHud>(shared_from_this());
    if (animation == showAnimation_.lock() && !isProgress_) {
        platform::DispatchQueue::main()->after(kHideAfterShown, [self] { self->hideInParentView(); });
    } else if (animation == hideAnimation_.lock()) {
        if (completion_) completion_();
        removeFromSuperview();
    }
}

namespace {

using Completion = KestoProgressHud::Completion;
using ToastOperation = void (KestoProgressHud::*)(const std::string&, const std::shared_ptr<View>&, Completion);

void showOlderToast(ToastOperation operation, const std::string& text, const std::shared_ptr<View>& view,
                    Completion completion) {
    if (!view) return;
    auto hud = std::make_shared<KestoProgressHud>(view->frame());
    ((*hud).*operation)(text, view, std::move(completion));
}

}  // namespace

std::shared_ptr<KestoProgress> KestoProgressHudManager::showProgress(const std::string& text,
                                                                     const std::shared_ptr<View>& view) {
    if (!view) return nullptr;
    return std::make_shared<KestoProgressHud>(view->frame())->showProgress(text, view);
}

void KestoProgressHudManager::showToast(const std::string& text, const std::shared_ptr<View>& view,
                                        Completion completion) {
    showOlderToast(&KestoProgressHud::showToast, text, view, std::move(completion));
}

void KestoProgressHudManager::showOKToast(const std::string& text, const std::shared_ptr<View>& view,
                                          Completion completion) {
    showOlderToast(&KestoProgressHud::showOKToast, text, view, std::move(completion));
}

void KestoProgressHudManager::showFailToast(const std::string& text, const std::shared_ptr<View>& view,
                                            Completion completion) {
    showOlderToast(&KestoProgressHud::showFailToast, text, view, std::move(completion));
}
