// The advertising centre as the file lists use it: the banner view while one should show. The
// least form of the advertising SDK's centre: the banner is handed in (setBannerAdView); closing
// it or following its link drops it, as the SDK does. Main thread only.
#pragma once

#include <memory>

namespace platform::ui {
class View;
}

class ADPlatformCenter {
public:
    static ADPlatformCenter& instance();

    // The banner while it should be displayed, else null.
    std::shared_ptr<platform::ui::View> getBannerAdView() const { return banner_; }
    void setBannerAdView(std::shared_ptr<platform::ui::View> banner) { banner_ = std::move(banner); }
    // The banner was closed, or its link followed: it is dropped.
    void bannerClosed() { banner_.reset(); }

private:
    ADPlatformCenter() = default;
    std::shared_ptr<platform::ui::View> banner_;
};
