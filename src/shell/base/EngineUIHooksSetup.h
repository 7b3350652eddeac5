// Installs the toasts, the wait indicator and the icon-and-title confirmation pop-up as the engines'
// UI hooks (EngineUIHooks); uninstallEngineUIHooks takes them away again.
#pragma once

void installEngineUIHooks();
void uninstallEngineUIHooks();
