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
// lies in front of it; then pictures drawn over a sibling's text, text or pictures under a bar drawn
// over them, views outside the column or popover holding them, labels with text and no width, a
// spinner turning beside a failure text, texts cut with "…" in a label with room for more lines
// or in a frame too low for the lines the label takes,
// and texts under 1.5:1 contrast against the drawn pixels behind them. Empty when the screen is clean.
std::vector<std::string> auditScreen();

// "audit": prints the findings, or "audit: clean".
Command auditCommand();

}  // namespace host
