// The facade's operations for group space members, audit, group files and activity.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeGroupMembers {
public:
};
