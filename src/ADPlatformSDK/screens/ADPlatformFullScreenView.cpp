/*
 * Covers the main screen with one creative and, when that is rendered, settles how it goes away:
 * by a close button or by a delayed automatic close.
 */
#include "ADPlatformSDK/screens/ADPlatformFullScreenView.h"

#include "platform/ui/button.h"
#include "platform/ui/screen.h"

std::shared_ptr<ADPlatformFullScreenView> ADPlatformFullScreenView::initWithAppId(const std::string& appId,
                                                                                  const std::string& appSecret,
                                                                                  const std::string& posId) {
    const auto screen = platform::ui::Screen::main().bounds();
    auto view = std::make_shared<ADPlatformFullScreenView>(platform::Rect(0, 0, screen.width(), screen.height()));
    view->setUp(ADPlatformModule::createForFullScreen(appId, appSecret, posId, view->bounds().size));
    // It covers the whole screen: a creative of another shape shows on black, not over the app.
    view->setBackgroundColor(platform::Color::black());
    return view;
}

void ADPlatformFullScreenView::showAdView() {
    showInKeyWindow();
}

void ADPlatformFullScreenView::showCloseButton() {
    // Read when the creative has been rendered, so the interval must be set before then. With 0
    // the button appears, 10 points below the top; with 5 no button is made and the view closes
    // five seconds later.
    if (interval_ <= 0) {
        closeBtn()->setFrame({bounds().width() - kButtonSide, 10, kButtonSide, kButtonSide});
        return;
    }
    scheduleCommandClose(interval_);
}
