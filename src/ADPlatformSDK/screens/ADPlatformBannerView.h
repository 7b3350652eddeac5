// The banner advertisement view: a creative of one position that a host embeds in a container (a
// list row), reporting its show once it is seen on screen.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformAdView.h"
#include "platform/foundation/run_loop.h"

class ADPlatformBannerView;

using ADPlatformBannerViewDelegate = ADPlatformAdViewDelegate<ADPlatformBannerView>;

class ADPlatformBannerView : public ADPlatformDelegatingAdView<ADPlatformBannerView> {
public:
    static std::shared_ptr<ADPlatformBannerView> initWithSize(platform::Size size, const std::string& appId,
                                                              const std::string& appSecret, const std::string& posId);

    bool hiddenCloseButton() const { return hiddenCloseButton_; }
    void setHiddenCloseButton(bool hidden) { hiddenCloseButton_ = hidden; }
    // Keeps the size.
    void setOriginPoint(platform::Point origin);
    // Adds the view to the container and reports the show once the view is on screen.
    void showAdView(const std::shared_ptr<platform::ui::View>& container);

    explicit ADPlatformBannerView(const platform::Rect& frame) : ADPlatformDelegatingAdView(frame) {}

protected:
    void showCloseButton() override;
    void sendShowAdView();

private:
    bool hiddenCloseButton_ = false;
    std::shared_ptr<platform::Timer> showCheck_;
};
