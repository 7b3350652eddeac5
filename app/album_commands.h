// The host's cloud album commands, through the photo service hub.
#pragma once

#include "app/host.h"

namespace host {

// "albums": the signed-in user's cloud albums with their photo counts and descriptions.
Command albumsCommand();
// "photofolder": this month's default photo upload folder, its id and display path.
Command photoFolderCommand();

}  // namespace host
