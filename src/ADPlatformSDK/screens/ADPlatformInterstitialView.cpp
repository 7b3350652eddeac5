#include "ADPlatformSDK/screens/ADPlatformInterstitialView.h"

#include "platform/ui/control.h"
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

void ADPlatformInterstitialView::closeAdView() {
    ADPlatformAdView::closeAdView();
    if (overlayView_) overlayView_->removeFromSuperview();
}

void ADPlatformInterstitialView::dismiss() {
    if (overlayView_) overlayView_->removeFromSuperview();
    removeFromSuperview();
}
