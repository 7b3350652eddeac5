// The host's "browse" command: the file browser of a cloud folder over the main screen.
#pragma once

#include "app/host.h"

namespace host {

// "browse [FOLDER-ID]": pushes the file browser of the folder (the root, -11, by default) onto the
// main navigation (on tablets: presents it in a navigation controller of its own), waits for its
// first list and prints how many entries it shows.
Command browseCommand();

}  // namespace host
