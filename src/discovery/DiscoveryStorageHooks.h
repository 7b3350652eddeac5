// What the local store asks of the message centre, installed at start: the local store stands
// below this library and reaches it only through its hooks.
#pragma once

// Newly received shares become a local message of the message centre.
void installDiscoveryStorageHooks();
void removeDiscoveryStorageHooks();
