/*
 * Embeds a banner in a container and holds back the report of its show until the view is on
 * screen. sendShowAdView checks at once and otherwise leaves a repeating timer, which calls it
 * again when the view appears. closeAdView ends the wait through bExit_.
 */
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
        // Stopped before the report, as the repeating timer would otherwise send another one each
        // second.
        if (showCheck_) showCheck_->invalidate();
        module_->showAd(testModel_);
        return;
    }
    // A second showAdView during the wait relies on the timer already running; two timers could
    // report the show twice.
    if (showCheck_ && showCheck_->isValid()) return;
    // Looked at again each second until the view is on screen: a standing check, not work under way.
    showCheck_ = platform::RunLoop::current().scheduleTimer(
        1.0, true, [weak = std::weak_ptr<ADPlatformBannerView>(selfView())](platform::Timer& timer) {
            const auto view = weak.lock();
            // The timer holds the view weakly, so it has to end itself once the view is released
            // or closed.
            if (!view || view->bExit_) {
                timer.invalidate();
                return;
            }
            if (ADPlatformModule::isDisplayedInScreen(view.get())) view->sendShowAdView();
        });
}

void ADPlatformBannerView::showCloseButton() {
    if (hiddenCloseButton_) return;
    ADPlatformAdView::showCloseButton();
}
