// The host's album management command.
#pragma once

#include "app/host.h"

namespace host {

// "albummenu": opens or closes the top-right menu of the album screen on top of the photo tab.
Command albumMenuCommand();

}  // namespace host
