// The agent's log. Debug lines reach the platform log (standard error) only while the facade's log
// switch is on; messages are always written. The last lines written are kept for the host and tests.
#pragma once

#include <string>
#include <vector>

class UXLogger {
public:
    // A debug line in the logger's own layout, written only while the log switch is on.
    static void log(int level, const std::string& file, int line, const std::string& method, const std::string& message);
    // A message that is always written.
    static void message(const std::string& text);
    // A debug line in the caller's layout, written only while the log switch is on.
    static void debug(const std::string& text);

    // The last lines written (at most 200), oldest first, and their removal.
    static std::vector<std::string> recentLines();
    static bool wrote(const std::string& text);
    static void clearRecentLines();
};
