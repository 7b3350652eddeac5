// Start-up wiring of the security screens: the file list's private-space row makes the private-space
// list, the viewer dispatcher makes the private-space viewers and the Touch ID manager makes the
// lock screen through makers installed here.
#pragma once

void installSecurityScreens();
