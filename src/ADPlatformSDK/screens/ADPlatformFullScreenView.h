// The full-screen advertisement view: a creative over the whole screen that closes itself `interval`
// seconds after it was rendered, or shows its close button when there is no interval.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

class ADPlatformFullScreenView;

class ADPlatformFullScreenDelegate {
public:
    virtual ~ADPlatformFullScreenDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<ADPlatformFullScreenView>&) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<ADPlatformFullScreenView>&, const platform::Error&) {}
    virtual void didClickAd(const std::shared_ptr<ADPlatformFullScreenView>&, const platform::Dictionary&) {}
    virtual void didCloseBannerView(const std::shared_ptr<ADPlatformFullScreenView>&) {}
};

class ADPlatformFullScreenView : public ADPlatformAdView {
public:
    static std::shared_ptr<ADPlatformFullScreenView> initWithAppId(const std::string& appId, const std::string& appSecret,
                                                                   const std::string& posId);

    void setDelegate(const std::shared_ptr<ADPlatformFullScreenDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ADPlatformFullScreenDelegate> delegate() const { return delegate_.lock(); }
    double interval() const { return interval_; }
    void setInterval(double seconds) { interval_ = seconds; }
    bool clickClose() const { return clickClose_; }
    void setClickClose(bool closed) { clickClose_ = closed; }
    // Reports the show, then puts the view into the key window.
    void showAdView();
    void commandClose() { clickCloseButtonWithSendEvent(false); }

    explicit ADPlatformFullScreenView(const platform::Rect& frame) : ADPlatformAdView(frame) {}

protected:
    void showCloseButton() override;
    void clickCloseButton() override { clickCloseButtonWithSendEvent(true); }
    void tellReceive() override;
    void tellFail(const platform::Error& error) override;
    void tellClick(const platform::Dictionary& eventInfos) override;
    void tellClose() override;
    std::shared_ptr<platform::ui::ViewController> presentingController() override;

private:
    std::weak_ptr<ADPlatformFullScreenDelegate> delegate_;
    double interval_ = 0;
};
