#include "ADPlatformSDK/screens/ADPlatformStartupView.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

std::shared_ptr<ADPlatformStartupView> ADPlatformStartupView::initWithSize(platform::Size size, const std::string& appId,
                                                                           const std::string& appSecret, const std::string& posId) {
    auto view = std::make_shared<ADPlatformStartupView>(platform::Rect(0, 0, size.width, size.height));
    view->setUp(ADPlatformModule::createForStartup(appId, appSecret, posId, size));
    // The skip button, 10 points from the right edge and 20 from the top, from the start.
    view->closeBtn()->setFrame({size.width - kButtonSide - 10, 20, kButtonSide, kButtonSide});
    return view;
}

void ADPlatformStartupView::setBeginAlphaEndAlphaAndDuration(double begin, double end, double seconds) {
    beAlpha_ = true;
    alphaBegin_ = begin;
    alphaEnd_ = end;
    alphaDuration_ = seconds;
}

void ADPlatformStartupView::runshowAdView() {
    alphaShow();
    showInKeyWindow();
}

void ADPlatformStartupView::alphaShow() {
    if (!beAlpha_) return;
    std::shared_ptr<platform::ui::View> shown = webView()->isHidden() ? std::static_pointer_cast<platform::ui::View>(imageView())
                                                                      : std::static_pointer_cast<platform::ui::View>(webView());
    shown->setAlpha(alphaBegin_);
    platform::ui::View::animate(alphaDuration_, [shown, end = alphaEnd_] { shown->setAlpha(end); });
}

void ADPlatformStartupView::showCloseButton() {
    if (interval_ > 0) scheduleCommandClose(interval_);
}

void ADPlatformStartupView::clickAdView(platform::ui::GestureRecognizer& recognizer) {
    const auto* view = recognizer.view();
    if (!view) return;
    if (!module_->isClickEnable(view->bounds(), recognizer.locationInView(view))) return;
    module_->clickAd(testModel_);
    runDidClickAd();
}

std::shared_ptr<platform::ui::Button> ADPlatformStartupView::makeButton() {
    return ADPlatformModule::makeSkipButton(selfAd(), "clickCloseButton", closeButtonAction());
}
