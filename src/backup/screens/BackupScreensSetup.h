// Installs the makers through which the backup engine below reaches the backup screens.
#pragma once

void installBackupScreens();
