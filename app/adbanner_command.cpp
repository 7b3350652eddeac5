#include "app/adbanner_command.h"

#include <iostream>
#include <sstream>
#include <string>

#include "discovery/screens/ADPlatformBannerViewStandInControls.h"

namespace host {
namespace {

constexpr const char* kAdBannerUsage = "usage: adbanner loaded|failed|closed|click EVENT [ADDRESS]\n";

void adBanner(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb;
    in >> verb;
    const auto views = adstandin::bannerViews();
    if (views.empty()) {
        std::cout << "adbanner: no banner view (the app makes one after sign-in)\n";
        return;
    }
    const auto& banner = views.back();
    if (verb == "loaded") {
        adstandin::loaded(banner);
    } else if (verb == "failed") {
        adstandin::failed(banner);
    } else if (verb == "closed") {
        adstandin::closed(banner);
    } else if (verb == "click") {
        std::int64_t event = 0;
        std::string address;
        if (!(in >> event)) {
            std::cout << kAdBannerUsage;
            return;
        }
        in >> address;
        adstandin::clicked(banner, platform::Dictionary{{"event", event}, {"value", address}});
    } else {
        std::cout << kAdBannerUsage;
        return;
    }
    std::cout << "adbanner " << verb << "\n";
}

}  // namespace

Command adBannerCommand() { return {"adbanner", "adbanner loaded|failed|closed|click EVENT [ADDRESS]", adBanner}; }

}  // namespace host
