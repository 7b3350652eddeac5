// Installs the transfer entry button, its counts and the media-type opening as the file browsers'
// transfer hooks.
#pragma once

void installBrowserTransferHooks();
