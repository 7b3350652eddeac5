/*
 * Centres a view of a given size in the key window, above a clear control that spans the screen.
 * The control enters the window with the view and must leave with it, so both ways of closing are
 * overridden here. The close button follows the drawn picture, not the view's edges.
 */
#include "ADPlatformSDK/screens/ADPlatformInterstitialView.h"

#include <algorithm>

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

std::shared_ptr<ADPlatformInterstitialView> ADPlatformInterstitialView::initWithSize(platform::Size size, const std::string& appId,
                                                                                     const std::string& appSecret,
                                                                                     const std::string& posId) {
    auto view = std::make_shared<ADPlatformInterstitialView>(platform::Rect(0, 0, size.width, size.height));
    auto overlay = std::make_shared<platform::ui::Control>();
    overlay->setFrame(platform::ui::Screen::main().bounds());
    overlay->setBackgroundColor(platform::Color::clear());
    view->overlayView_ = std::move(overlay);
    view->setUp(ADPlatformModule::createForInter(appId, appSecret, posId, size));
    return view;
}

void ADPlatformInterstitialView::showAdView() {
    const auto window = showInKeyWindow(overlayView_);
    if (!window) return;
    const auto bounds = window->bounds();
    setCenter({bounds.width() / 2, bounds.height() / 2});
}

void ADPlatformInterstitialView::showCloseButton() {
    // At the top right corner of the creative as it is drawn: a picture of another shape than the
    // view is fitted inside it (never stretched), and the button stays on the picture.
    platform::Rect creative = bounds();
    // Reads the member, as imageView() would create the view. While it is hidden a web creative is
    // showing, which fills the bounds.
    if (imageView_ && !imageView_->isHidden()) {
        const platform::Image image = imageView_->image();
        const platform::Size size = image.isNull() ? platform::Size{} : image.size();
        // A missing or empty picture keeps the full bounds, and the divisions below never meet a
        // zero.
        if (size.width > 0 && size.height > 0) {
            const platform::Rect frame = imageView_->frame();
            // The smaller ratio makes the whole picture fit. A 600 by 300 picture in a 300 by 250
            // view gives 0.5, so it is drawn 300 by 150 with its top at 50, and the button lands
            // at x = 264, y = 50.
            const double factor = std::min(frame.width() / size.width, frame.height() / size.height);
            const double width = size.width * factor, height = size.height * factor;
            creative = {frame.midX() - width / 2, frame.midY() - height / 2, width, height};
        }
    }
    closeBtn()->setFrame({creative.maxX() - kButtonSide, creative.minY(), kButtonSide, kButtonSide});
}

void ADPlatformInterstitialView::closeAdView() {
    ADPlatformAdView::closeAdView();
    // Left behind, the control would go on covering the window after the advertisement is gone.
    if (overlayView_) overlayView_->removeFromSuperview();
}

void ADPlatformInterstitialView::dismiss() {
    if (overlayView_) overlayView_->removeFromSuperview();
    removeFromSuperview();
}
