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
    platform::RunLoop::current().postDelayed(1.0, [weak = std::weak_ptr<ADPlatformBannerView>(selfView())] {
        if (const auto view = weak.lock()) view->sendShowAdView();
    });
}

void ADPlatformBannerView::showCloseButton() {
    if (hiddenCloseButton_) return;
    ADPlatformAdView::showCloseButton();
}
