// The start-up advertisement view: a creative on top of the key window with a skip button from the
// start, an optional fade-in and automatic close, clicks only inside the creative's click region,
// and, while the network is down, the last stored start-up image.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

class ADPlatformStartupView;

using ADPlatformStartupViewDelegate = ADPlatformAdViewDelegate<ADPlatformStartupView>;

class ADPlatformStartupView : public ADPlatformDelegatingAdView<ADPlatformStartupView> {
public:
    static std::shared_ptr<ADPlatformStartupView> initWithSize(platform::Size size, const std::string& appId,
                                                               const std::string& appSecret, const std::string& posId);

    double interval() const { return interval_; }
    void setInterval(double seconds) { interval_ = seconds; }
    bool clickClose() const { return clickClose_; }
    void setBeginAlphaEndAlphaAndDuration(double begin, double end, double seconds);
    bool beAlpha() const { return beAlpha_; }
    void showAdView() { runshowAdView(); }
    void commandClose() { clickCloseButtonWithSendEvent(false); }

    explicit ADPlatformStartupView(const platform::Rect& frame) : ADPlatformDelegatingAdView(frame) {}

protected:
    void runshowAdView();
    void alphaShow();
    void showCloseButton() override;
    void clickAdView(platform::ui::GestureRecognizer& recognizer) override;
    void clickCloseButton() override { clickCloseButtonWithSendEvent(true); }
    std::shared_ptr<platform::ui::Button> makeButton() override;

private:
    double interval_ = 0;
    bool beAlpha_ = false;
    double alphaBegin_ = 0, alphaEnd_ = 1, alphaDuration_ = 0;
};
