// The host's "turn" command: how the device is held, and turning it as a person turns it in hand.
#pragma once

#include "app/host.h"

namespace host {

// "turn [left|right|upright|upside-down]": without a word prints the screen's class, size and
// orientation, the main window's frame and the status bar's; with one the device turns that way and
// the app is asked, as the platform asks it, whether its interface turns along.
Command turnCommand();

}  // namespace host
