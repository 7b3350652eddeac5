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

using ADPlatformInterstitialViewDelegate = ADPlatformAdViewDelegate<ADPlatformInterstitialView>;

class ADPlatformInterstitialView : public ADPlatformDelegatingAdView<ADPlatformInterstitialView> {
public:
    static std::shared_ptr<ADPlatformInterstitialView> initWithSize(platform::Size size, const std::string& appId,
                                                                    const std::string& appSecret, const std::string& posId);

    const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }
    void setOverlayView(std::shared_ptr<platform::ui::Control> overlay) { overlayView_ = std::move(overlay); }
    // Reports the show, then puts the overlay and the view, centred, into the key window.
    void showAdView();
    // Takes the overlay away with the view.
    void closeAdView() override;

    explicit ADPlatformInterstitialView(const platform::Rect& frame) : ADPlatformDelegatingAdView(frame) {}

protected:
    void dismiss() override;
    void showCloseButton() override;

private:
    std::shared_ptr<platform::ui::Control> overlayView_;
};
