// The host's "camera" command: the device's camera as a person uses it from the host.
#pragma once

#include "app/host.h"

namespace host {

// "camera on" / "camera off": whether the device has a camera (none at start). "camera FILE": the
// camera screen now shown takes FILE as its capture (a movie for ".mov"/".mp4", else a picture);
// "camera cancel" closes it without one.
Command cameraCommand();

// "picker [FOLDER_ID]": presents the multi-photo picker uploading into the folder (the root by default).
Command pickerCommand();

}  // namespace host
