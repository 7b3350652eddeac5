// The advertising SDK's banner view, in place of the SDK until the glue is switched to it: the
// same class, delegate protocol and calls as the SDK's view, so that a change of include swaps it.
// It shows a plain banner; its outcomes are played through ADPlatformBannerViewStandInControls.h.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ViewController;
}

namespace adstandin {

class ADPlatformBannerView;

// Told on the main thread.
class ADPlatformBannerViewDelegate {
public:
    virtual ~ADPlatformBannerViewDelegate() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() = 0;
    virtual void didReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view) {}
    virtual void didFailToReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Error& error) {}
    // "event" (1: open the address in "value") and "value".
    virtual void didClickAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Dictionary& eventInfos) {}
    virtual void didCloseBannerView(const std::shared_ptr<ADPlatformBannerView>& view) {}
};

class ADPlatformBannerView : public platform::ui::View {
public:
    // A banner of the size for one advertising position.
    static std::shared_ptr<ADPlatformBannerView> initWithSize(platform::Size size, const std::string& appId,
                                                              const std::string& appSecret, const std::string& posId);
    ADPlatformBannerView(platform::Size size, std::string appId, std::string appSecret, std::string posId);

    void setDelegate(const std::shared_ptr<ADPlatformBannerViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ADPlatformBannerViewDelegate> delegate() const { return delegate_.lock(); }
    void setTestModel(bool testModel) { testModel_ = testModel; }
    void setOriginPoint(platform::Point origin);
    void setOrientation(int orientation) { orientation_ = orientation; }
    // Requests the creative; the outcome reaches the delegate.
    void loadAd();
    // Adds the banner to the container.
    void showAdView(const std::shared_ptr<platform::ui::View>& container);

    const std::string& appId() const { return appId_; }
    const std::string& appSecret() const { return appSecret_; }
    const std::string& posId() const { return posId_; }
    bool testModel() const { return testModel_; }
    int orientation() const { return orientation_; }
    bool loadRequested() const { return loadRequested_; }

private:
    std::weak_ptr<ADPlatformBannerViewDelegate> delegate_;
    std::string appId_, appSecret_, posId_;
    bool testModel_ = false;
    int orientation_ = 1;
    bool loadRequested_ = false;
};

}  // namespace adstandin
