// Installs the share screens where the layers below reach them: the share engine's toasts, and the
// share screen and recipients screen that the file lists, the browser and the viewers open.
#pragma once

void installShareScreens();
