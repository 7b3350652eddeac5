// The app sandbox under a home folder chosen at start: Documents, Library, Library/Caches,
// Library/Preferences and tmp, each created (owner-only) when the home is set. Everything of the
// process's user under the home is kept owner-only: group and other permissions found on it are
// taken away when the home is set. One process at a time uses a home: it holds the lock of the
// home's ".lock" file (flock) from then until it ends or sets another home; a lock left by a process
// that was killed is gone with it.
#pragma once

#include <string>

namespace platform {

class Sandbox {
public:
    // Sets the home (made absolute) and creates the standard folders. False, leaving the home as it
    // was, when they cannot be created or another running process uses that home (said on standard
    // error). Unset, the home is $CLOUDVELTO_HOME, else ~/.cloudvelto/home, set up on first use
    // (in use by another process, it is used all the same, and that is said on standard error).
    static bool setHome(const std::string& home);
    // The home used when none is set: $CLOUDVELTO_HOME, else ~/.cloudvelto/home.
    static std::string defaultHome();
    // All of these may be called from any thread.
    static std::string home();
    // Whether a home is in use (set, or set up on first use) and `path` (absolute) lies inside it.
    static bool holds(const std::string& path);
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();
};

}  // namespace platform
