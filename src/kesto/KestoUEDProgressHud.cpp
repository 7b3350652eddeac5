/*
 * Shows short toasts over a view: a dark rounded box with text and, optionally, an icon, which
 * pops in, stays about two seconds, then fades, shrinks and removes itself. The manager makes a
 * new HUD for each toast and first removes the earlier one, found by its tag; KestoToast and
 * KestoProgress only reorder arguments and pass them on. Showing sets the content, lays out, then
 * starts the animation and the hide timer. Progress display does not use this HUD at all but goes
 * to KestoLoading.
 */
#include "kesto/KestoUEDProgressHud.h"

#include <algorithm>

#include "kesto/KestoLoading.h"
#include "kesto/LoadingCircle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// Limits for the text width. With the margin of 15 on each side, the box is between 137 and 190
// wide.
constexpr double kMinTextWidth = 107;
constexpr double kMaxTextWidth = 160;
constexpr double kHideAfter = 2.2;

// Gives delayed blocks a reference that does not keep the HUD alive. The HUD must already be owned
// by a shared_ptr, so this cannot be used in the constructor.
template <class Hud>
std::weak_ptr<Hud> weakOf(Hud& hud) {
    return std::static_pointer_cast<Hud>(hud.shared_from_this());
}

}  // namespace

KestoUEDProgressHud::KestoUEDProgressHud(const Rect& frame)
    : View(frame),
      containerView_(std::make_shared<View>()),
      containerBgView_(std::make_shared<View>()),
      titleLabel_(std::make_shared<platform::ui::Label>()),
      indicatorView_(std::make_shared<LoadingCircle>()),
      indicatorIcon_(std::make_shared<platform::ui::ImageView>()) {
    setBackgroundColor(Color::clear());
    containerView_->setBackgroundColor(Color::clear());
    containerBgView_->setBackgroundColor(Color::black());
    containerBgView_->setAlpha(0.8);
    containerBgView_->layer()->setCornerRadius(5);
    titleLabel_->setFont(platform::Font::system(16));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addSubview(containerView_);
    // The background is a sibling of the text and icons, not their parent, so its alpha of 0.8 is
    // not applied to them. It is added first to lie beneath them.
    containerView_->addSubview(containerBgView_);
    containerView_->addSubview(titleLabel_);
    containerView_->addSubview(indicatorView_);
    containerView_->addSubview(indicatorIcon_);
    indicatorView_->startAnimation();
    registerForNotifications();
    // The HUD is as large as the view it covers; without this, its transparent area would take the
    // touches meant for the controls below.
    setUserInteractionEnabled(false);
}

KestoUEDProgressHud::~KestoUEDProgressHud() = default;

void KestoUEDProgressHud::showToast(const std::string& text, const std::shared_ptr<View>& view, Completion completion) {
    showToastWithIcon(Icon::None, text, view, std::move(completion));
}

void KestoUEDProgressHud::showOKToast(const std::string& text, const std::shared_ptr<View>& view,
                                      Completion completion) {
    showToastWithIcon(Icon::OK, text, view, std::move(completion));
}

void KestoUEDProgressHud::showFailToast(const std::string& text, const std::shared_ptr<View>& view,
                                        Completion completion) {
    showToastWithIcon(Icon::Fail, text, view, std::move(completion));
}

// Text and hidden flags must be set before setLayout(), which reads them to choose the size. The
// spinner is always hidden for a toast, so the icon alone decides between the two layouts.
void KestoUEDProgressHud::showToastWithIcon(Icon icon, const std::string& text, const std::shared_ptr<View>& view,
                                            Completion completion) {
    completion_ = std::move(completion);
    titleLabel_->setText(text);
    indicatorIcon_->setHidden(icon == Icon::None);
    if (icon != Icon::None) {
        indicatorIcon_->setImage(platform::Image::named(icon == Icon::OK
                                                            ? "KestoUEDProgressHud.bundle/KestoProgressHud_OK"
                                                            : "KestoUEDProgressHud.bundle/KestoProgressHud_Error"));
    }
    indicatorView_->setHidden(true);
    indicatorView_->stopAnimation();
    setLayout();
    showInParentView(view);
}

void KestoUEDProgressHud::dismissWithCompletion(Completion completion) {
    // Replaces the completion given when the toast was shown; that earlier one is then never
    // called.
    completion_ = std::move(completion);
    hideInParentView();
}

