#include "platform/ui/toast_overlay.h"

#include <algorithm>
#include <numbers>

#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform::ui {

double uprightTurnForOrientation(InterfaceOrientation orientation) {
    switch (orientation) {
        case InterfaceOrientation::PortraitUpsideDown: return std::numbers::pi;
        case InterfaceOrientation::LandscapeRight: return std::numbers::pi / 2;
        case InterfaceOrientation::LandscapeLeft: return -std::numbers::pi / 2;
        default: return 0;
    }
}

namespace {

void fadeOutAndRemove(const std::weak_ptr<View>& weak) {
    const auto toast = weak.lock();
    if (!toast || !toast->superview()) return;
    View::animate(ToastOverlay::kFadeDuration, 0, AnimationOptions::CurveEaseOut, [weak] {
        if (const auto shown = weak.lock()) shown->setAlpha(0);
    }, [weak](bool) {
        if (const auto shown = weak.lock()) shown->removeFromSuperview();
    });
}

// The toast showing now, which the next one replaces.
std::weak_ptr<View>& currentToast() {
    static auto* const current = new std::weak_ptr<View>;   // never destroyed
    return *current;
}

}  // namespace

bool ToastOverlay::isToast(const View& view) { return view.tag() == kToastTag; }

void ToastOverlay::showToast(const std::shared_ptr<View>& host, const std::shared_ptr<View>& toast, double duration,
                             std::string_view position) {
    CV_ASSERT_MAIN_THREAD();
    if (!host || !toast) return;
    if (const auto before = currentToast().lock(); before && before != toast && before->superview()) before->removeFromSuperview();
    currentToast() = toast;
    toast->setTag(kToastTag);
    const Rect bounds = host->bounds();
    const double height = toast->frame().size.height;
    const double y = position == "bottom" ? bounds.size.height - height / 2 - kVerticalPadding
                                          : bounds.size.height / 2;
    toast->setCenter({bounds.size.width / 2, y});
    if (Device::systemVersionNumber() < 8.0 && dynamic_cast<Window*>(host.get()))
        toast->setTransform(AffineTransform::rotation(uprightTurnForOrientation(Screen::main().orientation())));
    toast->setAlpha(0);
    // A toast only tells: touches reach what lies under it while it shows.
    toast->setUserInteractionEnabled(false);
    host->addSubview(toast);
    const std::weak_ptr<View> weak = toast;
    View::animate(kFadeDuration, 0, AnimationOptions::CurveEaseOut, [weak] {
        if (const auto shown = weak.lock()) shown->setAlpha(1);
    }, [weak, duration](bool) {
        RunLoop::main().postDelayed(duration, [weak] { fadeOutAndRemove(weak); });
    });
}

std::shared_ptr<View> ToastOverlay::makeToast(const std::shared_ptr<View>& host, const std::string& message,
                                              double duration, std::string_view position) {
    if (!host) return nullptr;
    auto label = std::make_shared<Label>();
    label->setText(message);
    label->setFont(Font::system(16));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(Color::clear());
    const double maxWidth = host->bounds().size.width * kMaxWidthShare;
    const Size text = label->sizeThatFits({maxWidth - 2 * kTextPadding, host->bounds().size.height * kMaxWidthShare});
    const double textWidth = std::min(text.width, maxWidth - 2 * kTextPadding);
    auto panel = std::make_shared<View>(Rect(0, 0, textWidth + 2 * kTextPadding, text.height + 2 * kTextPadding));
    panel->setBackgroundColor(Color::rgb(0, 0, 0, kPanelOpacity));
    panel->layer()->setCornerRadius(kCornerRadius);
    label->setFrame({kTextPadding, kTextPadding, textWidth, text.height});
    panel->addSubview(label);
    showToast(host, panel, duration, position);
    return panel;
}

}  // namespace platform::ui
