// The interstitial advertisement view: a creative of a given size centred over the key window, above
// a clear full-screen layer that takes every touch outside it until the view is closed.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

namespace platform::ui {
class Control;
}

class ADPlatformInterstitialView;

class ADPlatformInterstitialViewDelegate {
public:
    virtual ~ADPlatformInterstitialViewDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<ADPlatformInterstitialView>&) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<ADPlatformInterstitialView>&, const platform::Error&) {}
    virtual void didClickAd(const std::shared_ptr<ADPlatformInterstitialView>&, const platform::Dictionary&) {}
    virtual void didCloseBannerView(const std::shared_ptr<ADPlatformInterstitialView>&) {}
};

class ADPlatformInterstitialView : public ADPlatformAdView {
public:
    static std::shared_ptr<ADPlatformInterstitialView> initWithSize(platform::Size size, const std::string& appId,
                                                                    const std::string& appSecret, const std::string& posId);

    void setDelegate(const std::shared_ptr<ADPlatformInterstitialViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ADPlatformInterstitialViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }
    void setOverlayView(std::shared_ptr<platform::ui::Control> overlay) { overlayView_ = std::move(overlay); }
    // Reports the show, then puts the overlay and the view, centred, into the key window.
    void showAdView();
    // Takes the overlay away with the view.
    void closeAdView() override;

    explicit ADPlatformInterstitialView(const platform::Rect& frame) : ADPlatformAdView(frame) {}

protected:
    void dismiss() override;
    void tellReceive() override;
    void tellFail(const platform::Error& error) override;
    void tellClick(const platform::Dictionary& eventInfos) override;
    void tellClose() override;
    std::shared_ptr<platform::ui::ViewController> presentingController() override;

private:
    std::weak_ptr<ADPlatformInterstitialViewDelegate> delegate_;
    std::shared_ptr<platform::ui::Control> overlayView_;
};
