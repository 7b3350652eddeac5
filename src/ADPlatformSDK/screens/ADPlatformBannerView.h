// The banner advertisement view: a creative of one position that a host embeds in a container (a
// list row), reporting its show once it is seen on screen.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"

class ADPlatformBannerView;

class ADPlatformBannerViewDelegate {
public:
    virtual ~ADPlatformBannerViewDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<ADPlatformBannerView>&) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<ADPlatformBannerView>&, const platform::Error&) {}   // didFailWithError:
    virtual void didClickAd(const std::shared_ptr<ADPlatformBannerView>&, const platform::Dictionary&) {}       // eventInfos:
    virtual void didCloseBannerView(const std::shared_ptr<ADPlatformBannerView>&) {}
};

class ADPlatformBannerView : public ADPlatformAdView {
public:
    static std::shared_ptr<ADPlatformBannerView> initWithSize(platform::Size size, const std::string& appId,
                                                              const std::string& appSecret, const std::string& posId);

    void setDelegate(const std::shared_ptr<ADPlatformBannerViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ADPlatformBannerViewDelegate> delegate() const { return delegate_.lock(); }
    bool hiddenCloseButton() const { return hiddenCloseButton_; }
    void setHiddenCloseButton(bool hidden) { hiddenCloseButton_ = hidden; }
    // Keeps the size.
    void setOriginPoint(platform::Point origin);
    // Adds the view to the container and reports the show once the view is on screen.
    void showAdView(const std::shared_ptr<platform::ui::View>& container);

    explicit ADPlatformBannerView(const platform::Rect& frame) : ADPlatformAdView(frame) {}

protected:
    void showCloseButton() override;
    void sendShowAdView();
    void tellReceive() override;
    void tellFail(const platform::Error& error) override;
    void tellClick(const platform::Dictionary& eventInfos) override;
    void tellClose() override;
    std::shared_ptr<platform::ui::ViewController> presentingController() override;

private:
    std::weak_ptr<ADPlatformBannerViewDelegate> delegate_;
    bool hiddenCloseButton_ = false;
};
