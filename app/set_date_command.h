// The host's shoot-time grid command.
#pragma once

#include "app/host.h"

namespace host {

// "setdate [FOLDER-ID]": the grid for giving photos a shoot time, of a cloud folder's images
// (without one: every image of the cloud space), presented over the main screen.
Command setDateCommand();

}  // namespace host
