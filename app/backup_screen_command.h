// The host's "photobackup": opens the photo backup home screen on the main navigation, as a backup
// reminder does. Main thread.
#pragma once

#include "app/host.h"

namespace host {

Command photoBackupScreenCommand();
// "backupguide" and "phoneassistant": the first-run guide and the phone-assistant page.
Command backupGuideCommand();
Command phoneAssistantCommand();

}  // namespace host
