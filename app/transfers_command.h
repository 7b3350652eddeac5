// The host's "transfers" command: the transfer screens over the main screen.
#pragma once

#include "app/host.h"

namespace host {

// "transfers": on a phone pushes the transfer management screen onto the window's navigation
// controller (or presents it in a navigation controller of its own) and prints the counts of its
// three lists; on a tablet shows the first page of the tablet segment control (the upload page) in
// a popover from the middle of the screen and prints the tasks it lists.
// Refused while nobody is signed in.
Command transfersCommand();

}  // namespace host
