/*
 * Changes which other apps the simulated device claims to have, either by URL scheme or by an
 * entry in the open-in menu. Each form checks all its words before it changes anything, and prints
 * the usage text when one does not fit.
 */
#include "app/apps_command.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/url_schemes.h"
#include "platform/kits/document_interaction.h"

namespace host {
namespace {

constexpr const char* kAppsUsage =
    "usage: apps install|remove SCHEME\n       apps openin NAME EXT... | apps openin remove NAME\n";

// "openin NAME EXT…" lists an app in the open-in menu for those extensions (lower case, no dot);
// "openin remove NAME" takes it out.
void openIn(std::istringstream& in) {
    std::string name;
    in >> name;
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    // Exactly one word must follow; "openin remove" with none or several falls through to the
    // usage text, since "remove" is not accepted as an app's name.
    if (name == "remove" && words.size() == 1) {
        platform::kits::OpenInApps::remove(words.front());
        std::cout << "open-in removed: " << words.front() << "\n";
        return;
    }
    bool valid = !name.empty() && name != "remove" && !words.empty();
    for (auto& ext : words) {
        // Words are normalised in place, so the list installed below holds the results: ".PDF"
        // becomes "pdf". Only one leading dot is taken off, and "tar.gz" is refused for the dot
        // inside it.
        if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        valid = valid && !ext.empty() && ext.find_first_of("./") == std::string::npos;
    }
    if (!valid) {
        std::cout << kAppsUsage;
        return;
    }
    platform::kits::OpenInApps::install(name, words);
    std::cout << "open-in installed: " << name << "\n";
}

void apps(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb;
    in >> verb;
    if (verb == "openin") {
        openIn(in);
        return;
    }
    std::string scheme, extra;
    in >> scheme >> extra;
    const bool valid = (verb == "install" || verb == "remove") && !scheme.empty() && extra.empty() &&
                       scheme.find_first_of(":/") == std::string::npos;
    if (!valid) {
        std::cout << kAppsUsage;
        return;
    }
    const bool install = verb == "install";
    platform::UrlSchemes::setInstalled(scheme, install);
    std::cout << (install ? "installed: " : "removed: ") << scheme << "\n";
}

}  // namespace

Command appsCommand() {
    return {"apps", apps};
}

}  // namespace host
