// The host's automatic backup commands: the battery, activation, a background fetch and the
// backup service's state and switch.
#pragma once

#include <vector>

#include "app/host.h"

namespace host {

// "battery STATE LEVEL", "active", "fetch", "backup [on|off]".
std::vector<Command> backupCommands();

}  // namespace host
