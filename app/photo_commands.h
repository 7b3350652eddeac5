// The host's photo-library commands: the device library lives in <home>/Photos; a person or a
// script lists it, imports and removes photos and albums, and answers the deletions the app asks
// for. The backup engine's library watcher can be run on chosen albums, printing what it reports.
// Main thread.
#pragma once

#include <string>

namespace host {

// Makes <home>/Photos the device's photo library (created when missing).
void preparePhotoLibrary();

// Runs the command when it is a photo command ("photos", "import", "unimport"); false for any other.
bool runPhotoCommand(const std::string& command, const std::string& argument);

// Their lines of the help.
const char* photoCommandsHelp();

}  // namespace host