// Places the box from the current text and visibility, and runs again when the orientation
// changes. In landscape the frame's sides are swapped, so 375 by 667 is treated as 667 by 375.
// Example in portrait at 375 by 667: a text 120 wide without an icon gives w = 120 and h = 49, so
// the box is 150 wide and sits at x = (375 - 150) / 2 = 112.5 and y = 0.3 × 667 = 200.1.
void KestoUEDProgressHud::setLayout() {
    Rect area = frame();
    if (isLandscape()) area = {0, 0, area.height(), area.width()};

    const platform::Size fitting = titleLabel_->sizeThatFits({0, 0});
    const double lw = fitting.width;
    double w = 0, h = 0;
    if (indicatorIcon_->isHidden() && indicatorView_->isHidden()) {
        // Text that reaches the maximum width is measured again at that width to find its wrapped
        // height; 30 is the margin above and below. Shorter text keeps one fixed height.
        if (lw >= kMaxTextWidth) {
            w = kMaxTextWidth;
            h = platform::measureText(titleLabel_->text(), titleLabel_->effectiveStyle(), {kMaxTextWidth, area.height()})
                    .height +
                30;
        } else {
            w = std::max(lw, kMinTextWidth);
            h = 49;
        }
        titleLabel_->setFrame({15, 15, w, h - 30});
    } else {
        w = std::clamp(lw, kMinTextWidth, kMaxTextWidth);
        h = 106;
        titleLabel_->setFrame({15, 50, w, 76});
    }
    const double boxWidth = w + 30;
    indicatorIcon_->setFrame({(boxWidth - 50) / 2, 15, 50, 50});
    indicatorView_->setFrame({(boxWidth - 50) / 2, 20, 50, 50});
    containerView_->setFrame({(area.width() - boxWidth) / 2, 0.3 * area.height(), boxWidth, h});
    containerBgView_->setFrame({0, 0, boxWidth, h});
}

void KestoUEDProgressHud::showInParentView(const std::shared_ptr<View>& view) {
    containerView_->layer()->addAnimation(showAnimationGroup(), kShowAnimationKey);
    // A HUD that is gone, or was taken off its view by a newer toast, does not hide again.
    platform::DispatchQueue::main()->after(kHideAfter, [weak = weakOf(*this)] {
        if (auto hud = weak.lock(); hud && hud->superview()) hud->hideInParentView();
    });
    // With a null view the HUD is never attached, so the timer above finds no superview and the
    // completion is not called.
    if (view) view->addSubview(std::static_pointer_cast<View>(shared_from_this()));
}

// The fade takes 0.4 s; the shrink starts after 0.2 s and takes 0.2 s, so both end together. The
// last block holds a strong reference, which keeps the HUD alive until its clean-up has run.
void KestoUEDProgressHud::hideInParentView() {
    const auto self = std::static_pointer_cast<KestoUEDProgressHud>(shared_from_this());
    View::animateKeyframes(0.4, 0, platform::ui::AnimationOptions::None, [this] {
        View::addKeyframe(0, 1, [this] { containerView_->setAlpha(0.3); });
    });
    View::animateKeyframes(
        0.2, 0.2, platform::ui::AnimationOptions::None,
        [this] {
            View::addKeyframe(0, 1, [this] { containerView_->setTransform(platform::AffineTransform::scale(0.5, 0.5)); });
        },
        [self](bool) {
            // The completion is moved out before the call, so it runs at most once even if it
            // leads back here. The HUD is still in its parent at that moment.
            if (auto completion = std::exchange(self->completion_, {})) completion();
            self->unregisterFromNotifications();
            self->removeFromSuperview();
        });
    // Hides the HUD at 0.36 s, just before the animations end at 0.4 s.
    platform::DispatchQueue::main()->after(0.36, [weak = std::weak_ptr<KestoUEDProgressHud>(self)] {
        if (auto hud = weak.lock()) hud->hideSelf();
    });
}

void KestoUEDProgressHud::hideSelf() { setHidden(true); }

