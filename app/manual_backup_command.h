// The host's "manual": the manual photo backup of the signed-in user, its state and the sizes of
// its five lists; photos of the library folder moved between the lists; start and stop. Main thread.
#pragma once

#include "app/host.h"

namespace host {

// "manual", "manual back|later|pending|delete NAME", "manual start|stop".
Command manualBackupCommand();

}  // namespace host
