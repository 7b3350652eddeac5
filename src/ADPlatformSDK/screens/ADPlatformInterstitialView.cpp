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
    module_->showAd(testModel_);
    const auto window = platform::ui::Window::keyWindow();
    if (!window) return;
    if (overlayView_) window->addSubview(overlayView_);
    window->addSubview(selfAd());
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

void ADPlatformInterstitialView::tellReceive() {
    if (const auto d = delegate()) d->didReceiveAd(std::static_pointer_cast<ADPlatformInterstitialView>(selfAd()));
}

void ADPlatformInterstitialView::tellFail(const platform::Error& error) {
    if (const auto d = delegate()) d->didFailToReceiveAd(std::static_pointer_cast<ADPlatformInterstitialView>(selfAd()), error);
}

void ADPlatformInterstitialView::tellClick(const platform::Dictionary& eventInfos) {
    if (const auto d = delegate()) d->didClickAd(std::static_pointer_cast<ADPlatformInterstitialView>(selfAd()), eventInfos);
}

void ADPlatformInterstitialView::tellClose() {
    if (const auto d = delegate()) d->didCloseBannerView(std::static_pointer_cast<ADPlatformInterstitialView>(selfAd()));
}

std::shared_ptr<platform::ui::ViewController> ADPlatformInterstitialView::presentingController() {
    const auto d = delegate();
    return d ? d->viewControllerForPresentingModalView() : nullptr;
}
