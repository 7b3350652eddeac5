// The host's installed-apps command: the other apps on the device that answer a URL scheme.
#pragma once

#include "app/host.h"

namespace host {

// "apps install|remove SCHEME": installs or removes an app answering the scheme.
Command appsCommand();

}  // namespace host
