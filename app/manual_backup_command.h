// The host's "manual": the manual photo backup of the signed-in user, its state and the sizes of
// its five lists; photos of the library folder moved between the lists; start and stop. Main thread.
#pragma once

#include <cstddef>

#include "app/host.h"

namespace host {

// "manual", "manual back|later|pending|delete NAME", "manual start|stop".
Command manualBackupCommand();

// Photos chosen for the manual backup (its "back up" list) and not yet backed up, while the manual
// backup runs and someone is signed in; 0 otherwise, or when the lists do not answer.
std::size_t manualChosenNotBackedUp();

}  // namespace host
