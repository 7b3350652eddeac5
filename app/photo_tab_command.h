// The host's "phototab" command: the photo tab's root and the photo grid over the main screen,
// until the phone's tab controller shows them itself.
#pragma once

#include "app/host.h"

namespace host {

// "phototab": presents the photo tab's root in a navigation controller of its own and prints
// which page it shows; "phototab grid": pushes the grid of all images ("图片") on it and prints
// its photos and days; "phototab close": closes the photo tab. Refused while nobody is signed in.
Command photoTabCommand();

}  // namespace host
