#include "app/apps_command.h"

#include <iostream>
#include <sstream>
#include <string>

#include "platform/device/url_schemes.h"

namespace host {
namespace {

void apps(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb, scheme, extra;
    in >> verb >> scheme >> extra;
    const bool valid = (verb == "install" || verb == "remove") && !scheme.empty() && extra.empty() &&
                       scheme.find_first_of(":/") == std::string::npos;
    if (!valid) {
        std::cout << "usage: apps install|remove SCHEME\n";
        return;
    }
    const bool install = verb == "install";
    platform::UrlSchemes::setInstalled(scheme, install);
    std::cout << (install ? "installed: " : "removed: ") << scheme << "\n";
}

}  // namespace

Command appsCommand() {
    return {"apps", "  apps install|remove SCHEME  installs or removes another app answering the URL scheme", apps};
}

}  // namespace host
