// What the in-app web pages share beside their screens: the debug log of their addresses, with
// the values of their queries masked, and the rule of which hosts are the service's own.
#pragma once

#include <string>
#include <string_view>

namespace web_page {

// The text with the value of every query parameter of every address in it replaced by "***"
// (tokens, session keys and the addresses nested in them alike); names and fragments are kept.
std::string maskQueryValues(std::string_view text);
// Writes the masked line to the debug log.
void debugLog(std::string_view line);
// Whether the address is on one of the service's configured web hosts (the mobile web site and
// the help site): same scheme, host and port.
bool isServiceHost(std::string_view url);
// "scheme://host[:port]" of the address, lower-cased; empty when it has none.
std::string origin(std::string_view url);

}  // namespace web_page
