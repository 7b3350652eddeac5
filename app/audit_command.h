// The screen audit: what spoils the screen on display, read from the view tree and the text layout.
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "app/host.h"

namespace host {

// One line per finding, in this order: image names asked for that no resource supplies (since the
// last audit), texts cut off or drawn beyond their frame, visible texts drawn over each other, views
// lying partly outside the window, and a view over the screen that takes taps while nothing drawn
// lies in front of it. Empty when the screen is clean.
std::vector<std::string> auditScreen();

// "audit": prints the findings, or "audit: clean".
Command auditCommand();

}  // namespace host
