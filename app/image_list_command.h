// The host's image list command.
#pragma once

#include "app/host.h"

namespace host {

// "imagelist [FOLDER-ID]": the four-column image list of a cloud folder (without one: every image
// of the cloud space), presented over the main screen.
Command imageListCommand();

}  // namespace host
