// The main frames for the host's browse command: the phone's cloud tab or the tablet's personal-space
// section selected in place of a pushed list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// What browse answers for a listed folder: its entries, or, when its list came with a failure and
// no entries, that the folder could not be listed with the service's words.
void printBrowsed(std::int64_t folder, const std::string& title, std::size_t entries, bool more,
                  std::int64_t errorCode, const std::string& errorText);

// When the window shows the phone main controller: goes back to it, selects the cloud tab, waits
// for the root list and prints it as browse does; false (nothing done) otherwise.
bool browseCloudTab();
// When the window shows the tablet frame: closes what it presents, selects the personal-space
// section, waits for its root list and prints it as browse does; false (nothing done) otherwise.
bool browseCloudSection();

}  // namespace host
