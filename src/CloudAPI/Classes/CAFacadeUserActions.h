// The facade's operations for user-action reports.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeUserActions {
public:
};
