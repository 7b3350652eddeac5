// The host's advertising banner command: what the embedded ad server answers when the app asks for
// its banner after the next sign-in.
#pragma once

#include "app/host.h"

namespace host {

// "adbanner fail [MESSAGE]|demo".
Command adBannerCommand();

}  // namespace host
