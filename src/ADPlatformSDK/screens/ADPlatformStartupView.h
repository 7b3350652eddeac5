// The start-up advertisement view: a creative on top of the key window with a skip button from the
// start, an optional fade-in and automatic close, clicks only inside the creative's click region,
// and, while the network is down, the last stored start-up image.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

class ADPlatformStartupView;

class ADPlatformStartupViewDelegate {
public:
    virtual ~ADPlatformStartupViewDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<ADPlatformStartupView>&) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<ADPlatformStartupView>&, const platform::Error&) {}
    virtual void didClickAd(const std::shared_ptr<ADPlatformStartupView>&, const platform::Dictionary&) {}
    virtual void didCloseBannerView(const std::shared_ptr<ADPlatformStartupView>&) {}
};

class ADPlatformStartupView : public ADPlatformAdView {
public:
    static std::shared_ptr<ADPlatformStartupView> initWithSize(platform::Size size, const std::string& appId,
                                                               const std::string& appSecret, const std::string& posId);

    void setDelegate(const std::shared_ptr<ADPlatformStartupViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ADPlatformStartupViewDelegate> delegate() const { return delegate_.lock(); }
    double interval() const { return interval_; }
    void setInterval(double seconds) { interval_ = seconds; }
    bool clickClose() const { return clickClose_; }
    void setBeginAlphaEndAlphaAndDuration(double begin, double end, double seconds);
    bool beAlpha() const { return beAlpha_; }
    void showAdView() { runshowAdView(); }
    void commandClose() { clickCloseButtonWithSendEvent(false); }

    explicit ADPlatformStartupView(const platform::Rect& frame) : ADPlatformAdView(frame) {}

protected:
    void runshowAdView();
    void alphaShow();
    void showCloseButton() override;
    void clickAdView(platform::ui::GestureRecognizer& recognizer) override;
    void clickCloseButton() override { clickCloseButtonWithSendEvent(true); }
    std::shared_ptr<platform::ui::Button> makeButton() override;
    void tellReceive() override;
    void tellFail(const platform::Error& error) override;
    void tellClick(const platform::Dictionary& eventInfos) override;
    void tellClose() override;
    std::shared_ptr<platform::ui::ViewController> presentingController() override;

private:
    std::weak_ptr<ADPlatformStartupViewDelegate> delegate_;
    double interval_ = 0;
    bool beAlpha_ = false;
    double alphaBegin_ = 0, alphaEnd_ = 1, alphaDuration_ = 0;
};
