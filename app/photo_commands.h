// The host's photo-library commands: the device library lives in <home>/Photos; a person or a
// script lists it, imports and removes photos and albums, and answers the deletions the app asks
// for. The backup engine's library watcher can be run on chosen albums, printing what it reports.
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "app/host.h"

namespace host {

// Makes <home>/Photos the device's photo library (created when missing).
void preparePhotoLibrary();

// The photo commands: "photos", "import", "unimport".
std::vector<Command> photoCommands();

}  // namespace host