std::shared_ptr<platform::ui::Animation> KestoUEDProgressHud::showAnimationGroup() {
    using platform::Transform3D;
    auto scale = std::make_shared<platform::ui::KeyframeAnimation>("transform");
    scale->values = {Transform3D::scale(0.7, 0.7, 1), Transform3D::scale(1.3, 1.3, 1), Transform3D::scale(1, 1, 1)};
    scale->keyTimes = {0, static_cast<double>(0.0666667f), 0.2};
    auto opacity = std::make_shared<platform::ui::BasicAnimation>("opacity");
    opacity->fromValue = 0.8;
    opacity->toValue = 1.0;
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->animations = {scale, opacity};
    group->duration = 0.2;
    return group;
}

bool KestoUEDProgressHud::isLandscape() const {
    // The qualified name is required: inside the class, plain isLandscape would find this method,
    // which takes no argument.
    return platform::ui::isLandscape(platform::ui::Screen::main().orientation());
}

void KestoUEDProgressHud::registerForNotifications() {
    orientationObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kStatusBarDidChangeOrientationNotification, nullptr,
        // The token dies with the HUD, and with it the observation.
        [this](const platform::Notification&) { setLayout(); });
}

// Dropping the token ends the observation, so a dismissed HUD that someone still holds is no
// longer laid out again.
void KestoUEDProgressHud::unregisterFromNotifications() { orientationObserver_.reset(); }

namespace {

using Completion = KestoUEDProgressHud::Completion;
using ToastOperation = void (KestoUEDProgressHud::*)(const std::string&, const std::shared_ptr<View>&, Completion);

// Shared path of the three managed toasts; `operation` selects which show method runs. A null view
// ends it at once, without calling the completion. A toast replaced before its timer fires does
// not call its completion from that timer either.
void showManagedToast(ToastOperation operation, const std::string& text, const std::shared_ptr<View>& view,
                      Completion completion) {
    if (!view) return;
    if (auto earlier = view->viewWithTag(KestoUEDProgressHud::kHudTag)) earlier->removeFromSuperview();
    auto hud = std::make_shared<KestoUEDProgressHud>(view->frame());
    hud->setTag(KestoUEDProgressHud::kHudTag);
    ((*hud).*operation)(text, view, std::move(completion));
}

}  // namespace

void KestoUEDProgressHudManager::showToast(const std::string& text, const std::shared_ptr<View>& view,
                                           Completion completion) {
    showManagedToast(&KestoUEDProgressHud::showToast, text, view, std::move(completion));
}

void KestoUEDProgressHudManager::showOKToast(const std::string& text, const std::shared_ptr<View>& view,
                                             Completion completion) {
    showManagedToast(&KestoUEDProgressHud::showOKToast, text, view, std::move(completion));
}

void KestoUEDProgressHudManager::showFailToast(const std::string& text, const std::shared_ptr<View>& view,
                                               Completion completion) {
    showManagedToast(&KestoUEDProgressHud::showFailToast, text, view, std::move(completion));
}

void KestoUEDProgressHudManager::showProgress(const std::string& text, const std::shared_ptr<View>& view) {
    KestoLoading::showLoadingWithTextInParentView(text, view);
}

// The completion runs as soon as dismiss() returns, unlike a toast's, which waits for the hide
// animation.
void KestoUEDProgressHudManager::dismissProgressWithcompletion(Completion completion) {
    KestoLoading::dismiss();
    if (completion) completion();
}

void KestoToast::showToast(const std::shared_ptr<View>& view, const std::string& text, Completion completion) {
    KestoUEDProgressHudManager::showToast(text, view, std::move(completion));
}

void KestoToast::showOKToast(const std::shared_ptr<View>& view, const std::string& text, Completion completion) {
    KestoUEDProgressHudManager::showOKToast(text, view, std::move(completion));
}

void KestoToast::showFailToast(const std::shared_ptr<View>& view, const std::string& text, Completion completion) {
    KestoUEDProgressHudManager::showFailToast(text, view, std::move(completion));
}

void KestoProgress::showProgress(const std::shared_ptr<View>& view, const std::string& text) {
    KestoUEDProgressHudManager::showProgress(text, view);
}

// The view is ignored: dismissing is not tied to the view the progress was shown in.
void KestoProgress::dismissWithCompletion(const std::shared_ptr<View>&, Completion completion) {
    KestoUEDProgressHudManager::dismissProgressWithcompletion(std::move(completion));
}
