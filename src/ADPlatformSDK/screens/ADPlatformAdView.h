// What the four advertisement views share: the module of their kind, the lazy web view, image view
// and close button, the load path ("client/cashow", the start-up cache route, the five call-backs of
// the module), rendering, taps, and the relays of outcomes to the delegate on the main thread; the
// delegate protocol of a view kind and the view that tells it (ADPlatformDelegatingAdView).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ADPlatformSDK/ADPlatformModule.h"
#include "platform/foundation/error.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"
#include "platform/web/web_view.h"

namespace platform::ui {
class Button;
class ImageView;
class ViewController;
class Window;
}  // namespace platform::ui

// The delegate of an `AdView`: supplies the presenting controller and hears the four outcomes, each with
// the view that sends it, on the main thread. The optional ones do nothing unless overridden.
template <class AdView>
class ADPlatformAdViewDelegate {
public:
    virtual ~ADPlatformAdViewDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<AdView>&) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<AdView>&, const platform::Error&) {}  // didFailWithError:
    virtual void didClickAd(const std::shared_ptr<AdView>&, const platform::Dictionary&) {}      // eventInfos:
    virtual void didCloseBannerView(const std::shared_ptr<AdView>&) {}
};

class ADPlatformAdView : public platform::ui::View,
                         public platform::web::WebViewDelegate,
                         public platform::ui::GestureRecognizerDelegate,
                         public ADPlatformModuleTarget {
public:
    static constexpr double kButtonSide = 36;

    ~ADPlatformAdView() override;

    unsigned long orientation() const { return orientation_; }
    void setOrientation(unsigned long orientation) { orientation_ = orientation; }
    bool testModel() const { return testModel_; }
    void setTestModel(bool test) { testModel_ = test; }
    const std::shared_ptr<ADPlatformModule>& module() const { return module_; }
    const std::string& appId() const { return module_->appId; }
    const std::string& appSecret() const { return module_->appSecret; }
    const std::string& posId() const { return module_->posId; }
    bool requestSuccess() const { return requestSuccess_; }
    bool canCache() const { return canCache_; }
    bool bExit() const { return bExit_; }

    void setCustomData(const std::optional<std::string>& data);
    // From the main thread the load runs on a global queue; elsewhere on the calling thread.
    void loadAd();
    // Removes the view silently; pending outcomes of the load end.
    virtual void closeAdView();
    std::shared_ptr<platform::ui::ViewController> getRootViewController();
    static void cleanCache();

    std::shared_ptr<platform::web::WebView> webView();
    std::shared_ptr<platform::ui::ImageView> imageView();
    std::shared_ptr<platform::ui::Button> closeBtn();

    // The module's call-backs.
    void requestCreativeHtml(const std::string& html) override;
    void requestCreativeImage(const std::string& address, bool canCache) override;
    void requestCreativeOther(const std::string& address) override;
    void runCache(const std::shared_ptr<ADplatformStartupCache>& record) override;
    void runDidFailReceiveAd(const platform::Error& error) override;

    // Web view and gesture delegate operations.
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::ui::GestureRecognizer&, platform::ui::GestureRecognizer&) override {
        return true;
    }

protected:
    explicit ADPlatformAdView(const platform::Rect& frame);
    // Adds the web view and the image view, keeps the module and registers it for reachability.
    void setUp(std::shared_ptr<ADPlatformModule> module);

    void loadAdEx();
    void runloadAd();
    void showWebView(bool show);
    void showImageView(const platform::Data& data);
    virtual void showCloseButton();
    virtual void clickAdView(platform::ui::GestureRecognizer& recognizer);
    virtual void clickCloseButton();
    virtual void dismiss();
    // The close of the full-screen and start-up views: once only; the close report only when the
    // creative came from the stored record and `send` is set.
    void clickCloseButtonWithSendEvent(bool send);
    // Schedules the automatic close (commandClose) after `seconds` on the current run loop.
    void scheduleCommandClose(double seconds);
    // The button the view makes on first use of closeBtn().
    virtual std::shared_ptr<platform::ui::Button> makeButton();
    // What the close (or skip) button does: clickCloseButton while the view lives.
    std::function<void()> closeButtonAction();
    // Reports the show, then puts `below` (when given) and this view into the key window; that
    // window, or null when there is none.
    std::shared_ptr<platform::ui::Window> showInKeyWindow(const std::shared_ptr<platform::ui::View>& below = nullptr);

    void runDidReceiveAd();
    void runDidClickAd();
    void runDidCloseBannerView();
    // The view's delegate, told on the main thread.
    virtual void tellReceive() = 0;
    virtual void tellFail(const platform::Error& error) = 0;
    virtual void tellClick(const platform::Dictionary& eventInfos) = 0;
    virtual void tellClose() = 0;
    virtual std::shared_ptr<platform::ui::ViewController> presentingController() = 0;

    std::shared_ptr<ADPlatformAdView> selfAd();
    std::weak_ptr<ADPlatformAdView> weakAd();
    // Runs on the main thread: at once there, else queued.
    void onMain(std::function<void(ADPlatformAdView&)> work);

    unsigned long orientation_ = 1;
    bool testModel_ = false;
    std::shared_ptr<ADPlatformModule> module_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
    std::shared_ptr<platform::ui::Button> closeBtn_;
    std::shared_ptr<platform::ui::GestureRecognizer> webTap_, imageTap_;
    std::atomic<bool> requestSuccess_{false};
    std::atomic<bool> canCache_{false};
    std::atomic<bool> bExit_{false};
    bool clickClose_ = false;
};

// An advertisement view of kind `AdView` (which derives from this) with its weak delegate, told with
// the view itself.
template <class AdView>
class ADPlatformDelegatingAdView : public ADPlatformAdView {
public:
    using Delegate = ADPlatformAdViewDelegate<AdView>;

    void setDelegate(const std::shared_ptr<Delegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }

protected:
    explicit ADPlatformDelegatingAdView(const platform::Rect& frame) : ADPlatformAdView(frame) {}

    std::shared_ptr<AdView> selfView() { return std::static_pointer_cast<AdView>(selfAd()); }

    void tellReceive() override {
        if (const auto d = delegate()) d->didReceiveAd(selfView());
    }
    void tellFail(const platform::Error& error) override {
        if (const auto d = delegate()) d->didFailToReceiveAd(selfView(), error);
    }
    void tellClick(const platform::Dictionary& eventInfos) override {
        if (const auto d = delegate()) d->didClickAd(selfView(), eventInfos);
    }
    void tellClose() override {
        if (const auto d = delegate()) d->didCloseBannerView(selfView());
    }
    std::shared_ptr<platform::ui::ViewController> presentingController() override {
        const auto d = delegate();
        return d ? d->viewControllerForPresentingModalView() : nullptr;
    }

private:
    std::weak_ptr<Delegate> delegate_;
};
