/*
 * Drives one advertisement from request to close. loadAd leaves the main thread, asks the module
 * for a stored record, and otherwise posts the request and passes the reply to the module, which
 * can call back into the requestCreative methods. These fill the web view or download a picture,
 * and once the creative is rendered the close button is placed and the delegate is told.
 * Asynchronous steps hold the view weakly, and closeAdView raises bExit_, which the reply,
 * download and web view call-backs test. setUp must run before loading, since these paths use
 * module_ without a null test.
 */
#include "ADPlatformSDK/screens/ADPlatformAdView.h"

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformLocationManager.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "ADPlatformSDK/ADplatformStartupCache.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

ADPlatformAdView::ADPlatformAdView(const platform::Rect& frame) { setFrame(frame); }

ADPlatformAdView::~ADPlatformAdView() {
    // module_ is still null when setUp never ran, and then there is no registration to undo.
    if (module_) module_->unregisterReachablilty();
}

std::shared_ptr<ADPlatformAdView> ADPlatformAdView::selfAd() {
    // Works only once a shared_ptr owns the view, so webView(), weakAd() and whatever else leads
    // here must stay out of the constructor. That is why setUp is a separate step after
    // make_shared.
    return std::static_pointer_cast<ADPlatformAdView>(std::static_pointer_cast<platform::ui::View>(shared_from_this()));
}

std::weak_ptr<ADPlatformAdView> ADPlatformAdView::weakAd() { return selfAd(); }

void ADPlatformAdView::onMain(std::function<void(ADPlatformAdView&)> work) {
    if (platform::RunLoop::isMainThread()) {
        work(*this);
        return;
    }
    // Queued work is dropped when the view has been destroyed by the time it runs.
    platform::DispatchQueue::main()->async([weak = weakAd(), work = std::move(work)] {
        if (const auto view = weak.lock()) work(*view);
    });
}

void ADPlatformAdView::setUp(std::shared_ptr<ADPlatformModule> module) {
    addSubview(webView());
    // Added second, the image view lies over the web view, so one of the two has to be hidden for
    // the other to be seen or tapped; showWebView does that.
    addSubview(imageView());
    module_ = std::move(module);
    module_->registerReachability();
}

void ADPlatformAdView::setCustomData(const std::optional<std::string>& data) { module_->setCustomData(data); }

void ADPlatformAdView::loadAd() {
    if (platform::RunLoop::isMainThread()) {
        // Holding the view weakly means that a view released before the block starts loads
        // nothing.
        platform::DispatchQueue::global()->async([weak = weakAd()] {
            if (const auto view = weak.lock()) view->loadAdEx();
        });
        return;
    }
    loadAdEx();
}

void ADPlatformAdView::loadAdEx() {
    // A load after closeAdView makes the view live again: call-backs are let through from here on.
    bExit_ = false;
    // A record takes the place of the request; nothing is posted in that case.
    if (const auto record = module_->loadAdCacheIfNetFail()) {
        runCache(record);
        return;
    }
    runloadAd();
}

void ADPlatformAdView::runloadAd() {
    const auto params = module_->getLoadAdParam(orientation_, testModel_);
    ADPlatformClientAPI::postWithPath(
        "client/cashow", params,
        [weak = weakAd()](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            ADPlatformUtil::debugLog("cashow json = " + (reply ? reply->toJson() : std::string("(null)")));
            const auto view = weak.lock();
            // The view may have been released or closed while the request was under way; the reply
            // is then dropped without drawing or telling the delegate.
            if (!view || view->bExit_) return;
            if (reply) {
                // Must come before runLoadAd, which may lead to requestCreativeImage, where the
                // flag gets its value for this creative.
                view->canCache_ = false;
                view->module_->runLoadAd(*reply, *view);
            } else {
                // The error is optional as well, so a stand-by error is built when the call brings
                // neither reply nor error.
                view->runDidFailReceiveAd(error.value_or(ADPlatformUtil::getErrorFromNoneData()));
            }
        });
}

void ADPlatformAdView::runCache(const std::shared_ptr<ADplatformStartupCache>& record) {
    if (!module_->runCache(record)) return;
    canCache_ = false;
    requestSuccess_ = true;   // before the picture shows, so a close as soon as it shows is reported
    showImageView(record->data);
}

