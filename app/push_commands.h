// The host's push commands: a payload delivered as the system would, the system's answer to a
// registration, and the application icon's badge.
#pragma once

#include <vector>

#include "app/host.h"

namespace host {

// "push JSON", "token HEX|fail", "badge".
std::vector<Command> pushCommands();

}  // namespace host
