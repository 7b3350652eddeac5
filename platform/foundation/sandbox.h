// The app sandbox under a home folder chosen at start: Documents, Library, Library/Caches,
// Library/Preferences, tmp, and Library/"Private Documents".
#pragma once

#include <string>

namespace platform {

class Sandbox {
public:
    // Sets the home (creating the standard folders). Defaults to $CLOUDVELTO_HOME, else
    // ~/.cloudvelto/home on first use.
    static void setHome(const std::string& home);
    static const std::string& home();
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();
};

}  // namespace platform
