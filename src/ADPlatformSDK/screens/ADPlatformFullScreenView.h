// The full-screen advertisement view: a creative over the whole screen that closes itself `interval`
// seconds after it was rendered, or shows its close button when there is no interval.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

class ADPlatformFullScreenView;

using ADPlatformFullScreenDelegate = ADPlatformAdViewDelegate<ADPlatformFullScreenView>;

class ADPlatformFullScreenView : public ADPlatformDelegatingAdView<ADPlatformFullScreenView> {
public:
    static std::shared_ptr<ADPlatformFullScreenView> initWithAppId(const std::string& appId, const std::string& appSecret,
                                                                   const std::string& posId);

    double interval() const { return interval_; }
    void setInterval(double seconds) { interval_ = seconds; }
    bool clickClose() const { return clickClose_; }
    void setClickClose(bool closed) { clickClose_ = closed; }
    // Reports the show, then puts the view into the key window.
    void showAdView();
    void commandClose() { clickCloseButtonWithSendEvent(false); }

    explicit ADPlatformFullScreenView(const platform::Rect& frame) : ADPlatformDelegatingAdView(frame) {}

protected:
    void showCloseButton() override;
    void clickCloseButton() override { clickCloseButtonWithSendEvent(true); }

private:
    double interval_ = 0;
};
