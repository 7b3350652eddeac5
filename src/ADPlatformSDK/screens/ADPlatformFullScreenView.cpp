#include "ADPlatformSDK/screens/ADPlatformFullScreenView.h"

#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

std::shared_ptr<ADPlatformFullScreenView> ADPlatformFullScreenView::initWithAppId(const std::string& appId,
                                                                                  const std::string& appSecret,
                                                                                  const std::string& posId) {
    const auto screen = platform::ui::Screen::main().bounds();
    auto view = std::make_shared<ADPlatformFullScreenView>(platform::Rect(0, 0, screen.width(), screen.height()));
    view->setUp(ADPlatformModule::createForFullScreen(appId, appSecret, posId, view->bounds().size));
    return view;
}

void ADPlatformFullScreenView::showAdView() {
    module_->showAd(testModel_);
    if (const auto window = platform::ui::Window::keyWindow()) window->addSubview(selfAd());
}

void ADPlatformFullScreenView::showCloseButton() {
    if (interval_ <= 0) {
        closeBtn()->setFrame({bounds().width() - kButtonSide, 10, kButtonSide, kButtonSide});
        return;
    }
    scheduleCommandClose(interval_);
}

void ADPlatformFullScreenView::tellReceive() {
    if (const auto d = delegate()) d->didReceiveAd(std::static_pointer_cast<ADPlatformFullScreenView>(selfAd()));
}

void ADPlatformFullScreenView::tellFail(const platform::Error& error) {
    if (const auto d = delegate()) d->didFailToReceiveAd(std::static_pointer_cast<ADPlatformFullScreenView>(selfAd()), error);
}

void ADPlatformFullScreenView::tellClick(const platform::Dictionary& eventInfos) {
    if (const auto d = delegate()) d->didClickAd(std::static_pointer_cast<ADPlatformFullScreenView>(selfAd()), eventInfos);
}

void ADPlatformFullScreenView::tellClose() {
    if (const auto d = delegate()) d->didCloseBannerView(std::static_pointer_cast<ADPlatformFullScreenView>(selfAd()));
}

std::shared_ptr<platform::ui::ViewController> ADPlatformFullScreenView::presentingController() {
    const auto d = delegate();
    return d ? d->viewControllerForPresentingModalView() : nullptr;
}
