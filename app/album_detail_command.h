// The host's album screen command.
#pragma once

#include "app/host.h"

namespace host {

// "album NAME": opens the cloud album of that name on the photo tab.
Command albumDetailCommand();

}  // namespace host
