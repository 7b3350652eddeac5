// The phone's main frame for the host's browse command: the cloud tab selected over the main
// screen in place of a pushed list.
#pragma once

namespace host {

// When the window shows the phone main controller: goes back to it, selects the cloud tab, waits
// for the root list and prints it as browse does; false (nothing done) otherwise.
bool browseCloudTab();

}  // namespace host
