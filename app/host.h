// The host program's body: parses the options, starts the embedded emulator and the app, then runs
// one command a line from the terminal or a script, with the main run loop between commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace emu {
class Emulator;
}

namespace host {

// A command: its name and what it does with the rest of the command line. What `help` says of it
// comes from its entry in docs/host-commands.md, built into the program.
struct Command {
    std::string name;
    std::function<void(const std::string& argument)> run;
};

int run(int argc, char** argv, const std::vector<Command>& extra = {});

// Ends the process with the status once the exit flushes have written what the app holds in
// memory; no exit handlers or static destructors run. Called after run() returns, and by run()
// itself when the program ends inside a question's wait.
[[noreturn]] void exitProgram(int status);

// The app's log in the home folder: what the app writes on standard error, unless --verbose.
inline constexpr const char* kLogFile = "cloudvelto.log";

// The embedded emulator while the program runs with one; null with --server.
emu::Emulator* embeddedEmulator();

}  // namespace host
