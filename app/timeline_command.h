// The host's "timeline" command: the signed-in user's cloud photo timeline.
#pragma once

#include "app/host.h"

namespace host {

// "timeline": the days, months and years of the time structure with their photo counts;
// "timeline YYYY-MM-DD": that day's photos by name. Refused while nobody is signed in.
Command timelineCommand();

}  // namespace host
