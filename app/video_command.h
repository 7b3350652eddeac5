// The host's "videotime" command: how much of the main thread a video's picture takes while it plays.
#pragma once

#include "app/host.h"

namespace host {

// "videotime [SECONDS]" (2 by default): with a video on screen, draws its view 25 times a second for
// that long, as the screen would, then prints the frames drawn and the main thread's time a frame
// (mean and longest), and how much of it asking for the picture and taking it cost.
Command videoTimeCommand();

}  // namespace host
