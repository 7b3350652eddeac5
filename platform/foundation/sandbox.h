// The app sandbox under a home folder chosen at start: Documents, Library, Library/Caches,
// Library/Preferences and tmp, each created (owner-only) when the home is set.
#pragma once

#include <string>

namespace platform {

class Sandbox {
public:
    // Sets the home (made absolute) and creates the standard folders. False, leaving the home as it
    // was, when they cannot be created. Unset, the home is $CLOUDVELTO_HOME, else ~/.cloudvelto/home,
    // set up on first use.
    static bool setHome(const std::string& home);
    // All of these may be called from any thread.
    static std::string home();
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();
};

}  // namespace platform
