// The host's advertisement command.
#pragma once

#include "app/host.h"

namespace host {

// "advert banner|interstitial|fullscreen|startup": loads that advertisement view from the ad server
// (the app id and secret of the settings) and shows it over the key window; "advert tap" taps the
// shown creative and "advert close" its close or skip button.
Command advertCommand();

}  // namespace host
