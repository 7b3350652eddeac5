// The host's "photolist": opens a device photo list on the main navigation: an album's photos by
// day (the saved photos without a name), the backed-up photos, or manual backup's to-delete
// photos. Main thread.
#pragma once

#include <string>

#include "app/host.h"

namespace host {

Command photoListCommand();
// Imports a folder of photos into the device's library (at start, for --photos); prints the result.
void importPhotoFolder(const std::string& source, const std::string& album = {});

}  // namespace host
