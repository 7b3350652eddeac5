#include "ADPlatformSDK/screens/ADPlatformBannerView.h"

#include "platform/foundation/run_loop.h"

std::shared_ptr<ADPlatformBannerView> ADPlatformBannerView::initWithSize(platform::Size size, const std::string& appId,
                                                                         const std::string& appSecret, const std::string& posId) {
    auto view = std::make_shared<ADPlatformBannerView>(platform::Rect(0, 0, size.width, size.height));
    view->setUp(ADPlatformModule::createForBanner(appId, appSecret, posId, size));
    return view;
}

void ADPlatformBannerView::setOriginPoint(platform::Point origin) {
    setFrame({origin, frame().size});
}

void ADPlatformBannerView::showAdView(const std::shared_ptr<platform::ui::View>& container) {
    if (container) container->addSubview(selfAd());
    sendShowAdView();
}

void ADPlatformBannerView::sendShowAdView() {
    if (bExit_) return;
    if (ADPlatformModule::isDisplayedInScreen(this)) {
        module_->showAd(testModel_);
        return;
    }
    std::weak_ptr<ADPlatformAdView> weak = weakAd();
    platform::RunLoop::current().postDelayed(1.0, [weak] {
        if (const auto view = std::static_pointer_cast<ADPlatformBannerView>(weak.lock())) view->sendShowAdView();
    });
}

void ADPlatformBannerView::showCloseButton() {
    if (hiddenCloseButton_) return;
    ADPlatformAdView::showCloseButton();
}

void ADPlatformBannerView::tellReceive() {
    if (const auto d = delegate()) d->didReceiveAd(std::static_pointer_cast<ADPlatformBannerView>(selfAd()));
}

void ADPlatformBannerView::tellFail(const platform::Error& error) {
    if (const auto d = delegate()) d->didFailToReceiveAd(std::static_pointer_cast<ADPlatformBannerView>(selfAd()), error);
}

void ADPlatformBannerView::tellClick(const platform::Dictionary& eventInfos) {
    if (const auto d = delegate()) d->didClickAd(std::static_pointer_cast<ADPlatformBannerView>(selfAd()), eventInfos);
}

void ADPlatformBannerView::tellClose() {
    if (const auto d = delegate()) d->didCloseBannerView(std::static_pointer_cast<ADPlatformBannerView>(selfAd()));
}

std::shared_ptr<platform::ui::ViewController> ADPlatformBannerView::presentingController() {
    const auto d = delegate();
    return d ? d->viewControllerForPresentingModalView() : nullptr;
}
