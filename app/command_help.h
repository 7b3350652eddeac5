// The host's `help`. What it says of each command is that command's entry in
// docs/host-commands.md, built into the program: the reference and the help cannot say different
// things.
#pragma once

#include <string>
#include <vector>

#include "app/host.h"

namespace host {

// One command's entry in the reference: its group, its name, the summary its heading gives and the
// whole entry as text (the heading's line first).
struct CommandEntry {
    std::string group;
    std::string name;
    std::string summary;
    std::string text;
};

// The reference's Markdown, as built in.
const char* commandReferenceText();

// The entries of a reference in Markdown, in its order: a "## " heading opens a group, a
// "### NAME — SUMMARY" heading a command's entry, which runs to the next heading.
std::vector<CommandEntry> parseCommandReference(const std::string& markdown);

// `help`: the groups with one line a command the host knows (the commands the reference lacks
// listed apart); `help NAME`: that command's entry.
void printHelp(const std::vector<Command>& commands, const std::string& argument);

}  // namespace host
