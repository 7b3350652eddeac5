// The facade's operations for group spaces, members, audit, create/join/exit/dissolve and activity.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeGroups {
public:
};
