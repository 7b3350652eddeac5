// The host's "browse" command: the file browser of a cloud folder over the main screen.
#pragma once

#include "app/host.h"

namespace host {

// "browse [FOLDER-ID]": pushes the file browser of the folder (the root, -11, by default) onto the
// window's navigation controller (on tablets, whose root is the split screen, presents it in a
// navigation controller of its own), waits for its first list and prints how many entries it
// shows. Refused while nobody is signed in.
Command browseCommand();

}  // namespace host
