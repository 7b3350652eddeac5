// The host's automatic backup commands: the battery, activation, a background fetch and the
// backup service's state and switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace host {

// "battery STATE LEVEL", "active", "fetch", "backup [on|off]".
std::vector<Command> backupCommands();

// Runs the app until the automatic backup has taken the photos: every photo of the albums it
// watches (videos aside when it leaves them out) is backed up, none is pending and the service has
// settled; or it is off, nobody is signed in, or it stopped for a reason. On expiry, after `seconds`,
// what is still left. Main thread.
std::optional<std::string> waitForBackup(double seconds);

}  // namespace host
