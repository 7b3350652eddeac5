// The host's screen commands, over the UI driver: each acts on the screen as a person would and
// prints the outline line of what it acted on, or why nothing was done. Main thread.
#pragma once

#include <string>

namespace host {

// Runs the command when it is a screen command ("show", "render", "tap", "longpress", "type",
// "swipe", "drag", "back", "scroll", "statusbar"); false for any other.
bool runScreenCommand(const std::string& command, const std::string& argument);

// For a command that opens a screen: takes a "--dismiss" word out of the argument; then, when an
// alert or an action sheet is up, prints what is in the way (with its buttons) and answers true,
// or with --dismiss closes it through its cancel button, as a person would, and answers false.
bool inTheWay(std::string& argument);

// Their lines of the help.
const char* screenCommandsHelp();

}  // namespace host
