#include "platform/ui/toast_overlay.h"

#include <algorithm>
#include <numbers>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/toolbar.h"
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

// Whether the view is a screen's or holds one.
bool holdsScreen(const View& view) {
    if (view.viewController()) return true;
    for (const auto& sub : view.subviews())
        if (holdsScreen(*sub)) return true;
    return false;
}

// A bar made of a plain view: no taller than a bar, holding buttons of its own (a screen's row of
// tool buttons along its bottom).
bool isButtonStrip(const View& view) {
    constexpr double kBarHeight = 64;
    if (view.bounds().height() > kBarHeight) return false;
    const auto subviews = view.subviews();
    return std::any_of(subviews.begin(), subviews.end(), [](const std::shared_ptr<View>& sub) {
        return !sub->isHidden() && dynamic_cast<const Button*>(sub.get());
    });
}

// The top of the highest tool bar, tab bar or strip of buttons shown along the bottom of the host's
// area (in the host's coordinates), or the area's bottom: a message at the bottom stands above the
// bar's buttons. What a list holds (its rows) is no bar.
double bottomAboveBars(const View& host, const Rect& area) {
    double bottom = area.maxY();
    struct Open {
        const View* view;
        bool inList;
    };
    std::vector<Open> open{{&host, false}};
    while (!open.empty()) {
        const auto [view, inList] = open.back();
        open.pop_back();
        for (const auto& sub : view->subviews()) {
            if (sub->isHidden() || sub->alpha() <= 0 || ToastOverlay::isToast(*sub)) continue;
            open.push_back({sub.get(), inList || dynamic_cast<const ScrollView*>(sub.get()) != nullptr});
            if (!dynamic_cast<const Toolbar*>(sub.get()) && !dynamic_cast<const TabBar*>(sub.get()) &&
                (inList || !isButtonStrip(*sub)))
                continue;
            const Rect box = sub->convertRectToView(sub->bounds(), &host);
            if (box.maxY() >= area.maxY() - 1 && box.minY() > area.midY() && box.intersection(area).width() >= area.width() / 2)
                bottom = std::min(bottom, box.minY());
        }
    }
    return bottom;
}

}  // namespace

bool ToastOverlay::isToast(const View& view) { return view.tag() == kToastTag; }

std::shared_ptr<View> ToastOverlay::widestColumn(const std::shared_ptr<View>& frame) {
    if (!frame) return frame;
    const Rect bounds = frame->bounds();
    std::shared_ptr<View> widest;
    double widestWidth = 0;
    std::vector<std::shared_ptr<View>> open{frame};
    while (!open.empty()) {
        const auto view = open.back();
        open.pop_back();
        for (const auto& sub : view->subviews()) {
            if (sub->isHidden()) continue;
            open.push_back(sub);
            if (!sub->viewController()) continue;
            const Rect box = sub->convertRectToView(sub->bounds(), frame.get());
            if (box.height() >= bounds.height() * 0.9 && box.width() + 1 < bounds.width() && box.width() > widestWidth) {
                widest = sub;
                widestWidth = box.width();
            }
        }
    }
    return widest ? widest : frame;
}

Rect ToastOverlay::areaFor(const View& host) {
    // Placed from the host's origin, as always (a scrolled host's toast stays where it was put).
    const Rect whole(0, 0, host.bounds().width(), host.bounds().height());
    if (!Device::isTablet() || !dynamic_cast<const Window*>(&host)) return whole;
    // The topmost layer over the whole window that holds a screen (not a popover, nor the dimming
    // under one, nor a toast).
    const auto layers = host.subviews();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const View& layer = **it;
        if (layer.isHidden() || isToast(layer) || !layer.frame().contains(whole) || !holdsScreen(layer)) continue;
        const auto column = widestColumn(*it);
        return column == *it ? whole : column->convertRectToView(column->bounds(), &host).intersection(whole);
    }
    return whole;
}

void ToastOverlay::showToast(const std::shared_ptr<View>& host, const std::shared_ptr<View>& toast, double duration,
                             std::string_view position) {
    CV_ASSERT_MAIN_THREAD();
    if (!host || !toast) return;
    if (const auto before = currentToast().lock(); before && before != toast && before->superview()) before->removeFromSuperview();
    currentToast() = toast;
    toast->setTag(kToastTag);
    const Rect area = areaFor(*host);
    const double height = toast->frame().size.height;
    const double y = position == "bottom" ? bottomAboveBars(*host, area) - height / 2 - kVerticalPadding : area.midY();
    toast->setCenter({area.midX(), y});
    if (Device::systemVersionNumber() < 8.0 && dynamic_cast<Window*>(host.get()))
        toast->setTransform(AffineTransform::rotation(uprightTurnForOrientation(Screen::main().orientation())));
    toast->setAlpha(0);
    // A toast only tells: touches reach what lies under it while it shows.
    toast->setUserInteractionEnabled(false);
    host->addSubview(toast);
    NotificationCenter::defaultCenter().post(kToastDidShowNotification, toast.get());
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
    const Size area = areaFor(*host).size;
    const double maxWidth = area.width * kMaxWidthShare;
    const Size text = label->sizeThatFits({maxWidth - 2 * kTextPadding, area.height * kMaxWidthShare});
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
