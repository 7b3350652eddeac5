// The host's "transfers" command: the upload list over the main screen.
#pragma once

#include "app/host.h"

namespace host {

// "transfers": on a phone pushes the upload list onto the window's navigation controller (or
// presents it in a navigation controller of its own); on a tablet shows the tablet upload page in a
// popover from the middle of the screen. Prints the screen, its size and the tasks it lists.
// Refused while nobody is signed in.
Command transfersCommand();

}  // namespace host