void ADPlatformAdView::requestCreativeHtml(const std::string& html) {
    // The text is captured by value because the work may run after the caller's string is gone.
    onMain([html](ADPlatformAdView& view) {
        view.showWebView(true);
        view.webView()->loadHTML(html, "");
    });
}

void ADPlatformAdView::requestCreativeImage(const std::string& address, bool mayCache) {
    // Kept in a member until the download ends, when it is passed on with the bytes.
    canCache_ = mayCache;
    ImageDownloader::load(address, [weak = weakAd()](const std::optional<platform::Data>& data,
                                                     const std::optional<platform::Error>& error) {
        const auto view = weak.lock();
        if (!view || view->bExit_) return;
        if (!data) {
            view->runDidFailReceiveAd(error.value_or(ADPlatformUtil::getErrorFromNoneData()));
        } else if (ADplatformStartupCache::isImageData(*data)) {
            // Reached only when the leading bytes are those of an image, so a page of text sent in
            // place of a picture is neither stored nor drawn.
            view->module_->saveADImageData(*data, view->canCache_);
            view->showImageView(*data);
        } else {
            // Bytes did arrive, so there need not be an error to pass on; the one for missing data
            // is used instead.
            view->runDidFailReceiveAd(ADPlatformUtil::getErrorFromNoneData());
        }
    });
}

void ADPlatformAdView::requestCreativeOther(const std::string& address) {
    onMain([address](ADPlatformAdView& view) {
        // The outcome comes later, through didFinishLoad or didFailLoad, just as for HTML text.
        view.showWebView(true);
        view.webView()->loadRequest(ADPlatformUtil::requestWithURL(address));
    });
}

void ADPlatformAdView::didFinishLoad(platform::web::WebView&) {
    if (bExit_) return;
    showCloseButton();
    runDidReceiveAd();
}

void ADPlatformAdView::didFailLoad(platform::web::WebView&, const platform::Error& error) {
    ADPlatformUtil::debugLog("webView error:" + error.domain + " " + std::to_string(error.code));
    if (bExit_) return;
    runDidFailReceiveAd(error);
}

void ADPlatformAdView::showImageView(const platform::Data& data) {
    // Queued even when called on the main thread, so the picture appears after the caller has
    // returned. The bytes are copied into the block.
    platform::DispatchQueue::main()->async([weak = weakAd(), data] {
        const auto view = weak.lock();
        if (!view) return;
        view->imageView()->setImage(platform::Image::decode(data));
        view->showWebView(false);
        // Comes after the picture is set and its view unhidden, because the interstitial's
        // override reads both to find the corner of the picture.
        view->showCloseButton();
        view->runDidReceiveAd();
    });
}

void ADPlatformAdView::showWebView(bool show) {
    webView()->setHidden(!show);
    imageView()->setHidden(show);
}

void ADPlatformAdView::showCloseButton() {
    // The button's right edge meets that of the view: a width of 320 puts it at x = 284.
    closeBtn()->setFrame({bounds().width() - kButtonSide, 0, kButtonSide, kButtonSide});
}

std::shared_ptr<platform::web::WebView> ADPlatformAdView::webView() {
    if (!webView_) {
        // The frame is taken from the bounds at the first call, which setUp makes, so the view
        // needs its size before then.
        webView_ = ADPlatformModule::makeWebView({0, 0, bounds().width(), bounds().height()},
                                                 std::static_pointer_cast<platform::web::WebViewDelegate>(selfAd()));
        // The view is its own gesture delegate and allows simultaneous recognition, so this tap
        // can fire beside the web view's own recognizers.
        webTap_ = ADPlatformModule::makeTap(std::static_pointer_cast<platform::ui::GestureRecognizerDelegate>(selfAd()),
                                            [weak = weakAd()](platform::ui::GestureRecognizer& recognizer) {
                                                // A strong capture would make a cycle: the view owns
                                                // the recognizer, whose handler would own the view.
                                                if (const auto view = weak.lock()) view->clickAdView(recognizer);
                                            });
        webView_->addGestureRecognizer(webTap_);
    }
    return webView_;
}

