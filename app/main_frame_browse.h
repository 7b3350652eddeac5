// The main frames for the host's browse command: the phone's cloud tab or the tablet's personal-space
// section selected in place of a pushed list.
#pragma once

namespace host {

// When the window shows the phone main controller: goes back to it, selects the cloud tab, waits
// for the root list and prints it as browse does; false (nothing done) otherwise.
bool browseCloudTab();
// When the window shows the tablet frame: closes what it presents, selects the personal-space
// section, waits for its root list and prints it as browse does; false (nothing done) otherwise.
bool browseCloudSection();

}  // namespace host
