/*
 * Loads one of four kinds of advertisement view, waits on the main run loop for the view's
 * delegate to hear an outcome, and shows the view. The four kinds share one loading path, a
 * template over the view and its delegate protocol. The last view loaded is remembered between
 * commands, which is how a later `tap` or `close` finds it. Those two act only while that view is
 * in a view hierarchy.
 */
#include "app/advert_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "ADPlatformSDK/ADPlatformSettings.h"
#include "ADPlatformSDK/screens/ADPlatformBannerView.h"
#include "ADPlatformSDK/screens/ADPlatformFullScreenView.h"
#include "ADPlatformSDK/screens/ADPlatformInterstitialView.h"
#include "ADPlatformSDK/screens/ADPlatformStartupView.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kLoadSeconds = 15;

// Prints what a view tells its delegate.
template <class View, class Protocol>
class PrintingDelegate : public Protocol {
public:
    std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() override { return nullptr; }
    void didReceiveAd(const std::shared_ptr<View>&) override {
        done = true;
        std::cout << "advert received\n";
    }
    void didFailToReceiveAd(const std::shared_ptr<View>&, const platform::Error& error) override {
        // Set on failure as on success, so that the wait in loadView ends with either outcome; it
        // stays false only when the time runs out.
        done = true;
        std::cout << "advert failed: " << error.domain << " " << error.code << " " << error.localizedDescription() << "\n";
    }
    void didClickAd(const std::shared_ptr<View>&, const platform::Dictionary& info) override {
        std::cout << "advert clicked: event " << info.at("event").toText() << " value " << info.at("value").toText() << "\n";
    }
    void didCloseBannerView(const std::shared_ptr<View>&) override { std::cout << "advert closed\n"; }
    bool done = false;
};

// Keeps the last advertisement and its delegate alive after the command returns, so that later
// clicks and closings can still be printed. The delegate's type differs for each kind of view,
// hence the pointer to void, which still destroys the object correctly.
struct ShownAdvert {
    std::shared_ptr<ADPlatformAdView> view;
    std::shared_ptr<void> delegate;
};

ShownAdvert& shown() {
    // Allocated once and never deleted, so no view is destroyed among the static objects at
    // program exit.
    static auto* s = new ShownAdvert;
    return *s;
}

// Callers name both template arguments, since Protocol cannot be deduced from the view.
template <class View, class Protocol>
std::shared_ptr<PrintingDelegate<View, Protocol>> loadView(const std::shared_ptr<View>& view) {
    auto delegate = std::make_shared<PrintingDelegate<View, Protocol>>();
    // The delegate is set before the load starts; an answer given during loadAd() would otherwise
    // go unheard.
    view->setDelegate(delegate);
    view->setTestModel(true);
    view->loadAd();
    platform::RunLoop::main().runUntil([&] { return delegate->done; }, kLoadSeconds);
    // Replaces the advertisement remembered before, whatever the outcome, so `tap` and `close`
    // refer to the latest load.
    shown() = {view, delegate};
    return delegate;
}

void advert(const std::string& argument) {
    const auto appId = ADPlatformSettings::appId(), secret = ADPlatformSettings::appSecret();
    // The views that go into the key window go into the app's main window: the app keeps its
    // mask window, which takes no touches, as the key window.
    const auto window = Util::mainWindow();
    if (argument == "tap" || argument == "close") {
        const auto view = shown().view;
        // A view without a superview was loaded but never shown, or has been closed since.
        if (!view || !view->superview()) {
            std::cout << "no advertisement is shown\n";
            return;
        }
        // A tap goes to the picture, or to the web view when the picture is hidden. The casts give
        // both branches of the choice one type.
        platform::ui::UIDriver driver;
        if (argument == "close") {
            driver.tap(*view->closeBtn());
            // The app's mask window is its key window again.
            if (const auto mask = Util::mainMaskWinodow()) mask->makeKeyAndVisible();
        } else
            driver.tap(view->imageView()->isHidden() ? static_cast<platform::ui::View&>(*view->webView())
                                                     : static_cast<platform::ui::View&>(*view->imageView()));
        return;
    }
    if (!window) {
        std::cout << "no window to show an advertisement in\n";
        return;
    }
    // The banner is handed its window below. The other kinds get none from here, so the main
    // window has to be the key window before they are shown.
    if (argument != "banner") window->makeKeyAndVisible();
    const double width = platform::ui::Screen::main().bounds().width();
    if (argument == "banner") {
        auto view = ADPlatformBannerView::initWithSize({width, 50}, appId, secret, "banner");
        if (loadView<ADPlatformBannerView, ADPlatformBannerViewDelegate>(view)->done) {
            // At 50 high, the banner reaches from 64 down to 114.
            view->setOriginPoint({0, 64});
            view->showAdView(window);
        }
    } else if (argument == "interstitial") {
        auto view = ADPlatformInterstitialView::initWithSize({300, 250}, appId, secret, "interstitial");
        if (loadView<ADPlatformInterstitialView, ADPlatformInterstitialViewDelegate>(view)->done) view->showAdView();
    } else if (argument == "fullscreen") {
        auto view = ADPlatformFullScreenView::initWithAppId(appId, secret, "fullscreen");
        if (loadView<ADPlatformFullScreenView, ADPlatformFullScreenDelegate>(view)->done) view->showAdView();
    } else if (argument == "startup") {
        auto view = ADPlatformStartupView::initWithSize(platform::ui::Screen::main().bounds().size, appId, secret, "startup");
        if (loadView<ADPlatformStartupView, ADPlatformStartupViewDelegate>(view)->done) view->showAdView();
    } else {
        std::cout << "usage: advert banner|interstitial|fullscreen|startup|tap|close\n";
    }
}

}  // namespace

Command advertCommand() {
    return {"advert", advert};
}

}  // namespace host
