/*
 * Runs one panel through static methods that set its text, put it into a window or view, block
 * that holder's touches and start the ring; hiding gives the touches back, stops the ring and
 * removes the panel. The running ring doubles as the record that the panel is shown, so starting
 * and stopping it must stay paired with adding and removing the panel. Geometry follows from the
 * text's width and the main screen, and is worked out again at each text change and each layout in
 * a parent.
 */
#include "kesto/KestoLoading.h"

#include <algorithm>

#include "kesto/LoadingCircle.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kSide = 106;

Color shownBackground() { return Color::black().withAlpha(0.8); }

}  // namespace

const std::shared_ptr<KestoLoading>& KestoLoading::shareLoading() {
    static const auto* shared = new std::shared_ptr<KestoLoading>(std::make_shared<KestoLoading>());
    return *shared;
}

void KestoLoading::show() { shareLoading()->present(); }

void KestoLoading::dismiss() { shareLoading()->hide(); }

// The text changes even when the panel is already up, since only show() stops early in that case.
void KestoLoading::showLoadingWithText(const std::string& text) {
    shareLoading()->setLoadingLabelText(text);
    show();
}

void KestoLoading::showLoadingWithTextInParentView(const std::string& text,
                                                   const std::shared_ptr<platform::ui::View>& view) {
    if (!view) return;
    const auto& panel = shareLoading();
    // The old holder first, so that showing again in the same view leaves it without touches.
    if (auto parent = panel->superview()) {
        parent->setUserInteractionEnabled(true);
        panel->removeFromSuperview();
    }
    view->setUserInteractionEnabled(false);
    // Added before the text is set, because the label's width limit comes from the new parent: a
    // view 200 wide allows 160.
    view->addSubview(panel);
    panel->setLoadingLabelText(text);
    panel->startShowing();
}

KestoLoading::KestoLoading() : loadingText_(std::make_shared<platform::ui::Label>()) {
    layer()->setCornerRadius(8);
    addSubview(loadingCircle());
    loadingText_->setFont(platform::Font::system(16));
    loadingText_->setTextColor(Color::white());
    loadingText_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(loadingText_);
    setLoadingLabelText("加载中");
    setBackgroundColor(shownBackground());
}

const std::shared_ptr<LoadingCircle>& KestoLoading::loadingCircle() {
    if (!loadingCircle_) loadingCircle_ = std::make_shared<LoadingCircle>();
    return loadingCircle_;
}

void KestoLoading::setLoadingLabelText(const std::string& text) {
    const Rect screen = platform::ui::Screen::main().bounds();
    platform::TextStyle style = loadingText_->effectiveStyle();
    style.numberOfLines = 1;
    const platform::Size measured = platform::measureText(text, style, {screen.width() - 20, 18});
    const double tw = text.empty() ? 0 : measured.width;
    // The panel and ring must be sized first, as the label is centred in the one and hangs 19
    // below the other. A text 60 wide gives a panel of 106, so the label starts at x 23 and y 74.
    updateFrameWithWidth(tw);

    double x = (frame().width() - tw) / 2;
    if (x <= 0) x = 10;
    const auto parent = superview();
    const double available = (parent ? parent->frame().width() : screen.width()) - 40;
    loadingText_->setFrame({x, loadingCircle()->frame().maxY() + 19, std::min(tw, available), measured.height});
    loadingText_->setText(text);
}

// On a screen 375 wide, a text of 60 keeps the 106 square, one of 200 widens the panel to 220, and
// one of 355 stops at 355. Without text the height shrinks to 70. The square's centre lies at 40%
// of the screen's height.
void KestoLoading::updateFrameWithWidth(double width) {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double top = 0.4 * screen.height() - 53;
    if (width > 0 && width + 20 < kSide) {
        setFrame({screen.width() / 2 - 53, top, kSide, kSide});
        loadingCircle()->setFrame({33, 15, 40, 40});
    } else if (width <= 0) {
        setFrame({screen.width() / 2 - 53, top, kSide, 70});
        loadingCircle()->setFrame({33, 15, 40, 40});
    } else {
        const double panelWidth = screen.width() - 20 > width ? width + 20 : screen.width() - 20;
        setFrame({screen.width() / 2 - panelWidth / 2, top, panelWidth, kSide});
        loadingCircle()->setFrame({panelWidth / 2 - 20, 15, 40, 40});
    }
}

void KestoLoading::layoutSubviews() { updateFrameWithParentView(superview()); }

void KestoLoading::updateFrameWithParentView(const std::shared_ptr<platform::ui::View>& parent) {
    if (!parent) return;
    parent->setUserInteractionEnabled(false);
    // Setting the same text again is what recomputes the frames after the screen's size has
    // changed.
    setLoadingLabelText(loadingText_->text());
}

void KestoLoading::present() {
    if (loadingCircle()->isAnimation()) return;
    const auto windows = platform::ui::Application::instance().windows();
    // Leaves before the ring starts, so a later call can still show the panel.
    if (windows.empty()) return;
    const auto& window = windows.front();
    window->setUserInteractionEnabled(false);
    window->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    startShowing();
}

// Restores the background and opacity that hide() set to nothing.
void KestoLoading::startShowing() {
    loadingCircle()->startAnimation();
    setBackgroundColor(shownBackground());
    layer()->setOpacity(0.9);
}

void KestoLoading::hide() {
    // The holder has to be reached before the panel is removed, while superview() still names it.
    if (auto parent = superview()) parent->setUserInteractionEnabled(true);
    loadingCircle()->stopAnimation();
    setBackgroundColor(Color::black().withAlpha(0));
    layer()->setOpacity(0);
    removeFromSuperview();
}
