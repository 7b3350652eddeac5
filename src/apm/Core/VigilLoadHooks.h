// The hooks the agent installs before (and independently of) its object: the capture protocol first
// in every session configuration the three factories make, upload requests marked with the
// session's progress delegate, and the web-view hooks of page timing. Installed once per process.
#pragma once

void vigilInstallLoadTimeHooks();
// Removes them again (tests).
void vigilRemoveLoadTimeHooks();
