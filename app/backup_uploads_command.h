// The host's "uploads backup": the two photo backup upload queues, each with its uploads (file,
// state, progress), as "uploads" lists the user's queue. Main thread.
#pragma once

namespace host {

// `stateName` names an upload state.
void listBackupUploads(const char* (*stateName)(int state));

}  // namespace host
