/*
 * Parses the Markdown command reference into entries and prints help from them. The built-in text
 * is parsed on first use and kept; printHelp then matches its entries by name against the commands
 * the host was given. Entries without such a command are left out of the list, and commands
 * without an entry are listed at the end.
 */
#include "app/command_help.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string_view>

namespace host {
namespace {

// The trailing space keeps the two heading marks apart: a "### " line does not start with "## ",
// as its third character is another "#".
constexpr std::string_view kEntryMark = "### ";
constexpr std::string_view kGroupMark = "## ";
constexpr std::string_view kSummaryMark = " — ";
constexpr std::size_t kNameWidth = 17;

// Strips backticks as well as blanks from both ends, so a name written as code in a heading still
// equals the plain command name.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t`");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t`");
    return text.substr(first, last - first + 1);
}

const std::vector<CommandEntry>& reference() {
    static const auto entries = parseCommandReference(commandReferenceText());
    return entries;
}

}  // namespace

std::vector<CommandEntry> parseCommandReference(const std::string& markdown) {
    std::vector<CommandEntry> entries;
    std::string group;
    // Points into the vector, where a push_back may move the elements. It is therefore set anew
    // right after each push and not used across one.
    CommandEntry* open = nullptr;   // the entry whose lines are being read
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kEntryMark)) {
            const std::string heading = line.substr(kEntryMark.size());
            const auto dash = heading.find(kSummaryMark);
            // A heading without the summary mark is all name: substr up to npos takes the whole of
            // it, and the summary stays empty.
            entries.push_back({group, trimmed(heading.substr(0, dash)),
                               dash == std::string::npos ? std::string() : trimmed(heading.substr(dash + kSummaryMark.size())),
                               heading + "\n"});
            open = &entries.back();
        } else if (line.starts_with(kGroupMark)) {
            group = trimmed(line.substr(kGroupMark.size()));
            open = nullptr;
        } else if (line.starts_with("#")) {
            // Any other heading level also ends the entry, but leaves the current group as it is.
            open = nullptr;
        } else if (open) {
            open->text += line + "\n";
        }
    }
    // Leaves one newline at the end: "text\n\n\n" becomes "text\n".
    for (auto& entry : entries) {   // the blank lines before the next heading
        while (entry.text.ends_with("\n\n")) entry.text.pop_back();
    }
    return entries;
}

void printHelp(const std::vector<Command>& commands, const std::string& argument) {
    const auto known = [&](const std::string& name) {
        return std::any_of(commands.begin(), commands.end(), [&](const Command& command) { return command.name == name; });
    };
    const auto& entries = reference();
    const auto documented = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(), [&](const CommandEntry& entry) { return entry.name == name; });
    };
    if (!argument.empty()) {
        if (!known(argument)) {
            std::cout << "unknown command: " << argument << " (try help)\n";
        } else if (const auto entry = documented(argument); entry != entries.end()) {
            std::cout << entry->text;
        } else {
            std::cout << argument << ": not in docs/host-commands.md\n";
        }
        return;
    }
    std::string group;
    for (const auto& entry : entries) {
        if (!known(entry.name)) continue;
        // The group's title is printed only ahead of a known entry, so a group with no known
        // command does not show up.
        if (entry.group != group) {
            group = entry.group;
            std::cout << group << "\n";
        }
        // Pads names to a column of 17: a 6-letter name gets 11 spaces, and one of 17 or more gets
        // a single space.
        std::cout << "  " << entry.name << std::string(kNameWidth > entry.name.size() ? kNameWidth - entry.name.size() : 1, ' ')
                  << entry.summary << "\n";
    }
    bool apart = false;
    for (const auto& command : commands) {
        if (documented(command.name) != entries.end()) continue;
        if (!apart) std::cout << "Not in docs/host-commands.md\n";
        apart = true;
        std::cout << "  " << command.name << "\n";
    }
    std::cout << "help NAME gives a command's entry\n";
}

}  // namespace host
