// Plays the advertising SDK's outcomes on the stand-in banner views (tests and the host).
#pragma once

#include <memory>
#include <vector>

#include "discovery/screens/ADPlatformBannerViewStandIn.h"

namespace adstandin {

// Every banner view made since the last reset, in order.
std::vector<std::shared_ptr<adstandin::ADPlatformBannerView>> bannerViews();
void resetBannerViews();
// The SDK's reports to the view's delegate.
void loaded(const std::shared_ptr<adstandin::ADPlatformBannerView>& view);
void failed(const std::shared_ptr<adstandin::ADPlatformBannerView>& view);
void clicked(const std::shared_ptr<adstandin::ADPlatformBannerView>& view, const platform::Dictionary& eventInfos);
void closed(const std::shared_ptr<adstandin::ADPlatformBannerView>& view);

}  // namespace adstandin
