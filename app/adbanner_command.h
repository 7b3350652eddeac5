// The host's advertising command: plays the advertising SDK's reports on the banner view the app
// made after sign-in.
#pragma once

#include "app/host.h"

namespace host {

// "adbanner loaded|failed|closed|click EVENT [ADDRESS]".
Command adBannerCommand();

}  // namespace host
