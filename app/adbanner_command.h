// The host's advertising banner command: waits for the banner the app asks for after sign-in, and
// sets what the embedded ad server answers to the next loads.
#pragma once

#include "app/host.h"

namespace host {

// "adbanner wait|fail [MESSAGE]|demo".
Command adBannerCommand();

}  // namespace host
