// The services of a launch with `--server`: each follows the server the person chose.
#pragma once

#include <string>

namespace host {

// Points every service the app calls (the contacts, the account service, the outside hosts, the
// analytics and performance collectors and the ad server) at `server` ("http://HOST:PORT"), as the
// embedded emulator's are pointed at it, so that no request of the app leaves for another host.
void followServer(const std::string& server);

}  // namespace host
