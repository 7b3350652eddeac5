// The host's image list command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/host.h"

namespace platform::ui {
class ViewController;
}

namespace host {

// "imagelist [FOLDER-ID]": the four-column image list of a cloud folder (without one: every image
// of the cloud space), presented over the main screen.
Command imageListCommand();

// The folder argument of a command opening a folder screen, once somebody is signed in: none keeps
// `folder` and `systemFolder`, a number sets the folder and clears the system folder. False, after
// saying why (or printing `usage`), for anything else.
bool readFolderArgument(const std::string& argument, const char* usage, std::int64_t& folder, std::int64_t& systemFolder);

// Presents `screen` in a navigation of its own over the main screen; a plain 关闭 item closes it, as
// the tablet's section screens do. False, after saying so, when there is no main screen.
bool presentClosable(const std::shared_ptr<platform::ui::ViewController>& screen);

}  // namespace host
