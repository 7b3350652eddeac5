// Installs the makers through which the backup engine and the photo grid below reach the backup
// screens.
#pragma once

void installBackupScreens();
