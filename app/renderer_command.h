// The host's "renderer" command: ends or starts again the renderer of the casting sandbox.
#pragma once

#include "app/host.h"

namespace host {

// "renderer stop|start": asks scripts/dlna-sandbox.sh, which runs the program beside its renderer
// "TestTV", to end that renderer as a TV losing its power would (no bye-bye), or to start it again
// and answer once it answers a search. Waits for the sandbox's answer with the app running.
Command rendererCommand();

}  // namespace host
