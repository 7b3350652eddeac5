// The main frames for the host's browse command: the phone's cloud tab or the tablet's personal-space
// section selected in place of a pushed list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FileManagerViewController_iPad;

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
// The same without printing: the section's root list once it has loaded, or null when the window
// shows no tablet frame.
std::shared_ptr<FileManagerViewController_iPad> showCloudSection();

}  // namespace host
