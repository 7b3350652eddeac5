// The host's "groups" command: the signed-in user's groups and the activity of all of them.
#pragma once

#include "app/host.h"

namespace host {

// "groups": the user's groups, first 30 (id, number, name, role, hasNew, groupStatus); "groups
// feed": the first page of the activity feed of all the user's groups. Refused while nobody is
// signed in.
Command groupsCommand();

}  // namespace host