std::shared_ptr<platform::ui::ImageView> ADPlatformAdView::imageView() {
    if (!imageView_) {
        imageView_ = ADPlatformModule::makeImageView({0, 0, bounds().width(), bounds().height()});
        imageTap_ = ADPlatformModule::makeTap(std::static_pointer_cast<platform::ui::GestureRecognizerDelegate>(selfAd()),
                                              [weak = weakAd()](platform::ui::GestureRecognizer& recognizer) {
                                                  if (const auto view = weak.lock()) view->clickAdView(recognizer);
                                              });
        imageView_->addGestureRecognizer(imageTap_);
        // As in UIKit, an image view takes no touches until this is set, and the tap above would
        // not fire.
        imageView_->setUserInteractionEnabled(true);
    }
    return imageView_;
}

std::shared_ptr<platform::ui::Button> ADPlatformAdView::makeButton() {
    return ADPlatformModule::makeCloseButton(selfAd(), "clickCloseButton", closeButtonAction());
}

std::function<void()> ADPlatformAdView::closeButtonAction() {
    return [weak = weakAd()] {
        if (const auto view = weak.lock()) view->clickCloseButton();
    };
}

std::shared_ptr<platform::ui::Window> ADPlatformAdView::showInKeyWindow(const std::shared_ptr<platform::ui::View>& below) {
    module_->showAd(testModel_);
    auto window = platform::ui::Window::keyWindow();
    if (!window) return nullptr;
    // `below` goes in first so that the advertisement lies over it.
    if (below) window->addSubview(below);
    window->addSubview(selfAd());
    return window;
}

std::shared_ptr<platform::ui::Button> ADPlatformAdView::closeBtn() {
    // Asking for the button is what creates and shows it, so code that wants none must not call
    // this. Created after setUp, it lies above both content views.
    if (!closeBtn_) {
        closeBtn_ = makeButton();
        addSubview(closeBtn_);
    }
    return closeBtn_;
}

void ADPlatformAdView::clickAdView(platform::ui::GestureRecognizer&) {
    module_->clickAd(testModel_);
    runDidClickAd();
}

void ADPlatformAdView::clickCloseButton() {
    if (requestSuccess_) module_->clickClose(testModel_);
    // The view is off the screen before the delegate hears of the close, and subclasses override
    // this step to remove more than the view.
    dismiss();
    runDidCloseBannerView();
}

void ADPlatformAdView::dismiss() { removeFromSuperview(); }

void ADPlatformAdView::closeAdView() {
    // Stays raised until the next loadAdEx.
    bExit_ = true;
    removeFromSuperview();
}

std::shared_ptr<platform::ui::ViewController> ADPlatformAdView::getRootViewController() { return presentingController(); }

void ADPlatformAdView::cleanCache() { ADPlatformModule::cleanCache(); }

void ADPlatformAdView::runDidReceiveAd() {
    onMain([](ADPlatformAdView& view) { view.tellReceive(); });
}

void ADPlatformAdView::runDidFailReceiveAd(const platform::Error& error) {
    if (bExit_) return;
    onMain([error](ADPlatformAdView& view) { view.tellFail(error); });
}

void ADPlatformAdView::runDidClickAd() {
    onMain([](ADPlatformAdView& view) { view.tellClick(view.module_->clickEventInfo()); });
}

void ADPlatformAdView::runDidCloseBannerView() {
    onMain([](ADPlatformAdView& view) { view.tellClose(); });
}

void ADPlatformAdView::clickCloseButtonWithSendEvent(bool send) {
    // A tap on the button and the scheduled close can both arrive. The first one wins, and the
    // second must not report or tell the delegate again.
    if (clickClose_) return;
    clickClose_ = true;
    if (requestSuccess_ && send) module_->clickClose(testModel_);
    dismiss();
    runDidCloseBannerView();
}

void ADPlatformAdView::scheduleCommandClose(double seconds) {
    platform::RunLoop::current().postDelayed(seconds, [weak = weakAd()] {
        // False keeps an automatic close from being reported as a click, while the delegate still
        // hears of it. If the user closed the view earlier, clickClose_ turns this into a no-op.
        if (const auto view = weak.lock()) view->clickCloseButtonWithSendEvent(false);
    });
}
